// Spline evaluation, flattening and record.
#include "model/spline.h"

#include <algorithm>
#include <cmath>

#include "files/file_result.h"
#include "files/tag_reader.h"

namespace morvik {

namespace {
constexpr std::uint16_t kTagFlags = 1046;
constexpr std::uint16_t kTagDegree = 1047;
constexpr std::uint16_t kTagTolerance = 1048;
constexpr std::uint16_t kTagControlCount = 1037;
constexpr std::uint16_t kTagControlPoint = 1038;
constexpr std::uint16_t kTagFitCount = 1039;
constexpr std::uint16_t kTagFitPoint = 1040;
constexpr std::uint16_t kTagKnotCount = 1041;
constexpr std::uint16_t kTagKnot = 1042;

// Degrees beyond this make no sense for a cutting path and would make each point cost
// degree^2; a spline of a higher degree draws nothing.
constexpr int kMaxDegree = 64;

void AppendUnlessRepeated(std::vector<Point>& points, Point p) {
  if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return;
  points.push_back(p);
}

template <typename T>
void ReadCountedArray(TagStream& stream, std::vector<T>& out, std::uint8_t doublesEach,
                      T (*readOne)(TagStream&)) {
  const std::int32_t count = ReadI32Item(stream);
  if (count < 0) throw FormatError("negative spline array count");
  out.clear();
  // Each element takes a tag and its doubles in the file; never reserve more than it holds.
  const std::int64_t each = 4 + 8 * doublesEach;
  const std::int64_t room = (stream.Length() - stream.Position()) / each;
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(count, room))));
  for (std::int32_t i = 0; i < count; ++i) {
    ExpectDoubles(stream, doublesEach);
    out.push_back(readOne(stream));
  }
  if (out.size() != static_cast<std::size_t>(count)) throw FormatError("spline array size");
}

Point ReadTwo(TagStream& s) {
  Point p;
  p.x = s.ReadDouble();
  p.y = s.ReadDouble();
  return p;
}

double ReadOne(TagStream& s) { return s.ReadDouble(); }

}  // namespace

long long Spline::LastSpan() const {
  if (degree < 0 || degree > kMaxDegree) return FirstSpan() - 1;
  // Span k reads control points up to k + 1, and knots up to k + 2 (its end) and k + 1 +
  // degree (de Boor's widest ratio).
  const long long byPoints = static_cast<long long>(controlPoints.size()) - 2;
  const long long byKnots = static_cast<long long>(knots.size()) - 2 - std::max(degree, 1);
  return std::max(std::min(byPoints, byKnots), FirstSpan() - 1);
}

Point Spline::DeBoorPoint(double t, int k) const {
  const int p = degree;
  // d[j] holds the working point for control index k - p + 1 + j.
  Point d[kMaxDegree + 1];
  const int base = k - p + 1;
  for (int j = 0; j <= p; ++j) d[j] = controlPoints[static_cast<std::size_t>(base + j)];
  for (int r = 1; r <= p; ++r) {
    for (int i = k + 1; i >= base + r; --i) {
      const double lo = knots[static_cast<std::size_t>(i)];
      const double hi = knots[static_cast<std::size_t>(i + p - r + 1)];
      // Repeated knots only meet here in malformed files; they get the left point.
      const double alpha = hi != lo ? (t - lo) / (hi - lo) : 0.0;
      Point& cur = d[i - base];
      const Point& prev = d[i - base - 1];
      cur.x = (1.0 - alpha) * prev.x + alpha * cur.x;
      cur.y = (1.0 - alpha) * prev.y + alpha * cur.y;
    }
  }
  return d[k + 1 - base];
}

