// Cut and blade-up lengths of a cutting order.
#include "model/order_lengths.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Fewer than two points give 0, so a one-point outline adds nothing to the cut length.
double PathLength(const std::vector<Point>& points) {
  double length = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

// The point halfway along the path, where the two halves of a divided cut meet.
Point Middle(const std::vector<Point>& points, double length) {
  // `left` is what remains to walk to the halfway point. With legs of 4 and 10 it starts at 7, the
  // first leg leaves 3, and the second is entered at t = 0.3.
  double left = length / 2;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double step = Distance(points[i - 1], points[i]);
    // Zero-length steps are passed over, since dividing by one would give NaN.
    if (step >= left && step > 0.0) {
      const double t = left / step;
      return {points[i - 1].x + (points[i].x - points[i - 1].x) * t,
              points[i - 1].y + (points[i].y - points[i - 1].y) * t};
    }
    left -= step;
  }
  // Reached when all points coincide or rounding leaves a remainder; `points` must not be empty,
  // which both callers check first.
  return points.back();
}

}  // namespace

std::vector<Point> CutPath(const CutObject& object, bool reversed) {
  std::vector<Point> points;
  object.AppendOutline(points, CurveStep::OneDegree());
  if (reversed) std::reverse(points.begin(), points.end());
  return points;
}

// On false, `ends` is left untouched.
bool CutEndsOf(const CutObject& object, const CutItem& item, CutEnds& ends) {
  const std::vector<Point> path = CutPath(object, item.reversed != 0);
  if (path.empty()) return false;
  ends.start = path.front();
  ends.end = item.divided != 0 ? Middle(path, PathLength(path)) : path.back();
  return true;
}

OrderLengths MeasureOrder(const CutOrder& order, const CutObjectList& objects) {
  OrderLengths lengths;
  bool anyCut = false;
  Point head;
  for (const CutGroup& group : order.groups) {
    for (const CutItem& item : group.items) {
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count())
        continue;
      const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
      if (!object.IsActive()) continue;
      const std::vector<Point> path = CutPath(object, item.reversed != 0);
      if (path.empty()) continue;
      const double length = PathLength(path);
      // `head` has no position before the first cut. Skipped items leave it alone, so travel runs
      // straight from the last measured cut to the next.
      if (anyCut) lengths.travel += Distance(head, path.front());
      lengths.cut += length;
      // A divided straight cut of 10 adds 10 to `cut` and 5 to `travel`, and leaves the head at 5.
      if (item.divided != 0) {
        // Start to middle, up, across to the far end, then back to the middle.
        const Point middle = Middle(path, length);
        lengths.travel += Distance(middle, path.back());
        head = middle;
      } else {
        head = path.back();
      }
      anyCut = true;
    }
  }
  return lengths;
}

}  // namespace morvik
