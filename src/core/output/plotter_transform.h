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
  double cos_ = 1.0;  // for rotations other than the quarter turns
  double sin_ = 0.0;
};

inline Point PlotterTransform::Apply(Point p) const {
  const double x1 = p.x - shiftX_;
  const double y1 = p.y - shiftY_;
  double x;
  double y;
  // The quarter turns in their exact form, so that sin 90 = 1 and cos 90 = 0 hold exactly;
  // the rotated drawing stays in the positive quadrant.
  switch (rotation_) {
    case 0:
      x = x1;
      y = y1;
      break;
    case 90:
      x = height_ - y1;
      y = x1;
      break;
    case 180:
      x = width_ - x1;
      y = height_ - y1;
      break;
    case 270:
      x = y1;
      y = width_ - x1;
      break;
    default:
      // Not a rotation the layout offers: turned about the drawing's origin, not shifted.
      x = cos_ * x1 - sin_ * y1;
      y = sin_ * x1 + cos_ * y1;
      break;
  }
  return Point{originX_ + zoom_ * x, originY_ + zoom_ * y};
}

// Convenience for a single point: PlotterTransform(context).Apply(p).
Point TransformPoint(const OutputContext& context, Point p);

}  // namespace morvik
