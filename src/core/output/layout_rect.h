// A rectangle of the layout in millimetres, and the two helpers that place rectangles.
#pragma once

#include <cstdint>
#include <vector>

namespace morvik {

// x1 < x2 and y1 < y2 for every rectangle the layout builds; all mm, X along the media
// width, Y along its length, origin at the medium's origin corner.
struct LayoutRect {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;

  double Width() const { return x2 - x1; }
  double Length() const { return y2 - y1; }
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// Maps `rect`, given in a box `boxWidth` wide and `boxLength` long, into the box turned by
// `rotation` degrees (0, 90, 180 or 270; any other value leaves the rectangle unchanged).
LayoutRect RotateRect(const LayoutRect& rect, std::int32_t rotation, double boxWidth,
                      double boxLength);

// Appends countX x countY rectangles of width x length: columns step X by width + gapX (outer
// loop), rows step Y by length + gapY (inner loop), every column starting at (startX, startY).
// A count below 1 appends nothing. The callers bound the counts; this only reserves and fills.
void BuildRectGrid(std::vector<LayoutRect>& list, double width, double length, double startX,
                   double startY, std::int32_t countX, std::int32_t countY, double gapX,
                   double gapY);

}  // namespace morvik
