// The clip of a draw context.
#include "model/draw_context.h"

#include <cmath>

namespace morvik {

void DrawContext::SetClipRect(const std::optional<DeviceRect>& rect) {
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

}  // namespace morvik
