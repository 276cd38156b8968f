// Weeding: the weed border around the cut objects of each copy and the weed lines from it
// inward between the objects, so that the waste around a job peels off in one piece and in
// strips. Computed from the objects as the layout places them, in the layout's millimetres
// (the coordinates of its copy and frame rectangles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/geometry.h"
#include "output/layout_rect.h"
#include "output/output_context.h"
#include "output/output_settings.h"

namespace morvik {

struct WeedLine {
  Point from;  // on the border
  Point to;    // the clearance short of the first object met
};

struct CopyWeeding {
  bool hasBorder = false;  // weedBorderOn and the copy has something to cut
  LayoutRect border;
  std::vector<WeedLine> lines;  // empty unless weedLinesOn
};

// One object's outline in layout mm, curves stepped at one degree, with how far its chords
// may stray from the curve the plotter cuts, as a share of each chord's length.
struct WeedOutline {
  std::vector<Point> points;
  double sagittaPerChord = 0.0;
};

// The outlines of the objects the cutting order cuts, as copy `copyIndex` of the layout
// places them. `stepMicrometres` is the plotter step the job places them in.
std::vector<WeedOutline> CopyOutlines(const CutObjectList& objects, const CutOrder& order,
                                      const OutputSettings& settings, std::size_t copyIndex,
                                      std::int32_t stepMicrometres);

// The weeding of one copy from its outlines. The border lies weedBorderDistance outside the
// outlines' box; lines run every weedLineSpacing across the border, along X and along Y,
// from each side of the border inward, and stop weedClearance short of every outline and
// every one of `others` (a neighbouring copy's reaching in), plus what a chord may stray
// from its curve and `margin` (the plotter's rounding). A line that meets no outline runs
// across. Lines shorter than 1 mm are left out.
CopyWeeding ComputeWeeding(const std::vector<WeedOutline>& outlines,
                           const std::vector<WeedOutline>& others, const OutputSettings& settings,
                           double margin);

// The weeding of copy `copyIndex` as the job cuts it (both options read from the settings),
// clear of the other copies' objects as well.
CopyWeeding WeedingOfCopy(const CutObjectList& objects, const CutOrder& order,
                          const OutputSettings& settings, std::size_t copyIndex,
                          std::int32_t stepMicrometres);

// Plotter steps truncated toward zero, as the job places everything; values a corrupt layout
// could put beyond the 32-bit steps stop at the limits instead of overflowing.
std::int32_t TruncSteps(double value);

// The context the job cuts the frames, the weeding and the tile lines of a page through: the
// drawing scaled by `scale` into plotter steps, unturned, from the page's corner `origin`,
// every move written.
OutputContext LayoutContext(const CutObjectList& drawing, double scale, double stepsPerMm,
                            DevicePoint origin);

// The order and the directions the sort gives `lines` (every object a Line) in the plotter
// steps of `context`, with the sort settings' group priority.
CutOrder OrderLayoutLines(const CutObjectList& lines, const OutputContext& context,
                          std::int32_t groupPriority);

// The order and the directions in which the job cuts a copy's weed lines: sorted as tile
// lines are, each moved by `shift` (from the layout's mm onto the scaled drawing) and cut
// through `context`. An item's objectIndex is the index in `lines`; none is joined.
CutOrder OrderWeedLines(const std::vector<WeedLine>& lines, Point shift,
                        const OutputContext& context, std::int32_t groupPriority);

}  // namespace morvik
