// Spline evaluation and flattening.
#include "model/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/cut_object_list.h"

namespace morvik {

namespace {

// Degrees beyond this make no sense for a cutting path and would make each point cost
// degree^2; a spline of a higher degree draws nothing.
constexpr int kMaxDegree = 64;

void AppendUnlessRepeated(std::vector<Point>& points, Point p) {
  if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return;
  points.push_back(p);
}

}  // namespace

long long Spline::LastSpan() const {
  if (degree < 0 || degree > kMaxDegree) return FirstSpan() - 1;
  // Span k reads control points up to k + 1, and knots up to k + 2 (its end) and k + 1 +
  // degree (de Boor's widest ratio).
  const long long byPoints = static_cast<long long>(controlPoints.size()) - 2;
  const long long byKnots = static_cast<long long>(knots.size()) - 2 - std::max(degree, 1);
  return std::max(std::min(byPoints, byKnots), FirstSpan() - 1);
}

namespace {

// de Boor's recurrence; the working points live in two plain double arrays (an array of
// Point would be zeroed in full on every call). With the degree known at compile time the
// loops unroll; the operations and their order are the same for every degree.
template <int kFixed>
Point DeBoor(const Point* control, const double* u, double t, int k, int p) {
  constexpr int kCapacity = (kFixed > 0 ? kFixed : kMaxDegree) + 1;
  if constexpr (kFixed > 0) p = kFixed;
  double dx[kCapacity];
  double dy[kCapacity];
  const int base = k - p + 1;  // dx[j], dy[j]: control index base + j
  for (int j = 0; j <= p; ++j) {
    dx[j] = control[base + j].x;
    dy[j] = control[base + j].y;
  }
  for (int r = 1; r <= p; ++r) {
    for (int c = p; c >= r; --c) {
      const int i = base + c;
      const double lo = u[i];
      const double hi = u[i + p - r + 1];
      // For knots that never decrease, alpha lies in [0, 1] and every step is a convex
      // combination. Malformed knot vectors (repeated or out of order where they are read)
      // would extrapolate without bound; clamped, they stay within the control points.
      double alpha = hi != lo ? (t - lo) / (hi - lo) : 0.0;
      if (!(alpha >= 0.0)) alpha = 0.0;
      if (alpha > 1.0) alpha = 1.0;
      dx[c] = (1.0 - alpha) * dx[c - 1] + alpha * dx[c];
      dy[c] = (1.0 - alpha) * dy[c - 1] + alpha * dy[c];
    }
  }
  return Point{dx[p], dy[p]};
}

// The stepping of one span: parameter positions 0, 1/d, 2/d, ... below n, then n itself; or,
// where those chords would stray too far from the curve, `inner` even steps from 0 to n.
struct SpanSteps {
  double u0 = 0, u1 = 0, n = 0, divisor = 1;
  int inner = 0;  // positions before n
  bool even = false;
  double Parameter(double c) const { return u0 + (u1 - u0) * c / n; }
  double Position(int i) const { return even ? n * i / inner : i / divisor; }
  // How many positions fall on the span's whole parameter (0..1); the last chord, up to the
  // span's end, is never longer than the others.
  double PositionsPerSpan() const { return even ? inner : divisor * n; }
};

bool StepsOfSpan(const Spline& spline, int k, SpanSteps& s);

}  // namespace

Point Spline::DeBoorPoint(double t, int k) const {
  const Point* control = controlPoints.data();
  const double* u = knots.data();
  switch (degree) {
    case 2: return DeBoor<2>(control, u, t, k, 2);
    case 3: return DeBoor<3>(control, u, t, k, 3);
    default: return DeBoor<0>(control, u, t, k, degree);
  }
}

void Spline::FlattenSpan(int k, bool forward, std::vector<Point>& points) const {
  if (k < FirstSpan() || k > LastSpan()) return;
  SpanSteps s;
  if (!StepsOfSpan(*this, k, s)) return;
  auto point = [&](double c) { AppendUnlessRepeated(points, DeBoorPoint(s.Parameter(c), k)); };
  if (forward) {
    for (int i = 0; i < s.inner; ++i) point(s.Position(i));
    point(s.n);
  } else {
    point(s.n);
    for (int i = s.inner - 1; i >= 0; --i) point(s.Position(i));
  }
}

namespace {

// Degrees up to this use the span pruning below and the chord bound; higher ones (rare,
// costly) step every point as the knots say.
constexpr int kPruneMaxDegree = 8;

// How far a cut chord may stray from its curve (mm): a quarter of the finest plotter step,
// 0.01 mm, so that the cut follows the curve to the step whatever the knots' scale.
constexpr double kChordTolerance = 0.0025;

// A spline holds many spans; together they get at most this many chords from the bound
// above (and each span at most kMaxSpanChords), so that absurd geometry in a small file
// cannot make one flattening allocate without bound. Real splines never come near it.
constexpr double kChordBudget = 1000000.0;
constexpr double kMaxSpanChords = 100000.0;

// A bound on the second derivative of span k in the span's own parameter (0..1), or -1
// where none holds (degree beyond kPruneMaxDegree, knots that decrease where the span reads
// them, values that overflow).
double SpanBend(const Spline& spline, int k, double width) {
  const int p = spline.degree;
  if (p < 2) return p == 1 ? 0.0 : -1.0;
  if (p > kPruneMaxDegree) return -1.0;
  const int base = k - p + 1;
  const double* u = spline.knots.data();
  // Outside a window of knots that never decrease, de Boor clamps and the curve is no
  // polynomial: no bound holds.
  for (int i = base + 1; i < base + 2 * p; ++i) {
    if (!(u[i] <= u[i + 1])) return -1.0;
  }
  // The derivatives of a B-spline are B-splines of their own: the first one's control points
  // are p (P[j+1] - P[j]) / (u[j+p+1] - u[j+1]), the second one's follow from those the same
  // way with p - 1. On the span the second derivative is a convex combination of its p - 1
  // control points there, so the largest of them bounds it.
  const Point* control = spline.controlPoints.data() + base;
  Point first[kPruneMaxDegree];
  for (int j = 0; j < p; ++j) {
    const double f = p / (u[base + j + p + 1] - u[base + j + 1]);
    first[j] = Point{f * (control[j + 1].x - control[j].x), f * (control[j + 1].y - control[j].y)};
  }
  double bend2 = 0.0;  // squared
  for (int j = 0; j + 1 < p; ++j) {
    const double f = (p - 1) / (u[base + j + p + 1] - u[base + j + 2]);
    const double dx = f * (first[j + 1].x - first[j].x);
    const double dy = f * (first[j + 1].y - first[j].y);
    bend2 = std::max(bend2, dx * dx + dy * dy);
  }
  // In the span's own parameter that derivative is width^2 times the one in knot units.
  const double bend = std::sqrt(bend2) * width * width;
  return std::isfinite(bend) ? bend : -1.0;
}

// False for a span that draws nothing. The count of steps is the end knot's own value,
// kept within 1..100, stepped by tenths below 10. The counter is counted, not summed, and
// always ends on the span's end: summing tenths drifts past n and would leave the end of
// the curve uncut. That count knows nothing of the curve's size: a span of knots between 0
// and 1 shorter than a tenth would be one chord. Where the chords of that count could stray
// more than kChordTolerance from the curve, the span is stepped evenly, finely enough.
bool StepsOfSpan(const Spline& spline, int k, SpanSteps& s) {
  const std::vector<double>& knots = spline.knots;
  s.u0 = knots[static_cast<std::size_t>(k + 1)];
  s.u1 = knots[static_cast<std::size_t>(k + 2)];
  if (!(s.u1 > s.u0)) return false;
  double n = s.u1;
  if (n <= 0) n = 1;
  if (n > 100) n = 100;
  if (!std::isfinite(n)) return false;
  s.n = n;
  s.divisor = n < 10 ? 10.0 : 1.0;
  s.inner = static_cast<int>(std::ceil(n * s.divisor - 1e-9));
  s.even = false;
  const double bend = SpanBend(spline, k, s.u1 - s.u0);
  if (!(bend > 0.0)) return true;
  // Over a share h of the span the curve strays from its chord by at most h^2 / 8 times the
  // bend.
  const double longest = std::sqrt(8.0 * kChordTolerance / bend);
  const double widest = std::min(1.0, 1.0 / (s.divisor * n));
  if (widest <= longest) return true;
  const double spans = static_cast<double>(spline.LastSpan() - spline.FirstSpan() + 1);
  const double cap = std::min(kMaxSpanChords, std::max(1.0, std::floor(kChordBudget / spans)));
  const double needed = std::min(std::ceil(1.0 / longest), cap);
  if (needed > s.inner) {
    s.inner = static_cast<int>(needed);
    s.even = true;
  }
  return true;
}

// The span's curve in Bernstein form over s = (t - u0) / (u1 - u0) in [0, 1]: control point
// j is the blossom at j times u1 and p - j times u0. False when the knots the span reads are
// not a valid, increasing window: de Boor then clamps and the curve is no polynomial. These
// points only decide which stepped points cannot widen a box, with a margin far above their
// rounding, so the ratios may come from reciprocals.
bool BezierOfSpan(const Point* control, const double* u, int k, int p, Point* out) {
  const int base = k - p + 1;
  for (int i = base + 1; i < base + 2 * p; ++i) {
    if (!(u[i] <= u[i + 1])) return false;
  }
  const double u0 = u[k + 1];
  const double u1 = u[k + 2];
  // A ratio's divisor depends on the step and the point, not on the blossom. Each spans the
  // span's own knots, so none is zero.
  double inverse[kPruneMaxDegree + 1][kPruneMaxDegree + 1];
  for (int r = 1; r <= p; ++r) {
    for (int c = r; c <= p; ++c) {
      const int i = base + c;
      inverse[r][c] = 1.0 / (u[i + p - r + 1] - u[i]);
    }
  }
  for (int j = 0; j <= p; ++j) {
    double dx[kPruneMaxDegree + 1];
    double dy[kPruneMaxDegree + 1];
    for (int c = 0; c <= p; ++c) {
      dx[c] = control[base + c].x;
      dy[c] = control[base + c].y;
    }
    for (int r = 1; r <= p; ++r) {
      const double t = r <= j ? u1 : u0;
      for (int c = p; c >= r; --c) {
        const double alpha = (t - u[base + c]) * inverse[r][c];
        dx[c] = (1.0 - alpha) * dx[c - 1] + alpha * dx[c];
        dy[c] = (1.0 - alpha) * dy[c - 1] + alpha * dy[c];
      }
    }
    out[j] = Point{dx[p], dy[p]};
  }
  return true;
}

// Splits a Bernstein curve at f into its two halves (de Casteljau). With the degree known at
// compile time the loops unroll.
template <int kFixed>
void SplitBezier(const Point* in, int p, double f, Point* left, Point* right) {
  if constexpr (kFixed > 0) p = kFixed;
  Point work[kPruneMaxDegree + 1];
  for (int j = 0; j <= p; ++j) work[j] = in[j];
  left[0] = work[0];
  right[p] = work[p];
  for (int r = 1; r <= p; ++r) {
    for (int j = 0; j <= p - r; ++j) {
      work[j].x = (1.0 - f) * work[j].x + f * work[j + 1].x;
      work[j].y = (1.0 - f) * work[j].y + f * work[j + 1].y;
    }
    left[r] = work[0];
    right[p - r] = work[p - r];
  }
}

template <int kCount = 0>
bool StrictlyInside(const Point* points, int count, const Bounds& box, double margin) {
  if constexpr (kCount > 0) count = kCount;
  const double minX = box.minX + margin;
  const double maxX = box.maxX - margin;
  const double minY = box.minY + margin;
  const double maxY = box.maxY - margin;
  for (int j = 0; j < count; ++j) {
    const Point& c = points[j];
    if (!(c.x > minX && c.x < maxX && c.y > minY && c.y < maxY)) {
      return false;
    }
  }
  return true;
}

// Adds to `box` the stepped points `s` of span k that can lie outside it. Every point added
// is the same de Boor point the flattening computes; the Bernstein hulls only decide which
// points cannot matter, with a margin far above their rounding, so the box comes out equal
// to the box of the flattened points, bit for bit.
template <int kFixed>
void IncludeSpanPoints(const Spline& spline, int k, const SpanSteps& s, Bounds& box,
                       double margin) {
  const int p = kFixed > 0 ? kFixed : spline.degree;
  constexpr int kPoints = kFixed > 0 ? kFixed + 1 : 0;
  const auto positionOf = [&](int i) { return i < s.inner ? s.Position(i) : s.n; };
  const auto exact = [&](int i) {
    Include(box, spline.DeBoorPoint(s.Parameter(positionOf(i)), k));
  };
  Point bezier[kPruneMaxDegree + 1];
  if (p < 1 || p > kPruneMaxDegree ||
      !BezierOfSpan(spline.controlPoints.data(), spline.knots.data(), k, p, bezier)) {
    for (int i = 1; i < s.inner; ++i) exact(i);
    return;
  }
  // Sample i sits at the parameter de Boor is given, so the halves are cut where the points
  // really are, whatever the scale of the knots.
  const auto fraction = [&](int i) { return (s.Parameter(positionOf(i)) - s.u0) / (s.u1 - s.u0); };
  // Point zeroes itself on construction; the pieces are filled before use, so their storage
  // is left as it is (zeroing the stack cost more than the arithmetic).
  struct Piece {
    int first, last;
    double from, to;
    alignas(Point) unsigned char storage[sizeof(Point) * (kPruneMaxDegree + 1)];
    Point* points() { return reinterpret_cast<Point*>(storage); }
  };
  // Depth-first; halving even kMaxSpanChords samples needs fewer than 18 levels, each
  // holding one piece.
  Piece stack[2 * 16];
  int top = 0;
  stack[top].first = 0;
  stack[top].last = s.inner;
  stack[top].from = 0.0;
  stack[top].to = 1.0;
  std::memcpy(stack[top].storage, bezier, sizeof(Point) * static_cast<std::size_t>(p + 1));
  ++top;
  while (top > 0) {
    Piece& piece = stack[--top];
    if (StrictlyInside<kPoints>(piece.points(), p + 1, box, margin)) continue;
    if (piece.last - piece.first <= 2 || top + 2 > static_cast<int>(std::size(stack))) {
      for (int i = piece.first + 1; i < piece.last; ++i) exact(i);
      continue;
    }
    const int middle = (piece.first + piece.last) / 2;
    const double at = fraction(middle);
    const double f = (at - piece.from) / (piece.to - piece.from);
    // The popped piece's slot becomes the left half; the right half goes above it.
    Piece& right = stack[top + 1];
    Piece& left = stack[top];
    top += 2;
    right.first = middle;
    right.last = piece.last;
    right.from = at;
    right.to = piece.to;
    Point whole[kPruneMaxDegree + 1];
    std::memcpy(static_cast<void*>(whole), piece.storage,
                sizeof(Point) * static_cast<std::size_t>(p + 1));
    left.last = middle;
    left.to = at;
    SplitBezier<kFixed>(whole, p, std::clamp(f, 0.0, 1.0), left.points(), right.points());
    // The middle point ends both halves; it is computed exactly once, and only when the
    // halves' shared end, the curve's point there, is not well inside the box already.
    if (!StrictlyInside<1>(right.points(), 1, box, margin)) exact(middle);
  }
}

}  // namespace

Bounds Spline::ComputeBounds() const {
  // The same points as the flattening, without building it. The ends of every span go in
  // first; then, span by span, only the points that may still widen the box are computed.
  // A spline without control points has no point at all: an all-zero box, which the
  // extents leave out, rather than the scan's start values.
  if (controlPoints.empty()) return Bounds{};
  Bounds box = kEmptyScanBounds;
  Include(box, controlPoints.front());
  const long long first = FirstSpan();
  const long long last = LastSpan();
  // The steps of the first spans are kept for the second pass; later ones are found again.
  constexpr long long kKeptSteps = 16;
  SpanSteps kept[kKeptSteps];
  bool keptValid[kKeptSteps];
  for (long long k = first; k <= last; ++k) {
    SpanSteps s;
    const bool valid = StepsOfSpan(*this, static_cast<int>(k), s);
    if (k - first < kKeptSteps) {
      kept[k - first] = s;
      keptValid[k - first] = valid;
    }
    if (!valid) continue;
    Include(box, DeBoorPoint(s.Parameter(s.Position(0)), static_cast<int>(k)));
    Include(box, DeBoorPoint(s.Parameter(s.n), static_cast<int>(k)));
  }
  for (long long k = first; k <= last; ++k) {
    const int kk = static_cast<int>(k);
    // A span's points are convex combinations of its degree + 1 control points: when the
    // box already holds those, the span cannot widen it.
    Bounds hull = kEmptyScanBounds;
    double magnitude = 0;
    for (int j = kk - degree + 1; j <= kk + 1; ++j) {
      const Point& c = controlPoints[static_cast<std::size_t>(j)];
      Include(hull, c);
      magnitude = std::max({magnitude, std::fabs(c.x), std::fabs(c.y)});
    }
    const double margin = magnitude * 1e-9;
    if (hull.minX > box.minX + margin && hull.maxX < box.maxX - margin &&
        hull.minY > box.minY + margin && hull.maxY < box.maxY - margin) {
      continue;
    }
    SpanSteps s;
    if (k - first < kKeptSteps) {
      if (!keptValid[k - first]) continue;
      s = kept[k - first];
    } else if (!StepsOfSpan(*this, kk, s)) {
      continue;
    }
    switch (degree) {
      case 2: IncludeSpanPoints<2>(*this, kk, s, box, margin); break;
      case 3: IncludeSpanPoints<3>(*this, kk, s, box, margin); break;
      default: IncludeSpanPoints<0>(*this, kk, s, box, margin); break;
    }
  }
  FinishScanBounds(box);
  return box;
}

namespace {

// How many flattening positions apart the screen points of span k may lie (1 = every
// point): as far as its chords may reach while staying within `toleranceMm` of the curve.
int ScreenStride(const Spline& spline, int k, const SpanSteps& s, double toleranceMm) {
  const int p = spline.degree;
  if (p < 1 || p > kPruneMaxDegree) return 1;
  const int widest = std::max(s.inner, 1);
  if (p == 1) return widest;  // straight: its ends alone
  const double bend = SpanBend(spline, k, s.u1 - s.u0);
  if (bend < 0.0) return 1;
  if (bend == 0.0) return widest;
  // Over a share h of the span the curve strays from its chord by at most h^2 / 8 times the
  // bend.
  const double longest = std::sqrt(8.0 * toleranceMm / bend);
  // The small factor keeps the bound safe against the rounding of the positions.
  const double positions = longest * s.PositionsPerSpan() * (1.0 - 1e-6);
  if (!(positions >= 1.0)) return 1;
  return positions >= widest ? widest : static_cast<int>(positions);
}

}  // namespace

void Spline::FlattenSpanForScreen(int k, double toleranceMm, std::vector<Point>& points) const {
  if (k < FirstSpan() || k > LastSpan()) return;
  SpanSteps s;
  if (!StepsOfSpan(*this, k, s)) return;
  const int stride = ScreenStride(*this, k, s, toleranceMm);
  auto point = [&](double c) { AppendUnlessRepeated(points, DeBoorPoint(s.Parameter(c), k)); };
  for (int i = 0; i < s.inner; i += stride) point(s.Position(i));
  point(s.n);
}

void Spline::AppendOutline(std::vector<Point>& points, const CurveStep& step) const {
  if (controlPoints.empty()) return;
  // The first point is this curve's own, so the repeat test never looks at other data.
  points.push_back(controlPoints.front());
  const long long last = LastSpan();
  const double tolerance = step.ToleranceMm();
  for (long long k = FirstSpan(); k <= last; ++k) {
    if (tolerance > 0.0) {
      FlattenSpanForScreen(static_cast<int>(k), tolerance, points);
    } else {
      FlattenSpan(static_cast<int>(k), true, points);
    }
  }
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

}  // namespace morvik
