// Outcode segment clipping in integer device units.
#include "model/clip.h"

#include <cstdint>

namespace morvik {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kAbove = 4;
constexpr int kBelow = 8;

int OutCode(const DeviceRect& r, DevicePoint p) {
  int code = 0;
  if (p.x < r.left) code |= kLeft;
  else if (p.x > r.right) code |= kRight;
  if (p.y < r.top) code |= kAbove;
  else if (p.y > r.bottom) code |= kBelow;
  return code;
}

// a * b / c rounded half away from zero, as the platform's MulDiv does.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  const std::int64_t product = a * b;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t absProduct = product < 0 ? -product : product;
  const std::int64_t absDivisor = c < 0 ? -c : c;
  const std::int64_t quotient = (absProduct + absDivisor / 2) / absDivisor;
  return static_cast<std::int32_t>(negative ? -quotient : quotient);
}

// Moves `p` onto the vertical edge x = edge along the segment towards `other`.
void MoveToX(DevicePoint& p, DevicePoint other, std::int32_t edge) {
  if (other.x != p.x) {
    p.y = static_cast<std::int32_t>(p.y + MulDiv(static_cast<std::int64_t>(other.y) - p.y,
                                                 static_cast<std::int64_t>(edge) - p.x,
                                                 static_cast<std::int64_t>(other.x) - p.x));
  }
  p.x = edge;
}

void MoveToY(DevicePoint& p, DevicePoint other, std::int32_t edge) {
  if (other.y != p.y) {
    p.x = static_cast<std::int32_t>(p.x + MulDiv(static_cast<std::int64_t>(other.x) - p.x,
                                                 static_cast<std::int64_t>(edge) - p.y,
                                                 static_cast<std::int64_t>(other.y) - p.y));
  }
  p.y = edge;
}

// Brings one end point inside along x, then along y; false once the codes share a bit.
bool ClipEnd(const DeviceRect& r, DevicePoint& p, int& code, DevicePoint other, int otherCode) {
  if (code & (kLeft | kRight)) {
    MoveToX(p, other, (code & kLeft) ? r.left : r.right);
    code = OutCode(r, p);
    if (code & otherCode) return false;
  }
  if (code & (kAbove | kBelow)) {
    MoveToY(p, other, (code & kAbove) ? r.top : r.bottom);
    code = OutCode(r, p);
    if (code & otherCode) return false;
  }
  return true;
}

}  // namespace

bool ClipLineToRect(const DeviceRect& rect, DevicePoint& p1, DevicePoint& p2) {
  int code1 = OutCode(rect, p1);
  int code2 = OutCode(rect, p2);
  if ((code1 | code2) == 0) return true;
  if (code1 & code2) return false;
  if (code1 != 0 && !ClipEnd(rect, p1, code1, p2, code2)) return false;
  if (code2 != 0 && !ClipEnd(rect, p2, code2, p1, code1)) return false;
  return (code1 & code2) == 0;
}

}  // namespace morvik
