// Rotating a rectangle within its box, and laying rectangles out in a grid.
#include "output/layout_rect.h"

#include <cstddef>

namespace morvik {

LayoutRect RotateRect(const LayoutRect& rect, std::int32_t rotation, double boxWidth,
                      double boxLength) {
  const double bw = boxWidth;
  const double bl = boxLength;
  switch (rotation) {
    case 90: return {bl - rect.y2, rect.x1, bl - rect.y1, rect.x2};
    case 180: return {bw - rect.x2, bl - rect.y2, bw - rect.x1, bl - rect.y1};
    case 270: return {rect.y1, bw - rect.x2, rect.y2, bw - rect.x1};
    default: return rect;
  }
}

void BuildRectGrid(std::vector<LayoutRect>& list, double width, double length, double startX,
                   double startY, std::int32_t countX, std::int32_t countY, double gapX,
                   double gapY) {
  if (countX < 1 || countY < 1) return;
  list.reserve(list.size() + static_cast<std::size_t>(countX) * static_cast<std::size_t>(countY));
  const double stepX = width + gapX;
  const double stepY = length + gapY;
  // Each position is start + index x step rather than a running sum, so that a long row
  // gathers no rounding drift.
  for (std::int32_t i = 0; i < countX; ++i) {
    const double x1 = startX + i * stepX;
    for (std::int32_t j = 0; j < countY; ++j) {
      const double y1 = startY + j * stepY;
      list.push_back({x1, y1, x1 + width, y1 + length});
    }
  }
}

}  // namespace morvik
