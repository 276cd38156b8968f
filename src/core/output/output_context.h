// The state one output pass carries from object to object: where the drawing goes on the
// plotter, where the blade stands and whether the next cut continues the last one. Each job,
// frame and estimate has its own, so that no view's drawing values reach the plotter.
#pragma once

#include <cstdint>

#include "model/cut_order.h"  // CutFlags
#include "model/geometry.h"

namespace morvik {

// The "nowhere" value of lastPoint, where each output pass begins.
constexpr Point kFarAwayPoint{-9999999999.99, -9999999999.99};

struct OutputContext {
  // The drawing's extents, moved into the positive quadrant before the rotation.
  Point extMin;
  Point extMax;
  double zoom = 1.0;  // plotter steps per millimetre
  DevicePoint origin;
  std::int32_t rotation = 0;  // 0, 90, 180 or 270 degrees
  Point lastPoint = kFarAwayPoint;
  std::int32_t joined = 0;
  std::int32_t joinDistance = 0;  // tenths of a millimetre
};

}  // namespace morvik
