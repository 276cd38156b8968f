// Object ownership, the drawing context and the device mapping of drawing points.
#include "model/cut_object_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

namespace {

// trunc(floor(v * 2000 + 1) / 2): millimetres times device units per micrometre, rounded
// half up to a device unit, the division by 2 truncating toward zero.
std::int32_t ToDeviceUnits(double v, double zoom, std::int32_t offset) {
  const double t = v * zoom * 2000.0 + 1.0;
  if (t > -2147483648.0 && t < 2147483647.0) {
    // The common case, in integers: the floor fits an int32, and the sum with the offset
    // an int64. Every drawing point goes through here.
    std::int32_t floored = static_cast<std::int32_t>(t);
    if (static_cast<double>(floored) > t) --floored;
    const std::int64_t sum = static_cast<std::int64_t>(floored / 2) + offset;
    if (sum >= std::numeric_limits<std::int32_t>::max())
      return std::numeric_limits<std::int32_t>::max();
    if (sum <= std::numeric_limits<std::int32_t>::min())
      return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
  }
  const double doubled = std::floor(t);
  const std::int64_t whole = SaturateToInt32(doubled) / 2;
  return SaturateToInt32(static_cast<double>(whole + offset));
}

}  // namespace

std::unique_ptr<CutObject> CutObjectList::CreateObject(std::int32_t kind) {
  switch (kind) {
    case kKindLine: return std::make_unique<Line>();
    case kKindPolyline: return std::make_unique<Polyline>();
    case kKindArc: return std::make_unique<Arc>();
    case kKindCircle: return std::make_unique<Circle>();
    case kKindEllipse: return std::make_unique<Ellipse>();
    case kKindSpline: return std::make_unique<Spline>();
    default: return nullptr;
  }
}

void CutObjectList::DrawAll(Canvas& device, double zoomValue, DevicePoint originValue,
                            std::int32_t rotationValue) {
  zoom = zoomValue;
  origin = originValue;
  rotation = rotationValue;
  for (auto& object : objects_) object->Draw(&device, this);
}

void CutObjectList::SetClipRect(const std::optional<DeviceRect>& rect) {
  if (!rect) {
    clipRect = DeviceRect{};
    return;
  }
  const DeviceRect& r = *rect;
  clipOrigin = {r.left, r.top};
  const double z = zoom;
  if (!(z > 0.0) || !std::isfinite(z)) {
    clipRect = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    return;
  }
  // Widened outwards to whole drawing units, plus one device unit, so that objects touching
  // the border are drawn completely.
  clipRect.left = SaturateToInt32(std::ceil(std::floor(r.left / z) * z) - 1);
  clipRect.top = SaturateToInt32(std::ceil(std::floor(r.top / z) * z) - 1);
  clipRect.right = SaturateToInt32(std::floor(std::ceil(r.right / z) * z) + 1);
  clipRect.bottom = SaturateToInt32(std::floor(std::ceil(r.bottom / z) * z) + 1);
}

void CutObjectList::EnableByLayer(std::int32_t layer, std::int32_t value) {
  for (auto& object : objects_) {
    if (object->layerIndex == layer) object->enabled = value;
  }
}

void CutObjectList::EnableByColour(Rgb colourValue, std::int32_t value) {
  for (auto& object : objects_) {
    if (object->colour == colourValue) object->enabled = value;
  }
}

DevicePoint CutObjectList::MapToDevice(Point p) const {
  // Into the positive quadrant with the device y axis pointing down.
  const double left = std::min(extMin.x, 0.0);
  const double x0 = p.x - left;
  const double y0 = extMax.y - p.y;
  const double width = extMax.x - left;
  const double height = extMax.y - std::min(extMin.y, 0.0);
  double x = x0;
  double y = y0;
  // The quarter turns, exactly (the cosines and sines of 0, 90, 180 and 270 degrees).
  switch (rotation) {
    case 90:
      x = y0;
      y = width - x0;
      break;
    case 180:
      x = width - x0;
      y = height - y0;
      break;
    case 270:
      x = height - y0;
      y = x0;
      break;
    default: break;
  }
  return DevicePoint{ToDeviceUnits(x, zoom, origin.x), ToDeviceUnits(y, zoom, origin.y)};
}

}  // namespace morvik
