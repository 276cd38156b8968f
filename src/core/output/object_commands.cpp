// Each kind's plotter commands: lines and polylines as moves and draws, circles, arcs and
// ellipses as the plotter's own curve commands, splines flattened.
#include "output/object_commands.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "model/arc.h"
#include "model/circle.h"
#include "model/curve_steps.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "output/command_text.h"

namespace morvik {

namespace {

int LineCommands(CommandSink& sink, const Line& line, CutFlags flags, OutputContext& context) {
  Point from = line.start;
  Point to = line.end;
  if (flags.reversed != 0) std::swap(from, to);
  CommandText text(context);
  if (text.NeedsMove(from)) text.Move(from);
  if (flags.divided == 0) {
    text.Draw(to);
    return text.Write(sink, to);
  }
  // Both halves are cut towards the middle, the second after a move to the far end.
  const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  text.Draw(middle);
  text.Move(to);
  text.Draw(middle);
  return text.Write(sink, middle);
}

Point At(const Vertex& v) { return Point{v.x, v.y}; }

// The "]" command of the bulge segment p -> q (bulge as stored with p), cut from the point
// where the blade stands: q when `backwards`, else p. The centre is not written.
void AppendBulgeArc(CommandText& text, Point p, Point q, double bulge, bool backwards) {
  // Segments the drawing shows as straight are cut straight.
  BulgeArc shown;
  if (!BulgeArcOf(p, q, bulge, shown)) return;
  double theta = 4.0 * std::atan(bulge) / kDegToRad;
  Point a = p;
  Point b = q;
  if (bulge >= 0) {
    theta = -theta;
  } else {
    std::swap(a, b);
  }
  // Seen from a, the centre lies so that the arc runs counter-clockwise from a to b.
  const double h = std::tan(theta / 2 * kDegToRad);
  const Point c{(b.y - a.y) / (2 * h) + (a.x + b.x) / 2, (a.y + b.y) / 2 - (b.x - a.x) / (2 * h)};
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  double alphaA = std::atan2(a.y - c.y, a.x - c.x) / kDegToRad;
  double alphaB = std::atan2(b.y - c.y, b.x - c.x) / kDegToRad;
  if (alphaA < 0) alphaA += 360.0;
  if (alphaB < 0) alphaB += 360.0;
  if (alphaA > alphaB) alphaB += 360.0;
  // The first angle is always that of the point where the blade stands.
  const bool swapped = (bulge < 0 && !backwards) || (bulge > 0 && backwards);
  text.Word("]");
  text.Radius(r);
  text.Comma();
  text.Radius(r);
  text.Comma();
  text.Angle(swapped ? alphaB : alphaA);
  text.Comma();
  text.Angle(swapped ? alphaA : alphaB);
  text.End();
}

int PolylineCommands(CommandSink& sink, const Polyline& polyline, CutFlags flags,
                     OutputContext& context) {
  CommandText text(context);
  const std::vector<Vertex>& vertices = polyline.vertices;
  const std::size_t n = vertices.size();
  if (n == 0) return text.Write(sink, context.lastPoint);
  // Polylines are never cut divided. The first vertex is always moved to unless joined.
  if (flags.reversed == 0) {
    if (!text.Joined()) text.Move(At(vertices[0]));
    for (std::size_t i = 1; i < n; ++i) {
      AppendBulgeArc(text, At(vertices[i - 1]), At(vertices[i]), vertices[i - 1].bulge, false);
      text.Draw(At(vertices[i]));
    }
    if (polyline.IsClosed()) {
      AppendBulgeArc(text, At(vertices[n - 1]), At(vertices[0]), vertices[n - 1].bulge, false);
      text.Draw(At(vertices[0]));
      return text.Write(sink, At(vertices[0]));
    }
    return text.Write(sink, At(vertices[n - 1]));
  }
  if (!text.Joined()) text.Move(At(vertices[n - 1]));
  for (std::size_t i = n - 1; i-- > 0;) {
    AppendBulgeArc(text, At(vertices[i]), At(vertices[i + 1]), vertices[i].bulge, true);
    text.Draw(At(vertices[i]));
  }
  if (polyline.IsClosed()) {
    AppendBulgeArc(text, At(vertices[n - 1]), At(vertices[0]), vertices[n - 1].bulge, true);
    text.Draw(At(vertices[n - 1]));
    return text.Write(sink, At(vertices[n - 1]));
  }
  return text.Write(sink, At(vertices[0]));
}

int ArcCommands(CommandSink& sink, const Arc& arcObject, CutFlags flags, OutputContext& context) {
  // The sweep the drawing shows: the start in [0, 360), however far out it was stored.
  double a1;
  double a2;
  arcObject.NormalisedAngles(a1, a2);
  const Point centre = arcObject.centre;
  double r = arcObject.radius;
  if (r < 0) {
    // A negative radius puts every point of the drawn arc opposite its angle.
    r = -r;
    a1 += 180.0;
    a2 += 180.0;
  }
  const double am = (a1 + a2) / 2;
  if (flags.reversed != 0) std::swap(a1, a2);
  const Point from = CirclePoint(centre, r, a1);

  CommandText text(context);
  auto arc = [&](bool fromHere, double first, double second) {
    text.Word(fromHere ? ")1," : ")0,");
    text.Coordinates(centre);
    text.Comma();
    text.Radius(r);
    text.Comma();
    text.Radius(r);
    text.Comma();
    text.Angle(first);
    text.Comma();
    text.Angle(second);
    text.Word(",0");
    text.End();
  };
  const bool fromHere = text.Joined() || text.Reached(from);
  if (flags.divided == 0) {
    arc(fromHere, a1, a2);
    return text.Write(sink, CirclePoint(centre, r, a2));
  }
  // Both halves end in the middle, where the blade stays.
  arc(fromHere, a1, am);
  arc(false, a2, am);
  return text.Write(sink, CirclePoint(centre, r, am));
}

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

int CircleCommands(CommandSink& sink, const Circle& circle, CutFlags flags,
                   OutputContext& context) {
  CommandText text(context);
  const Point centre = circle.centre;
  // A negative radius draws the same circle as its magnitude.
  const double r = std::fabs(circle.radius);
  const Point offset = CircleStartOffset(r, text.Rotation());
  const Point from{centre.x + offset.x, centre.y + offset.y};
  auto command = [&](std::string_view angles) {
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
  const bool reversed = flags.reversed != 0;
  if (flags.divided == 0) {
    command(reversed ? "3600,0" : "0,3600");
    return text.Write(sink, from);
  }
  command(reversed ? "3600,1800" : "0,1800");
  command(reversed ? "0,1800" : "3600,1800");
  return text.Write(sink, Point{centre.x - offset.x, centre.y - offset.y});
}

int EllipseCommands(CommandSink& sink, const Ellipse& ellipse, CutFlags flags,
                    OutputContext& context) {
  const Point centre = ellipse.centre;
  const Point majorAxis = ellipse.majorAxis;
  const double a = std::hypot(majorAxis.x, majorAxis.y);
  const double b = a * ellipse.axisRatio;
  const double tilt = std::atan2(majorAxis.y, majorAxis.x) / kDegToRad;
  const bool divided = flags.divided != 0;

  double t1;
  double t2;
  ellipse.PolarAngles(t1, t2);
  const double tm = (t2 - t1) / 2 + t1;
  if (flags.reversed != 0) std::swap(t1, t2);

  CommandText text(context);
  auto arc = [&](bool fromHere, double first, double second) {
    text.Word(fromHere ? ")1," : ")0,");
    text.Coordinates(centre);
    text.Comma();
    text.Radius(a);
    text.Comma();
    text.Radius(b);
    text.Comma();
    text.RelativeAngle(first);
    text.Comma();
    text.RelativeAngle(second);
    text.Comma();
    text.Angle(tilt);
    text.End();
  };
  arc(text.Joined(), t1, divided ? tm : t2);
  if (divided) arc(false, t2, tm);

  // The blade stands at the point of polar angle `stop`; its eccentric parameter u has
  // tan u = (a / b) tan(stop).
  const double stop = (divided ? tm : t2) * kDegToRad;
  const double u = std::atan2(a * std::sin(stop), b * std::cos(stop));
  const double ct = std::cos(tilt * kDegToRad);
  const double st = std::sin(tilt * kDegToRad);
  const Point blade{centre.x + a * std::cos(u) * ct - b * std::sin(u) * st,
                    centre.y + a * std::cos(u) * st + b * std::sin(u) * ct};
  return text.Write(sink, blade);
}

std::vector<Point>& SplineScratch() {
  thread_local std::vector<Point> points;
  return points;
}

int SplineCommands(CommandSink& sink, const Spline& spline, CutFlags flags,
                   OutputContext& context) {
  CommandText text(context);
  const std::vector<Point>& controlPoints = spline.controlPoints;
  if (controlPoints.empty()) return text.Write(sink, context.lastPoint);
  const long long first = spline.FirstSpan();
  const long long last = spline.LastSpan();
  std::vector<Point>& points = SplineScratch();
  // One half (or the whole curve): from `from`, spans lo..hi forward or hi..lo backward,
  // each flattened point that differs from the previous one cut with "D".
  auto cut = [&](Point from, long long lo, long long hi, bool forward) {
    points.clear();
    points.push_back(from);
    lo = std::max(lo, first);
    hi = std::min(hi, last);
    if (forward) {
      for (long long k = lo; k <= hi; ++k) spline.FlattenSpan(static_cast<int>(k), true, points);
    } else {
      for (long long k = hi; k >= lo; --k) spline.FlattenSpan(static_cast<int>(k), false, points);
    }
    for (std::size_t i = 1; i < points.size(); ++i) text.Draw(points[i]);
    return points.back();
  };
  const Point front = controlPoints.front();
  const Point back = controlPoints.back();
  const long long c = static_cast<long long>(controlPoints.size());
  const bool reversed = flags.reversed != 0;
  if (flags.divided == 0) {
    const Point from = reversed ? back : front;
    if (!text.Joined()) text.Move(from);
    return text.Write(sink, cut(from, first, last, !reversed));
  }
  // The halves meet at the start of span m; the second half always starts with a move.
  const long long m = (c - spline.degree) / 2 + spline.degree - 1;
  const Point from = reversed ? back : front;
  if (!text.Joined()) text.Move(from);
  if (!reversed) {
    cut(front, first, m - 1, true);
    text.Move(back);
    return text.Write(sink, cut(back, m, c - 2, false));
  }
  cut(back, m, c - 2, false);
  text.Move(front);
  return text.Write(sink, cut(front, first, m - 1, true));
}

}  // namespace

int WriteObjectCommands(CommandSink& sink, const CutObject& object, CutFlags flags,
                        OutputContext& context) {
  if (!object.IsActive()) return 1;
  switch (object.Kind()) {
    case kKindLine: return LineCommands(sink, static_cast<const Line&>(object), flags, context);
    case kKindPolyline:
      return PolylineCommands(sink, static_cast<const Polyline&>(object), flags, context);
    case kKindArc: return ArcCommands(sink, static_cast<const Arc&>(object), flags, context);
    case kKindCircle:
      return CircleCommands(sink, static_cast<const Circle&>(object), flags, context);
    case kKindEllipse:
      return EllipseCommands(sink, static_cast<const Ellipse&>(object), flags, context);
    case kKindSpline:
      return SplineCommands(sink, static_cast<const Spline&>(object), flags, context);
    default: return 0;
  }
}

}  // namespace morvik
