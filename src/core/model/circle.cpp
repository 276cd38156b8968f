// Circle geometry, record and plotter commands.
#include "model/circle.h"

#include <cmath>
#include <string_view>

#include "files/cut_tags.h"
#include "files/tag_reader.h"
#include "model/cut_object_list.h"
#include "output/command_text.h"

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

void Circle::LoadOwn(TagStream& stream) {
  centre = ReadPointItem(stream);
  radius = ReadDoubleItem(stream);
}

void Circle::SaveOwn(TagStream& stream) const {
  WritePointItem(stream, kTagPoint, centre);
  WriteDoubleItem(stream, kTagRadius, radius);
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

namespace {
// The offset from the centre to the point where the plotter's circle command begins: its
// angle 0, which under a rotated output is not the drawing's angle 0.
Point CircleStartOffset(double radius, std::int32_t rotation) {
  switch (rotation) {
    case 0: return {radius, 0};
    case 90: return {0, -radius};
    case 180: return {-radius, 0};
    case 270: return {0, radius};
    default:
      return {radius * std::cos(-rotation * kDegToRad), radius * std::sin(-rotation * kDegToRad)};
  }
}
}  // namespace

int Circle::Output(CommandSink& sink, CutObjectList& context) {
  if (!IsActive()) return 1;
  CommandText text(context);
  // A negative radius draws the same circle as its magnitude.
  const double r = std::fabs(radius);
  const Point offset = CircleStartOffset(r, text.Rotation());
  const Point from{centre.x + offset.x, centre.y + offset.y};
  auto circle = [&](std::string_view angles) {
    text.Move(from);  // always: the command starts the circle where it is
    text.Word("W");
    text.Coordinates(centre);
    text.Comma();
    text.Radius(r);
    text.Comma();
    text.Radius(r);
    text.Comma();
    text.Word(angles);
    text.End();
  };
  if (divided == 0) {
    circle(reversed != 0 ? "3600,0" : "0,3600");
    return text.Write(sink, from);
  }
  circle(reversed != 0 ? "3600,1800" : "0,1800");
  circle(reversed != 0 ? "0,1800" : "3600,1800");
  return text.Write(sink, Point{centre.x - offset.x, centre.y - offset.y});
}

}  // namespace morvik
