// From drawing millimetres to plotter steps: the drawing moved into the positive quadrant,
// rotated, scaled and placed.
#pragma once

#include <cstdint>

#include "model/geometry.h"

namespace morvik {

struct OutputContext;

// The mapping of one output context, worked out once so that each point costs a few
// multiplications. The context's extents, zoom, origin and rotation are read when it is made.
class PlotterTransform {
 public:
  explicit PlotterTransform(const OutputContext& context);

  // A drawing point (mm) in plotter steps.
  Point Apply(Point p) const;
  // A length (mm) in steps.
  double Scale(double length) const { return zoom_ * length; }

 private:
  double shiftX_;  // subtracted so that negative extents land at 0
  double shiftY_;
  double width_;  // Wd and Hd: the extents' size measured from 0 or from the negative minimum
  double height_;
  double zoom_;
  double originX_;
  double originY_;
  std::int32_t rotation_;
  double cos_;  // for rotations other than the quarter turns
  double sin_;
};

// Convenience for a single point: PlotterTransform(context).Apply(p).
Point TransformPoint(const OutputContext& context, Point p);

}  // namespace morvik
