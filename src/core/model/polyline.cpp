// Polyline geometry, bulge arcs and record.
#include "model/polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/file_result.h"
#include "files/tag_reader.h"

namespace morvik {

namespace {
constexpr std::uint16_t kTagFlags = 1046;
constexpr std::uint16_t kTagVertexCount = 1035;
constexpr std::uint16_t kTagVertex = 1036;

Point At(const Vertex& v) { return Point{v.x, v.y}; }
}  // namespace

bool BulgeArcOf(Point a, Point b, double bulge, BulgeArc& arc) {
  if (bulge == 0.0 || !std::isfinite(bulge)) return false;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double chord = std::hypot(dx, dy);
  if (chord == 0.0 || !std::isfinite(chord)) return false;
  // The centre lies on the chord's perpendicular bisector, (1 - b^2) / (2 b) half-chords to
  // the left of a->b; the radius is chord (1 + b^2) / (4 |b|).
  const double offset = (1.0 - bulge * bulge) / (2.0 * bulge) / 2.0;
  const Point centre{(a.x + b.x) / 2 - dy * offset, (a.y + b.y) / 2 + dx * offset};
  const double radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius)) return false;
  arc.centre = centre;
  arc.radius = radius;
  arc.startDegrees = std::atan2(a.y - centre.y, a.x - centre.x) / kDegToRad;
  arc.sweepDegrees = 4.0 * std::atan(bulge) / kDegToRad;
  return true;
}

std::size_t Polyline::SegmentCount() const {
  if (vertices.empty()) return 0;
  return IsClosed() ? vertices.size() : vertices.size() - 1;
}

void Polyline::AppendOutline(std::vector<Point>& points, const CurveStep& step) const {
  if (vertices.empty()) return;
  points.push_back(At(vertices[0]));
  const std::size_t n = vertices.size();
  // Each curve is capped at a number of chords, but a polyline holds many curves: its bulges
  // together get no finer step than this, so that absurd bulges in a small file cannot make
  // one drawing pass allocate without bound. Real polylines never come near it.
  constexpr double kChordBudget = 4000000.0;
  const double finest = 360.0 * static_cast<double>(SegmentCount()) / kChordBudget;
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    const Vertex& v = vertices[i];
    const Point a = At(v);
    const Point b = At(vertices[(i + 1) % n]);
    BulgeArc arc;
    if (BulgeArcOf(a, b, v.bulge, arc)) {
      // The chord points between the two vertices; the vertices themselves stay exact.
      const double degrees = std::max(step.For(arc.radius), finest);
      AppendCirclePoints(points, arc.centre, arc.radius,
                         AngleSteps(arc.startDegrees, arc.sweepDegrees, degrees), 1, false);
    }
    points.push_back(b);
  }
}

Bounds Polyline::ComputeBounds() const {
  Bounds box = kEmptyScanBounds;
  const std::size_t n = vertices.size();
  for (const Vertex& v : vertices) Include(box, At(v));
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    BulgeArc arc;
    if (BulgeArcOf(At(vertices[i]), At(vertices[(i + 1) % n]), vertices[i].bulge, arc)) {
      IncludeCircleExtremes(box, arc.centre, arc.radius,
                            AngleSteps(arc.startDegrees, arc.sweepDegrees, 1.0), 1, false);
    }
  }
  FinishScanBounds(box);
  return box;
}

double Polyline::Distance(double x, double y, double toleranceX, double toleranceY) const {
  double best = std::numeric_limits<double>::infinity();
  const std::size_t n = vertices.size();
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    const Point a = At(vertices[i]);
    const Point b = At(vertices[(i + 1) % n]);
    BulgeArc arc;
    if (BulgeArcOf(a, b, vertices[i].bulge, arc)) {
      best = std::fmin(best, std::fabs(arc.radius - std::hypot(x - arc.centre.x, y - arc.centre.y)));
      continue;
    }
    if (x < std::fmin(a.x, b.x) - toleranceX || x > std::fmax(a.x, b.x) + toleranceX ||
        y < std::fmin(a.y, b.y) - toleranceY || y > std::fmax(a.y, b.y) + toleranceY) {
      continue;
    }
    best = std::fmin(best, DistanceToLine(a, b, x, y));
  }
  return best;
}

bool Polyline::MiddleOfCut(Point&) const {
  return false;  // polylines are never cut divided
}

void Polyline::CopyMoved(const Polyline& source, Point offset) {
  CopyAttributes(source);
  polylineFlags = source.polylineFlags;
  vertices = source.vertices;
  for (Vertex& v : vertices) {
    v.x += offset.x;
    v.y += offset.y;
  }
}

void Polyline::LoadOwn(TagStream& stream) {
  polylineFlags = ReadI32Item(stream);
  const std::int32_t count = ReadI32Item(stream);
  if (count <= 0) throw FormatError("polyline without vertices");
  vertices.clear();
  // Never trust the count for the allocation: each vertex takes 28 bytes of the file.
  const std::int64_t room = (stream.Length() - stream.Position()) / 28;
  vertices.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(count, room))));
  for (std::int32_t i = 0; i < count; ++i) {
    ExpectDoubles(stream, 3);
    Vertex v;
    v.x = stream.ReadDouble();
    v.y = stream.ReadDouble();
    v.bulge = stream.ReadDouble();
    vertices.push_back(v);
  }
}

void Polyline::SaveOwn(TagStream& stream) const {
  WriteI32Item(stream, kTagFlags, polylineFlags);
  WriteI32Item(stream, kTagVertexCount, static_cast<std::int32_t>(vertices.size()));
  for (const Vertex& v : vertices) {
    stream.WriteTag(kTagVertex, kTagDouble, 3);
    stream.WriteDouble(v.x);
    stream.WriteDouble(v.y);
    stream.WriteDouble(v.bulge);
  }
}

}  // namespace morvik
