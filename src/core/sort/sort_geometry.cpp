// Integer geometry of the cut-order engines.
#include "sort/sort_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvik {

namespace {

// Computes distances, curve points and bounding boxes in whole plotter steps. Curve points are
// worked out in double and cut back to integers, while coordinate differences are widened to 64
// bits and results narrowed by SaturateSteps. ArcBox takes its end points from ArcPoint, so box
// and points share one rounding; EllipseBox covers the whole ellipse with a margin instead. The
// functions keep no state between calls.
constexpr double kRadiansPerThousandth = 3.14159265358979323846 / 180000.0;

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

void StepBox::Include(StepPoint p) {
  minX = std::min(minX, p.x);
  minY = std::min(minY, p.y);
  maxX = std::max(maxX, p.x);
  maxY = std::max(maxY, p.y);
}

// A box that has included nothing holds the extreme values inverted, so merging it in changes
// nothing, and merging into it copies the other box.
void StepBox::Include(const StepBox& other) {
  minX = std::min(minX, other.minX);
  minY = std::min(minY, other.minY);
  maxX = std::max(maxX, other.maxX);
  maxY = std::max(maxY, other.maxY);
}

std::int32_t SaturateSteps(std::int64_t value) {
  if (value > 2147483647) return 2147483647;
  if (value < -2147483647 - 1) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

std::int64_t ManhattanDistance(StepPoint a, StepPoint b) {
  return Abs64(static_cast<std::int64_t>(a.x) - b.x) + Abs64(static_cast<std::int64_t>(a.y) - b.y);
}

std::int64_t ApproximateDistance(std::int64_t a, std::int64_t b) {
  const std::int64_t m = std::max(a, b);
  const std::int64_t n = std::min(a, b);
  // Integer shifts, as the engine's arithmetic is defined (both parts are >= 0).
  if (n <= (m >> 2)) return m + 1;
  // For 100 and 60 the quarter is 25, so the result is 100 + (35 >> 1) + 1 = 118, against a true
  // length near 116.6.
  return m + ((n - (m >> 2)) >> 1) + 1;
}

std::int64_t OrderDistance(SortPriority priority, int rotationCode, StepPoint r, StepPoint p) {
  const std::int64_t dx = static_cast<std::int64_t>(p.x) - r.x;  // p - r
  const std::int64_t dy = static_cast<std::int64_t>(p.y) - r.y;
  if (priority != SortPriority::Feed) return ApproximateDistance(Abs64(dx), Abs64(dy));
  std::int64_t a = Abs64(dx);
  std::int64_t b = Abs64(dy);
  // Each code weights one axis and leaves the other plain. With code 0, a move of +10 in x counts
  // as 20 and one of -10 as 5, giving distances of 21 and 6; code 2 swaps the two senses, and
  // codes 1 and 3 do the same for y.
  switch (rotationCode) {
    case 1: b = dy > 0 ? (dy >> 1) : (-dy) * 2; break;
    case 2: a = dx > 0 ? (dx >> 1) : (-dx) * 2; break;
    case 3: b = dy >= 0 ? dy * 2 : ((-dy) >> 1); break;
    default: a = dx >= 0 ? dx * 2 : ((-dx) >> 1); break;
  }
  return ApproximateDistance(a, b);
}

StepPoint ArcPoint(StepPoint centre, std::int32_t radius, double angleThousandths) {
  const double angle = angleThousandths * kRadiansPerThousandth;
  const double twoR = 2.0 * static_cast<double>(radius);
  // trunc toward zero of the doubled offset, then the doubled centre added and halved by an
  // arithmetic shift (rounding down).
  const auto ox = static_cast<std::int64_t>(std::trunc(twoR * std::cos(angle)));
  const auto oy = static_cast<std::int64_t>(std::trunc(twoR * std::sin(angle)));
  // With the centre at 0, a doubled offset of 3 gives 1 and one of -3 gives -2.
  return StepPoint{SaturateSteps((2 * static_cast<std::int64_t>(centre.x) + ox) >> 1),
                   SaturateSteps((2 * static_cast<std::int64_t>(centre.y) + oy) >> 1)};
}

StepBox ArcBox(StepPoint centre, std::int32_t radius, std::int32_t startAngle,
               std::int32_t endAngle) {
  StepBox box;
  if (radius < 0) {  // the points lie on the opposite side; the whole circle holds them
    // Widened before the negation, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t r = -static_cast<std::int64_t>(radius);
    box.Include(StepPoint{SaturateSteps(centre.x - r), SaturateSteps(centre.y - r)});
    box.Include(StepPoint{SaturateSteps(centre.x + r), SaturateSteps(centre.y + r)});
    return box;
  }
  box.Include(ArcPoint(centre, radius, startAngle));
  box.Include(ArcPoint(centre, radius, endAngle));
  const std::int64_t r = std::abs(static_cast<std::int64_t>(radius));
  // Axis points at whole multiples of 90 degrees inside the sweep.
  const std::int64_t first = (static_cast<std::int64_t>(startAngle) + 89999) / 90000;
  const std::int64_t last = static_cast<std::int64_t>(endAngle) / 90000;
  // An arc from 45000 to 200000 has first = 1 and last = 2, so the top and left points are added.
  // Starting at 0 or above keeps k % 4 within 0..3, and stopping at first + 4 bounds the loop, as
  // further turns only repeat the same four points.
  for (std::int64_t k = std::max<std::int64_t>(first, 0); k <= last && k <= first + 4; ++k) {
    StepPoint p = centre;
    switch (k % 4) {
      case 0: p.x = SaturateSteps(centre.x + r); break;
      case 1: p.y = SaturateSteps(centre.y + r); break;
      case 2: p.x = SaturateSteps(centre.x - r); break;
      default: p.y = SaturateSteps(centre.y - r); break;
    }
    box.Include(p);
  }
  return box;
}

StepPoint EllipsePoint(StepPoint centre, std::int32_t a, std::int32_t b, std::int32_t angle,
                       std::int32_t rotation, bool roundHalfUp) {
  const double theta = angle * kRadiansPerThousandth;
  const double phi = rotation * kRadiansPerThousandth;
  const double da = a;
  const double db = b;
  // The parameter t whose point (a cos t, b sin t) lies in the direction theta.
  const double t = std::atan2(da * std::sin(theta), db * std::cos(theta));
  // With a = 200, b = 100 and theta at 45 degrees, t is about 63.4 degrees and the offset about
  // (89.4, 89.4), on the 45 degree ray; theta used directly as the parameter would give (141.4,
  // 70.7).
  const double ex = da * std::cos(t);
  const double ey = db * std::sin(t);
  const double x = centre.x + ex * std::cos(phi) - ey * std::sin(phi);
  const double y = centre.y + ex * std::sin(phi) + ey * std::cos(phi);
  // Truncation goes toward zero: 2.7 becomes 3 with the half and 2 without, while -2.7 becomes -2
  // either way.
  const double add = roundHalfUp ? 0.5 : 0.0;
  return StepPoint{SaturateSteps(static_cast<std::int64_t>(std::trunc(x + add))),
                   SaturateSteps(static_cast<std::int64_t>(std::trunc(y + add)))};
}

StepBox EllipseBox(StepPoint centre, std::int32_t a, std::int32_t b, std::int32_t rotation) {
  const double phi = rotation * kRadiansPerThousandth;
  const double da = a;
  const double db = b;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  // Half extents of the rotated ellipse, widened by a step for the rounding of the points.
  const auto hx =
      static_cast<std::int64_t>(std::ceil(std::sqrt(da * da * c * c + db * db * s * s))) + 1;
  // A quarter turn swaps the extents: a = 100, b = 50 at 90000 gives hx = 51 and hy = 101.
  const auto hy =
      static_cast<std::int64_t>(std::ceil(std::sqrt(da * da * s * s + db * db * c * c))) + 1;
  StepBox box;
  box.minX = SaturateSteps(centre.x - hx);
  box.maxX = SaturateSteps(centre.x + hx);
  box.minY = SaturateSteps(centre.y - hy);
  box.maxY = SaturateSteps(centre.y + hy);
  return box;
}

}  // namespace morvik
