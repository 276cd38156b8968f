// The drawing view's coordinate mapping and coordinate text.
#include "views/drawing_mapping.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace morvik::gui {

DrawingMapping::DrawingMapping(Point extMin, Point extMax)
    : x0(extMin.x < 0 ? extMin.x : 0.0),
      y0(extMin.y < 0 ? extMin.y : 0.0),
      ymax(extMax.y),
      xmax(extMax.x) {}

IntSize DrawingMapping::ContentSize() const {
  // A drawing whose extents are reversed (no objects) has no content rather than a negative one.
  auto size = [](double span) {
    const double units = std::ceil(span * kLogicalPerMm);
    return units > 0 ? SaturateToInt32(units) : 0;
  };
  return IntSize{size(xmax - x0), size(ymax - y0)};
}

IntPoint DrawingMapping::ToLogical(Point p) const {
  return IntPoint{SaturateToInt32(std::round((p.x - x0) * kLogicalPerMm)),
                  SaturateToInt32(std::round((ymax - p.y) * kLogicalPerMm))};
}

Point DrawingMapping::ToDrawing(IntPoint logical) const {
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

std::string DrawingMapping::CoordinateText(IntPoint logical) const {
  // Whole thousandths of a millimetre, truncated toward zero.
  const auto x = static_cast<std::int64_t>(SaturateToInt32(logical.x + x0 * kLogicalPerMm));
  const auto y = static_cast<std::int64_t>(SaturateToInt32(ymax * kLogicalPerMm - logical.y));
  return ThousandthsText(x) + "," + ThousandthsText(y);
}

double SelectionToleranceMm(double zoom) {
  if (!(zoom > 0.0) || !std::isfinite(zoom)) return 0.0;
  return std::floor(10.0 / zoom) / kLogicalPerMm;
}

}  // namespace morvik::gui
