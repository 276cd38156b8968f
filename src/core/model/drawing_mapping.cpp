// The mapping of a drawing's extents to logical and device units, and its coordinate text.
#include "model/drawing_mapping.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

DrawingMapping::DrawingMapping(Point extMin, Point extMax)
    : x0(extMin.x < 0 ? extMin.x : 0.0),
      y0(extMin.y < 0 ? extMin.y : 0.0),
      ymax(extMax.y),
      xmax(extMax.x) {}

DeviceSize DrawingMapping::ContentSize() const {
  // A drawing whose extents are reversed (no objects) has no content rather than a negative one.
  auto size = [](double span) {
    const double units = std::ceil(span * kLogicalPerMm);
    return units > 0 ? SaturateToInt32(units) : 0;
  };
  return DeviceSize{size(xmax - x0), size(ymax - y0)};
}

DevicePoint DrawingMapping::ToLogical(Point p) const {
  return DevicePoint{SaturateToInt32(std::round((p.x - x0) * kLogicalPerMm)),
                     SaturateToInt32(std::round((ymax - p.y) * kLogicalPerMm))};
}

Point DrawingMapping::ToDrawing(DevicePoint logical) const {
  return Point{logical.x * 0.001 + x0, ymax - logical.y * 0.001};
}

std::string ThousandthsText(std::int64_t value) {
  const std::int64_t whole = value / 1000;  // truncated toward zero
  const std::int64_t rest = std::llabs(value % 1000);
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", (value < 0 && whole == 0) ? "-" : "",
                static_cast<long long>(whole), static_cast<long long>(rest));
  return text;
}

std::string DrawingMapping::CoordinateText(DevicePoint logical) const {
  // Whole thousandths of a millimetre, truncated toward zero.
  const auto x = static_cast<std::int64_t>(SaturateToInt32(logical.x + x0 * kLogicalPerMm));
  const auto y = static_cast<std::int64_t>(SaturateToInt32(ymax * kLogicalPerMm - logical.y));
  return ThousandthsText(x) + "," + ThousandthsText(y);
}

DevicePoint DrawingMapping::ToDevice(Point p, double zoom, DevicePoint origin,
                                     std::int32_t rotation) const {
  // Into the positive quadrant with the device y axis pointing down.
  const double xs = p.x - x0;
  const double ys = ymax - p.y;
  const double width = xmax - x0;
  const double height = ymax - y0;
  double x = xs;
  double y = ys;
  // The quarter turns, exactly (the cosines and sines of 0, 90, 180 and 270 degrees).
  switch (rotation) {
    case 90:
      x = ys;
      y = width - xs;
      break;
    case 180:
      x = width - xs;
      y = height - ys;
      break;
    case 270:
      x = height - ys;
      y = xs;
      break;
    default: break;
  }
  return DevicePoint{ToDeviceUnits(x, zoom, origin.x), ToDeviceUnits(y, zoom, origin.y)};
}

Bounds DrawingMapping::VisibleBox(double left, double top, double right, double bottom, double zoom,
                                  double margin) const {
  const double pixelsPerMm = zoom * kLogicalPerMm;
  Bounds box;
  box.minX = left / pixelsPerMm + x0 - margin;
  box.maxX = right / pixelsPerMm + x0 + margin;
  box.maxY = ymax - top / pixelsPerMm + margin;
  box.minY = ymax - bottom / pixelsPerMm - margin;
  return box;
}

double SelectionToleranceMm(double zoom) {
  if (!(zoom > 0.0) || !std::isfinite(zoom)) return 0.0;
  return std::floor(10.0 / zoom) / kLogicalPerMm;
}

}  // namespace morvik
