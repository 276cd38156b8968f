// Integer outcode clipping of a device segment to a rectangle.
#pragma once

#include "model/geometry.h"

namespace morvik {

// Clips the segment p1-p2 to `rect` (edges inclusive) in place; false when nothing is left.
// Out-of-range end points move first onto the left or right edge they violate, then onto the
// top or bottom edge, the first point before the second; interpolation is integer
// multiply-then-divide rounded half away from zero.
bool ClipLineToRect(const DeviceRect& rect, DevicePoint& p1, DevicePoint& p2);

}  // namespace morvik
