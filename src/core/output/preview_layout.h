// Where the preview shows the output job's layout: the content size in the views' logical
// units (0.001 mm), the outlines of the pages and cut frames built as the job builds the
// frames it cuts, and the pixel placement of every copy of the drawing. The rectangles are the
// ones the layout computation left in the settings; nothing here lays anything out again.
#pragma once

#include <cstdint>

#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/drawing_mapping.h"
#include "model/geometry.h"
#include "model/polyline.h"
#include "output/output_settings.h"

namespace morvik {

inline constexpr std::int32_t kPageOutlineColourNumber = 254;
inline constexpr std::int32_t kFrameOutlineColourNumber = 175;

// The open polyline of five vertices the job cuts around `rect`: from its near corner, the
// far sides 0.1 mm inside so that the blade does not run along a neighbour's first step, the
// whole moved by `shift`.
Polyline FrameOutline(const LayoutRect& rect, Point shift, std::int32_t colourNumber);

// The drawing's negative extents scaled: the layout's rectangles are measured from the
// drawing moved into the positive quadrant, and the frames are moved back by this.
Point FrameShift(const OutputSettings& settings, Point drawingExtMin);

// Content sizes, logical units rounded up. The preview of pages shows the covered area.
struct ContentSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const ContentSize&, const ContentSize&) = default;
};
ContentSize PreviewContentSize(const OutputSettings& settings);
// The simulation (and a preview without pages) shows the scaled sheet, or the scaled box of
// the objects in "Object Area" mode.
ContentSize SimulationContentSize(const OutputSettings& settings);

// Replaces the list's objects by one outline per page rectangle (colour 254) and one per
// cut frame rectangle (colour 175), and sets its extents so that a layout point (x, y) lies
// x mm from the content's left and y mm above its bottom, the top being the covered length.
void BuildFrameList(const OutputSettings& settings, Point drawingExtMin, CutObjectList& frames);

// Appends the weed lines and the weed border the job cuts around each copy to a list that
// BuildFrameList made, in its coordinates and with the cut frames' colour number.
void AddWeedingOutlines(const CutObjectList& drawing, const CutOrder& order,
                        const OutputSettings& settings, std::int32_t stepMicrometres,
                        CutObjectList& frames);

// The weeding of the job's first copy in the drawing's own coordinates (unscaled, unturned),
// as the cut simulation shows it after the cutting order: the weed lines in the groups, the
// order and the directions the job cuts them in on the first page (`groupPriority` is the
// sort settings'), then the border. The objects lie in the order they are cut. Nothing when
// neither option is on or nothing is cut.
struct DrawingWeeding {
  CutObjectList objects;
  CutOrder order;
};
DrawingWeeding WeedingOfFirstCopy(const CutObjectList& drawing, const CutOrder& order,
                                  const OutputSettings& settings, std::int32_t stepMicrometres,
                                  std::int32_t groupPriority);

// The pixel origin at `zoom` (pixels per 0.001 mm) at which the drawing, scaled and turned
// as the settings say, lands its dataRect on the copy rectangle; truncated toward zero.
DevicePoint CopyOrigin(const OutputSettings& settings, const LayoutRect& copy, double zoom);

// The drawing box that the device span `span` shows of a drawing drawn at `zoom`, turned by
// `rotation` and with its content's corner at `origin` (a DrawContext's values), grown by
// `marginMm` on every side: an object whose bounds miss it draws nothing in the span.
Bounds VisibleDrawingBox(const DrawingMapping& mapping, double zoom, DevicePoint origin,
                         std::int32_t rotation, const DeviceRect& span, double marginMm);

// The simulation's shift in "Object Area" mode that puts the objects' box at the origin;
// (0, 0) otherwise.
DevicePoint ObjectAreaShift(const OutputSettings& settings, double zoom);

// The box of a page number in pixels: a tenth of the first page's size on screen.
struct PageNumberBox {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
PageNumberBox PageNumberBoxOf(const OutputSettings& settings, double zoom);

}  // namespace morvik
