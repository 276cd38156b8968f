// Bresenham lines into a pixel buffer.
#include "views/pixel_lines.h"

#include <cstdlib>

#include "model/clip.h"

namespace morvik::gui {

void DrawPixel(const PixelBuffer& buffer, DevicePoint at, std::uint32_t value) {
  if (at.x < 0 || at.y < 0 || at.x >= buffer.width || at.y >= buffer.height) return;
  buffer.pixels[at.y * buffer.stride + at.x] = value;
}

namespace {

// Cuts a line reaching far outside back to a margin around the buffer, so that a loop along
// it never runs longer than the buffer is wide or high; false when nothing is left.
bool ClipToMargin(const PixelBuffer& buffer, DevicePoint& from, DevicePoint& to) {
  const DeviceRect margin{-2, -2, buffer.width + 1, buffer.height + 1};
  auto outside = [&margin](DevicePoint p) {
    return p.x < margin.left || p.x > margin.right || p.y < margin.top || p.y > margin.bottom;
  };
  if (outside(from) || outside(to)) return ClipLineToRect(margin, from, to);
  return true;
}

}  // namespace

void DrawSelectionDot(const PixelBuffer& buffer, DevicePoint at, std::uint32_t value) {
  for (std::int32_t dy = 0; dy < 2; ++dy) {
    for (std::int32_t dx = 0; dx < 2; ++dx)
      DrawPixel(buffer, DevicePoint{at.x + dx, at.y + dy}, value);
  }
}

void DrawSelectionLine(const PixelBuffer& buffer, DevicePoint from, DevicePoint to,
                       std::uint32_t value, const std::uint32_t* gapValue, std::uint32_t& phase) {
  if (buffer.width <= 0 || buffer.height <= 0) return;
  if (!ClipToMargin(buffer, from, to)) return;
  const std::int32_t dx = std::abs(to.x - from.x);
  const std::int32_t dy = std::abs(to.y - from.y);
  const std::int32_t sx = from.x < to.x ? 1 : -1;
  const std::int32_t sy = from.y < to.y ? 1 : -1;
  // The second pixel of the width lies across the line's main direction.
  const DevicePoint beside = dx >= dy ? DevicePoint{0, 1} : DevicePoint{1, 0};
  std::int32_t error = dx - dy;
  std::int32_t x = from.x;
  std::int32_t y = from.y;
  const std::int32_t steps = dx > dy ? dx : dy;
  for (std::int32_t i = 0; i < steps; ++i) {
    const bool on = phase++ % (kSelectionDash + kSelectionGap) < kSelectionDash;
    if (on || gapValue != nullptr) {
      const std::uint32_t pixel = on ? value : *gapValue;
      DrawPixel(buffer, DevicePoint{x, y}, pixel);
      DrawPixel(buffer, DevicePoint{x + beside.x, y + beside.y}, pixel);
    }
    const std::int32_t twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += sx;
    }
    if (twice < dx) {
      error += dx;
      y += sy;
    }
  }
}

void DrawPixelLine(const PixelBuffer& buffer, DevicePoint from, DevicePoint to, std::uint32_t value,
                   bool dotted, std::uint32_t& phase) {
  if (buffer.width <= 0 || buffer.height <= 0) return;
  // Lines that stay near the buffer keep their exact pixels.
  if (!ClipToMargin(buffer, from, to)) return;
  const std::int32_t dx = std::abs(to.x - from.x);
  const std::int32_t dy = std::abs(to.y - from.y);
  const std::int32_t sx = from.x < to.x ? 1 : -1;
  const std::int32_t sy = from.y < to.y ? 1 : -1;
  std::int32_t error = dx - dy;
  std::int32_t x = from.x;
  std::int32_t y = from.y;
  const std::int32_t steps = dx > dy ? dx : dy;
  const auto inside = [&buffer](DevicePoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < buffer.width && p.y < buffer.height;
  };
  if (!dotted && inside(from) && inside(to)) {
    // Solid and wholly inside, as most lines are: the same steps without the tests.
    std::uint32_t* pixel = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride + x;
    const std::ptrdiff_t rowStep = sy * buffer.stride;
    for (std::int32_t i = 0; i < steps; ++i) {
      *pixel = value;
      const std::int32_t twice = 2 * error;
      if (twice > -dy) {
        error -= dy;
        pixel += sx;
      }
      if (twice < dx) {
        error += dx;
        pixel += rowStep;
      }
    }
    return;
  }
  for (std::int32_t i = 0; i < steps; ++i) {
    const bool on = !dotted || (phase++ & 1u) == 0;
    if (on && x >= 0 && y >= 0 && x < buffer.width && y < buffer.height) {
      buffer.pixels[y * buffer.stride + x] = value;
    }
    const std::int32_t twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += sx;
    }
    if (twice < dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace morvik::gui
