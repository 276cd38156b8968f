// Line geometry.
#include "model/line.h"

#include <algorithm>
#include <utility>

#include "model/cut_object_list.h"

namespace morvik {

void Line::AppendOutline(std::vector<Point>& points, const CurveStep& /*step*/) const {
  points.push_back(start);
  points.push_back(end);
}

void Line::CopyMoved(const Line& source, Point offset) {
  CopyAttributes(source);
  start = {source.start.x + offset.x, source.start.y + offset.y};
  end = {source.end.x + offset.x, source.end.y + offset.y};
}

double Line::Distance(double x, double y, double, double) const {
  return DistanceToLine(start, end, x, y);
}

Bounds Line::ComputeBounds() const {
  return Bounds{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
                std::max(start.y, end.y)};
}

bool Line::MiddleOfCut(Point& middle) const {
  middle = {(start.x + end.x) / 2, (start.y + end.y) / 2};
  return true;
}

}  // namespace morvik
