// Circle geometry.
#include "model/circle.h"

#include <cmath>
#include <string_view>

#include "model/cut_object_list.h"

namespace morvik {

AngleSteps Circle::Steps(double stepDegrees) const { return AngleSteps(0.0, 360.0, stepDegrees); }

void Circle::AppendOutline(std::vector<Point>& points, const CurveStep& step) const {
  AppendCirclePoints(points, centre, radius, Steps(step.For(radius)), 0, true, step);
}

void Circle::CopyMoved(const Circle& source, Point offset) {
  CopyAttributes(source);
  centre = {source.centre.x + offset.x, source.centre.y + offset.y};
  radius = source.radius;
}

double Circle::Distance(double x, double y, double, double) const {
  // A negative radius draws the same circle as its magnitude.
  return std::fabs(std::fabs(radius) - std::hypot(x - centre.x, y - centre.y));
}

Bounds Circle::ComputeBounds() const {
  if (Kind() == kKindCircle) {
    // The full turn is stepped through 0, 90, 180 and 270 degrees, where cos and sin are
    // exactly 1 and -1 in double arithmetic; no other step gets further out.
    Bounds box = kEmptyScanBounds;
    Include(box, {centre.x + radius, centre.y});
    Include(box, {centre.x - radius, centre.y});
    Include(box, {centre.x, centre.y + radius});
    Include(box, {centre.x, centre.y - radius});
    FinishScanBounds(box);
    return box;
  }
  Bounds box = kEmptyScanBounds;
  IncludeCircleExtremes(box, centre, radius, Steps(1.0), 0, true);
  FinishScanBounds(box);
  return box;
}

bool Circle::MiddleOfCut(Point& middle) const {
  // A divided circle is cut in two halves that meet at 180 degrees.
  middle = CirclePoint(centre, radius, 180.0);
  return true;
}

}  // namespace morvik
