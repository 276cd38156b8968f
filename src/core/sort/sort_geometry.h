// Integer geometry of the cut-order engines: step boxes, the distance approximation, the
// feed-direction metric and the points of arcs and ellipses.
#pragma once

#include <cstdint>

#include "sort/sort_engine.h"

namespace morvik {

// An axis-aligned box in steps, both corners inclusive.
struct StepBox {
  std::int32_t minX = 2147483647;
  std::int32_t minY = 2147483647;
  std::int32_t maxX = -2147483647 - 1;
  std::int32_t maxY = -2147483647 - 1;

  void Include(StepPoint p);
  void Include(const StepBox& other);
  // True when `inner` lies inside this box (edges may touch).
  bool Contains(const StepBox& inner) const {
    return minX <= inner.minX && minY <= inner.minY && maxX >= inner.maxX && maxY >= inner.maxY;
  }
  friend bool operator==(const StepBox&, const StepBox&) = default;
};

// |dx| + |dy|, in 64 bits so that no pair of 32-bit points overflows.
std::int64_t ManhattanDistance(StepPoint a, StepPoint b);

// The engine's integer stand-in for hypot(a, b) with a, b >= 0: m + 1 when the smaller part is
// at most a quarter of the larger, else m + (n - m/4)/2 + 1; the halves and quarters are right
// shifts. Never below max(a, b) + 1 and monotone in both parts.
std::int64_t ApproximateDistance(std::int64_t a, std::int64_t b);

// The ordering's distance from the reference point r to p: plain for the distance priority,
// and for the feed-direction priority with travel along the feed axis costing double in one
// sense and half in the other, by rotation code 0..3 (others count as 0).
std::int64_t OrderDistance(SortPriority priority, int rotationCode, StepPoint r, StepPoint p);

// The point of a circle at `angle` thousandths of a degree: each coordinate is
// (2c + trunc(2r cos or sin)) >> 1, an arithmetic shift, so halves round down.
StepPoint ArcPoint(StepPoint centre, std::int32_t radius, double angleThousandths);

// The box of the arc from startAngle to endAngle (thousandths of a degree, end >= start),
// from its end points and the axis points its sweep passes.
StepBox ArcBox(StepPoint centre, std::int32_t radius, std::int32_t startAngle,
               std::int32_t endAngle);

// The point of an ellipse (half axes a, b, rotation in thousandths of a degree) at the
// parameter whose point lies at `angle` thousandths of a degree from the centre in the
// ellipse's own axes. `roundHalfUp`: 0.5 is added before truncating (the start point);
// otherwise truncated (the end point).
StepPoint EllipsePoint(StepPoint centre, std::int32_t a, std::int32_t b, std::int32_t angle,
                       std::int32_t rotation, bool roundHalfUp);

// A box holding the whole ellipse, which holds any of its arcs.
StepBox EllipseBox(StepPoint centre, std::int32_t a, std::int32_t b, std::int32_t rotation);

// Narrows a 64-bit step value to 32 bits, saturating instead of wrapping.
std::int32_t SaturateSteps(std::int64_t value);

}  // namespace morvik
