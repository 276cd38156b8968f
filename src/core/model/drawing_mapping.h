// The one mapping of a drawing's extents to a view: drawing millimetres to logical units
// (0.001 mm) and back, to device units at a zoom, origin and rotation, and the texts and
// tolerances that follow from it. Views, hit tests, drawing and pictures all map through it.
#pragma once

#include <cstdint>
#include <string>

#include "model/geometry.h"

namespace morvik {

// Logical units per millimetre.
inline constexpr double kLogicalPerMm = 1000.0;

// The content runs from the smaller of the drawing's minimum X and 0 to its maximum X, and
// from its maximum Y down to the smaller of its minimum Y and 0; logical and device Y grow
// downwards, so the drawing's Y axis points up on screen.
class DrawingMapping {
 public:
  DrawingMapping() = default;
  DrawingMapping(Point extMin, Point extMax);

  // ⌈(xmax − x0) × 1000⌉ by ⌈(ymax − y0) × 1000⌉ logical units; nothing for reversed extents.
  DeviceSize ContentSize() const;
  // The logical point of a drawing point, rounded to the nearest unit.
  DevicePoint ToLogical(Point p) const;
  // The drawing point of a logical point: (lx × 0.001 + x0, ymax − ly × 0.001).
  Point ToDrawing(DevicePoint logical) const;
  // The status bar's coordinate text of a logical point: X and Y in thousandths of a
  // millimetre as "%d.%03d,%d.%03d".
  std::string CoordinateText(DevicePoint logical) const;

  // The device point of a drawing point: turned by `rotation` (0, 90, 180 or 270 degrees)
  // inside the content, scaled by `zoom` device units per 0.001 mm and rounded half up to a
  // whole unit, then moved by `origin`. Coordinates beyond the device range saturate.
  DevicePoint ToDevice(Point p, double zoom, DevicePoint origin, std::int32_t rotation) const;

  // The drawing box that the device span [left, right] x [top, bottom] shows at `zoom`, with
  // no rotation and the content's corner at device (0, 0), grown by `margin` millimetres on
  // every side. Views cull with it: an object outside it draws nothing there.
  Bounds VisibleBox(double left, double top, double right, double bottom, double zoom,
                    double margin) const;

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

}  // namespace morvik
