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
      rotation_(context.rotation) {
  // Only the rotations the layout does not offer are turned by their sine and cosine; a
  // transform is made for every object, so the quarter turns skip the trigonometry.
  switch (rotation_) {
    case 0:
    case 90:
    case 180:
    case 270: break;
    default:
      cos_ = std::cos(context.rotation * kDegToRad);
      sin_ = std::sin(context.rotation * kDegToRad);
      break;
  }
}

Point TransformPoint(const OutputContext& context, Point p) {
  return PlotterTransform(context).Apply(p);
}

}  // namespace morvik
