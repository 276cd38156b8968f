// How the drawing view maps drawing millimetres to its logical units (0.001 mm) and back, and
// the texts and tolerances that follow from it. No toolkit here; tests check it as tables.
#pragma once

#include <cstdint>
#include <string>

#include "model/geometry.h"
#include "views/zoom_geometry.h"

namespace morvik::gui {

// Logical units per millimetre.
inline constexpr double kLogicalPerMm = 1000.0;

// The content runs from the smaller of the drawing's minimum X and 0 to its maximum X, and
// from its maximum Y down to the smaller of its minimum Y and 0; logical Y grows downwards, so
// the drawing's Y axis points up on screen.
class DrawingMapping {
 public:
  DrawingMapping() = default;
  DrawingMapping(Point extMin, Point extMax);

  // ⌈(xmax − x0) × 1000⌉ by ⌈(ymax − y0) × 1000⌉ logical units.
  IntSize ContentSize() const;
  // The logical point of a drawing point, rounded to the nearest unit.
  IntPoint ToLogical(Point p) const;
  // The drawing point of a logical point: (lx × 0.001 + x0, ymax − ly × 0.001).
  Point ToDrawing(IntPoint logical) const;
  // The status bar's coordinate text of a logical point: X and Y in thousandths of a
  // millimetre as "%d.%03d,%d.%03d".
  std::string CoordinateText(IntPoint logical) const;

  double x0 = 0.0;
  double y0 = 0.0;
  double ymax = 0.0;
  double xmax = 0.0;
};

// A value in thousandths as "%d.%03d"; a negative value keeps its sign even when its whole
// part is 0 (-500 is "-0.500").
std::string ThousandthsText(std::int64_t value);

// The selection tolerance: 10 window pixels in logical units (rounded down) as millimetres.
double SelectionToleranceMm(double zoom);

}  // namespace morvik::gui
