// The drawing-to-plotter mapping.
#include "output/plotter_transform.h"

#include <cmath>

#include "output/output_context.h"

namespace morvik {

PlotterTransform::PlotterTransform(const OutputContext& context)
    : shiftX_(context.extMin.x < 0 ? context.extMin.x : 0.0),
      shiftY_(context.extMin.y < 0 ? context.extMin.y : 0.0),
      width_(context.extMax.x - shiftX_),
      height_(context.extMax.y - shiftY_),
      zoom_(context.zoom),
      originX_(context.origin.x),
      originY_(context.origin.y),
      rotation_(context.rotation),
      cos_(std::cos(context.rotation * kDegToRad)),
      sin_(std::sin(context.rotation * kDegToRad)) {}

Point PlotterTransform::Apply(Point p) const {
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

Point TransformPoint(const OutputContext& context, Point p) {
  return PlotterTransform(context).Apply(p);
}

}  // namespace morvik