void Spline::FlattenSpan(int k, bool forward, std::vector<Point>& points) const {
  if (k < FirstSpan() || k > LastSpan()) return;
  const double u0 = knots[static_cast<std::size_t>(k + 1)];
  const double u1 = knots[static_cast<std::size_t>(k + 2)];
  if (!(u1 > u0)) return;
  // The count of steps is the end knot's own value, kept within 1..100, stepped by tenths
  // below 10. The counter is counted, not summed, and always ends on the span's end: summing
  // tenths drifts past N and would leave the end of the curve uncut.
  double n = u1;
  if (n <= 0) n = 1;
  if (n > 100) n = 100;
  if (!std::isfinite(n)) return;
  const double divisor = n < 10 ? 10.0 : 1.0;
  const auto inner = static_cast<int>(std::ceil(n * divisor - 1e-9));  // positions before N
  auto point = [&](double c) { AppendUnlessRepeated(points, DeBoorPoint(u0 + (u1 - u0) * c / n, k)); };
  if (forward) {
    for (int i = 0; i < inner; ++i) point(i / divisor);
    point(n);
  } else {
    point(n);
    for (int i = inner - 1; i >= 0; --i) point(i / divisor);
  }
}

void Spline::AppendOutline(std::vector<Point>& points, const CurveStep& /*step*/) const {
  if (controlPoints.empty()) return;
  // The first point is this curve's own, so the repeat test never looks at other data.
  points.push_back(controlPoints.front());
  const long long last = LastSpan();
  for (long long k = FirstSpan(); k <= last; ++k) FlattenSpan(static_cast<int>(k), true, points);
}

double Spline::Distance(double x, double y, double toleranceX, double toleranceY) const {
  std::vector<Point> points;
  AppendOutline(points, CurveStep::OneDegree());
  return ChordDistance(points, x, y, toleranceX, toleranceY);
}

bool Spline::MiddleOfCut(Point& middle) const {
  // A divided spline meets at the start of span m = (c - p) div 2 + p - 1.
  const long long c = static_cast<long long>(controlPoints.size());
  const long long m = (c - degree) / 2 + degree - 1;
  if (m < FirstSpan() || m > LastSpan()) return CutObject::MiddleOfCut(middle);
  middle = DeBoorPoint(knots[static_cast<std::size_t>(m + 1)], static_cast<int>(m));
  return true;
}

void Spline::CopyMoved(const Spline& source, Point offset) {
  CopyAttributes(source);
  splineFlags = source.splineFlags;
  degree = source.degree;
  tolerance1 = source.tolerance1;
  tolerance2 = source.tolerance2;
  tolerance3 = source.tolerance3;
  controlPoints = source.controlPoints;
  fitPoints = source.fitPoints;
  knots = source.knots;
  for (Point& p : controlPoints) p = {p.x + offset.x, p.y + offset.y};
  for (Point& p : fitPoints) p = {p.x + offset.x, p.y + offset.y};
}

void Spline::LoadOwn(TagStream& stream) {
  splineFlags = ReadI32Item(stream);
  degree = ReadI32Item(stream);
  tolerance2 = ReadDoubleItem(stream);
  tolerance3 = ReadDoubleItem(stream);
  tolerance1 = ReadDoubleItem(stream);
  ReadCountedArray<Point>(stream, controlPoints, 2, ReadTwo);
  ReadCountedArray<Point>(stream, fitPoints, 2, ReadTwo);
  ReadCountedArray<double>(stream, knots, 1, ReadOne);
}

void Spline::SaveOwn(TagStream& stream) const {
  WriteI32Item(stream, kTagFlags, splineFlags);
  WriteI32Item(stream, kTagDegree, degree);
  WriteDoubleItem(stream, kTagTolerance, tolerance2);
  WriteDoubleItem(stream, kTagTolerance, tolerance3);
  WriteDoubleItem(stream, kTagTolerance, tolerance1);
  WriteI32Item(stream, kTagControlCount, static_cast<std::int32_t>(controlPoints.size()));
  for (const Point& p : controlPoints) WritePointItem(stream, kTagControlPoint, p);
  WriteI32Item(stream, kTagFitCount, static_cast<std::int32_t>(fitPoints.size()));
  for (const Point& p : fitPoints) WritePointItem(stream, kTagFitPoint, p);
  WriteI32Item(stream, kTagKnotCount, static_cast<std::int32_t>(knots.size()));
  for (double k : knots) WriteDoubleItem(stream, kTagKnot, k);
}

}  // namespace morvik
