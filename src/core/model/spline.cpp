// Spline evaluation and flattening.
#include "model/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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
template <int kFixed = 0>
double SpanBend(const Spline& spline, int k, double width) {
  const int p = kFixed > 0 ? kFixed : spline.degree;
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
  double firstX[kPruneMaxDegree];
  double firstY[kPruneMaxDegree];
  for (int j = 0; j < p; ++j) {
    const double f = p / (u[base + j + p + 1] - u[base + j + 1]);
    firstX[j] = f * (control[j + 1].x - control[j].x);
    firstY[j] = f * (control[j + 1].y - control[j].y);
  }
  double bend2 = 0.0;  // squared
  for (int j = 0; j + 1 < p; ++j) {
    const double f = (p - 1) / (u[base + j + p + 1] - u[base + j + 2]);
    const double dx = f * (firstX[j + 1] - firstX[j]);
    const double dy = f * (firstY[j + 1] - firstY[j]);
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
// more than kChordTolerance from the curve, the span is stepped evenly, finely enough; that
// part, which needs the curve's bend, is FinerStepsOfSpan.
bool CountedStepsOfSpan(const Spline& spline, int k, SpanSteps& s) {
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
  // The count rounded up, as std::ceil would, without its call: n * divisor - 1e-9 lies
  // within -1e-9 .. 100.
  const double count = n * s.divisor - 1e-9;
  s.inner = static_cast<int>(count);
  if (s.inner < count) ++s.inner;
  s.even = false;
  return true;
}

// Makes the counted steps `s` of span k even and finer where their chords could stray too
// far; the count of positions only ever grows.
template <int kFixed = 0>
void FinerStepsOfSpan(const Spline& spline, int k, SpanSteps& s) {
  const double bend = SpanBend<kFixed>(spline, k, s.u1 - s.u0);
  if (!(bend > 0.0)) return;
  // Over a share h of the span the curve strays from its chord by at most h^2 / 8 times the
  // bend.
  const double longest = std::sqrt(8.0 * kChordTolerance / bend);
  const double widest = std::min(1.0, 1.0 / (s.divisor * s.n));
  if (widest <= longest) return;
  const double spans = static_cast<double>(spline.LastSpan() - spline.FirstSpan() + 1);
  const double cap = std::min(kMaxSpanChords, std::max(1.0, std::floor(kChordBudget / spans)));
  const double needed = std::min(std::ceil(1.0 / longest), cap);
  if (needed > s.inner) {
    s.inner = static_cast<int>(needed);
    s.even = true;
  }
}

bool StepsOfSpan(const Spline& spline, int k, SpanSteps& s) {
  if (!CountedStepsOfSpan(spline, k, s)) return false;
  FinerStepsOfSpan(spline, k, s);
  return true;
}

// The span's curve in Bernstein form over s = (t - u0) / (u1 - u0) in [0, 1]: control point
// j is the blossom at j times u1 and p - j times u0. False when the knots the span reads are
// not a valid, increasing window: de Boor then clamps and the curve is no polynomial. These
// points only decide which stepped points cannot widen a box, with a margin far above their
// rounding, so the ratios may come from reciprocals.
template <int kFixed>
bool BezierOfSpan(const Point* control, const double* u, int k, int p, Point* out) {
  if constexpr (kFixed > 0) p = kFixed;
  const int base = k - p + 1;
#pragma GCC unroll 9
  for (int i = base + 1; i < base + 2 * p; ++i) {
    if (!(u[i] <= u[i + 1])) return false;
  }
  const double u0 = u[k + 1];
  const double u1 = u[k + 2];
  // A ratio's divisor depends on the step and the point, not on the blossom. Each spans the
  // span's own knots, so none is zero.
  double alpha0[kPruneMaxDegree + 1][kPruneMaxDegree + 1];
  double alpha1[kPruneMaxDegree + 1][kPruneMaxDegree + 1];
#pragma GCC unroll 9
  for (int r = 1; r <= p; ++r) {
#pragma GCC unroll 9
    for (int c = r; c <= p; ++c) {
      const int i = base + c;
      const double inverse = 1.0 / (u[i + p - r + 1] - u[i]);
      alpha0[r][c] = (u0 - u[i]) * inverse;
      alpha1[r][c] = (u1 - u[i]) * inverse;
    }
  }
  // Point j takes u1 in its first j steps and u0 in the rest, so the points share their
  // steps at u1: `atU1` holds the points after the steps at u1 so far, and each point
  // branches off from it.
  double atU1X[kPruneMaxDegree + 1];
  double atU1Y[kPruneMaxDegree + 1];
#pragma GCC unroll 9
  for (int c = 0; c <= p; ++c) {
    atU1X[c] = control[base + c].x;
    atU1Y[c] = control[base + c].y;
  }
#pragma GCC unroll 9
  for (int j = 0; j <= p; ++j) {
    double dx[kPruneMaxDegree + 1];
    double dy[kPruneMaxDegree + 1];
#pragma GCC unroll 9
    for (int c = 0; c <= p; ++c) {
      dx[c] = atU1X[c];
      dy[c] = atU1Y[c];
    }
#pragma GCC unroll 9
    for (int r = j + 1; r <= p; ++r) {
#pragma GCC unroll 9
      for (int c = p; c >= r; --c) {
        const double alpha = alpha0[r][c];
        dx[c] = (1.0 - alpha) * dx[c - 1] + alpha * dx[c];
        dy[c] = (1.0 - alpha) * dy[c - 1] + alpha * dy[c];
      }
    }
    out[j] = Point{dx[p], dy[p]};
    if (j == p) break;
#pragma GCC unroll 9
    for (int c = p; c >= j + 1; --c) {
      const double alpha = alpha1[j + 1][c];
      atU1X[c] = (1.0 - alpha) * atU1X[c - 1] + alpha * atU1X[c];
      atU1Y[c] = (1.0 - alpha) * atU1Y[c - 1] + alpha * atU1Y[c];
    }
  }
  return true;
}

// Splits a Bernstein curve at f into its two halves (de Casteljau). With the degree known at
// compile time the loops unroll.
template <int kFixed>
void SplitBezier(const Point* in, int p, double f, Point* left, Point* right) {
  if constexpr (kFixed > 0) p = kFixed;
  // `in` may be `left`'s storage: it is read in full first.
  double wx[kPruneMaxDegree + 1];
  double wy[kPruneMaxDegree + 1];
#pragma GCC unroll 9
  for (int j = 0; j <= p; ++j) {
    wx[j] = in[j].x;
    wy[j] = in[j].y;
  }
  left[0] = Point{wx[0], wy[0]};
  right[p] = Point{wx[p], wy[p]};
#pragma GCC unroll 9
  for (int r = 1; r <= p; ++r) {
#pragma GCC unroll 9
    for (int j = 0; j <= p - r; ++j) {
      wx[j] = (1.0 - f) * wx[j] + f * wx[j + 1];
      wy[j] = (1.0 - f) * wy[j] + f * wy[j + 1];
    }
    left[r] = Point{wx[0], wy[0]};
    right[p - r] = Point{wx[p - r], wy[p - r]};
  }
}

template <int kCount = 0>
[[gnu::always_inline]] inline bool StrictlyInside(const Point* points, int count, const Bounds& box,
                                                  double margin) {
  if constexpr (kCount > 0) count = kCount;
  const double minX = box.minX + margin;
  const double maxX = box.maxX - margin;
  const double minY = box.minY + margin;
  const double maxY = box.maxY - margin;
  // One branch at the end: which point reaches out is a toss-up the processor cannot
  // predict.
  bool inside = true;
  for (int j = 0; j < count; ++j) {
    const Point& c = points[j];
    inside &= (c.x > minX) & (c.x < maxX) & (c.y > minY) & (c.y < maxY);
  }
  return inside;
}

// The place of a span's end among its stepped points: after every inner position.
constexpr int kSpanEnd = std::numeric_limits<int>::max();

// The estimates of the bounds come from a span's Bernstein form at its points' parameters.
// Where a knot the span reads is this many times as large as the span is wide, rounding the
// parameters moves the points too far for them, and the spline is stepped in full.
constexpr double kMostKnotRatio = 1e4;
// Control points beyond this size could overflow the estimates' arithmetic.
constexpr double kLargestEstimated = 1e290;
// Pieces of a span with this many points or fewer are estimated point by point.
constexpr int kLeafPoints = 16;

// Estimates of stepped points, keeping those that may still be extreme. Each estimate lies
// within a rounding far below `margin` of its point (as computed by de Boor), so a point whose
// estimate lies two margins inside the box of the estimates can neither widen the box nor tie
// with its edge, and a hull three margins inside holds no point that can. The points kept are
// computed exactly at the end; a drawing whose points tie in such numbers that they cannot be
// kept (a straight run along an axis) is stepped in full instead.
class NearEdges {
 public:
  explicit NearEdges(double margin) : margin_(margin) {}

  // Widens the box by a point that is part of the result anyway.
  void Widen(Point p) { Include(box_, p); }
  [[gnu::always_inline]] void Add(int span, int sample, Point estimate) {
    // As Include, without a branch for each side.
    box_.minX = std::min(box_.minX, estimate.x);
    box_.maxX = std::max(box_.maxX, estimate.x);
    box_.minY = std::min(box_.minY, estimate.y);
    box_.maxY = std::max(box_.maxY, estimate.y);
    if (!Near(estimate.x, estimate.y)) return;
    if (count_ == kRoom && !Compact()) {
      overflow_ = true;
      return;
    }
    near_[count_++] = Entry{span, sample, estimate.x, estimate.y};
  }
  template <int kCount = 0>
  bool Inside(const Point* hull, int count) const {
    return StrictlyInside<kCount>(hull, count, box_, 3 * margin_);
  }
  bool Overflow() const { return overflow_; }
  // Visits the points still near an edge once each, in the order of the stepping.
  template <typename F>
  void VisitInOrder(F&& visit) {
    Compact();
    // A handful of points: sorting them by insertion costs least.
    for (int i = 1; i < count_; ++i) {
      const Entry e = near_[i];
      int j = i;
      for (; j > 0 && Before(e, near_[j - 1]); --j) near_[j] = near_[j - 1];
      near_[j] = e;
    }
    for (int i = 0; i < count_; ++i) {
      const Entry& e = near_[i];
      if (i > 0 && e.span == near_[i - 1].span && e.sample == near_[i - 1].sample) continue;
      visit(e.span, e.sample);
    }
  }

 private:
  static constexpr int kRoom = 64;
  // No member initialisers: the array is filled before it is read, and zeroing it on every
  // call would cost more than the estimates.
  struct Entry {
    int span;
    int sample;
    double x;
    double y;
  };
  static bool Before(const Entry& a, const Entry& b) {
    return a.span != b.span ? a.span < b.span : a.sample < b.sample;
  }
  bool Near(double x, double y) const {
    const double m = 2 * margin_;
    return (x >= box_.maxX - m) | (x <= box_.minX + m) | (y >= box_.maxY - m) |
           (y <= box_.minY + m);
  }
  // Drops the points that the box has left behind; false when that frees no room.
  bool Compact() {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
      // Copied either way, kept or overwritten: no branch to mispredict.
      near_[kept] = near_[i];
      kept += Near(near_[i].x, near_[i].y) ? 1 : 0;
    }
    count_ = kept;
    return count_ < kRoom;
  }

  double margin_;
  Bounds box_ = kEmptyScanBounds;
  int count_ = 0;
  bool overflow_ = false;
  Entry near_[kRoom];
};

// True when no knot that span k reads is so large against the span's width that the
// estimates could miss their points.
bool KnotsFitEstimates(const double* u, int k, int p) {
  const double width = u[k + 2] - u[k + 1];
  const double most = kMostKnotRatio * width;
  for (int i = k - p + 2; i <= k + p + 1; ++i) {
    if (!(std::fabs(u[i]) <= most)) return false;
  }
  return true;
}

// The span's Bernstein points as the coefficients of powers of the fraction, for estimating
// single points by Horner's rule. Their rounding stays far below the margin even at degree
// kPruneMaxDegree: they are at most 3^p times the control points' magnitude.
template <int kFixed>
void PowerForm(const Point* bezier, int p, double* powerX, double* powerY) {
  if constexpr (kFixed > 0) p = kFixed;
#pragma GCC unroll 9
  for (int j = 0; j <= p; ++j) {
    powerX[j] = bezier[j].x;
    powerY[j] = bezier[j].y;
  }
#pragma GCC unroll 9
  for (int j = 1; j <= p; ++j) {
#pragma GCC unroll 9
    for (int i = p; i >= j; --i) {
      powerX[i] -= powerX[i - 1];
      powerY[i] -= powerY[i - 1];
    }
  }
  double binomial = 1;
#pragma GCC unroll 9
  for (int j = 1; j <= p; ++j) {
    binomial = binomial * (p - j + 1) / j;
    powerX[j] *= binomial;
    powerY[j] *= binomial;
  }
}

// Storage for Bernstein points that is filled before it is read (Point zeroes itself).
struct BezierPoints {
  alignas(Point) unsigned char storage[sizeof(Point) * (kPruneMaxDegree + 1)];
  Point* points() { return reinterpret_cast<Point*>(storage); }
};

// Estimates the stepped points `s` of span k, whose Bernstein points are `bezier`, wherever
// they may lie near the edges of the box so far: halving the span while a half's hull
// reaches near them, point by point in the pieces that are left. The points are taken at
// the fractions of the span their positions make; their parameters' rounding moves them by
// less than the knots' ratio allows (KnotsFitEstimates).
template <int kFixed>
void EstimateSpanPoints(const Point* bezier, int p, int k, const SpanSteps& s, NearEdges& near) {
  if constexpr (kFixed > 0) p = kFixed;
  constexpr int kPoints = kFixed > 0 ? kFixed + 1 : 0;
  const int end = s.inner;  // the span's end comes after its inner positions
  const double unit = s.even ? 1.0 / s.inner : 1.0 / (s.divisor * s.n);
  const auto fraction = [&](int i) { return i < end ? i * unit : 1.0; };
  double powerX[kPruneMaxDegree + 1];
  double powerY[kPruneMaxDegree + 1];
  PowerForm<kFixed>(bezier, p, powerX, powerY);
  const auto estimate = [&](double f) {
    double x = powerX[p];
    double y = powerY[p];
#pragma GCC unroll 9
    for (int j = p - 1; j >= 0; --j) {
      x = x * f + powerX[j];
      y = y * f + powerY[j];
    }
    return Point{x, y};
  };
  struct Piece {
    int first, last;
    double from, to;
    BezierPoints hull;
  };
  // Depth-first; halving even kMaxSpanChords points needs fewer than 18 levels, each
  // holding one piece.
  Piece stack[2 * 16];
  int top = 0;
  stack[top].first = 0;
  stack[top].last = end;
  stack[top].from = 0.0;
  stack[top].to = 1.0;
  std::memcpy(stack[top].hull.storage, bezier, sizeof(Point) * static_cast<std::size_t>(p + 1));
  ++top;
  while (top > 0) {
    Piece& piece = stack[--top];
    if (near.Inside<kPoints>(piece.hull.points(), p + 1)) continue;
    if (piece.last - piece.first <= kLeafPoints || top + 2 > static_cast<int>(std::size(stack))) {
      for (int i = piece.first + 1; i < piece.last; ++i) near.Add(k, i, estimate(fraction(i)));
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
    left.last = middle;
    left.to = at;
    SplitBezier<kFixed>(left.hull.points(), p, std::clamp(f, 0.0, 1.0), left.hull.points(),
                        right.hull.points());
    // The halves meet at the curve's point there, the middle point's estimate.
    near.Add(k, middle, right.hull.points()[0]);
  }
}

// The box of the spline's stepped points from the estimates, or false where they cannot be
// trusted (sizes or knots beyond their reach) or too many points tie at an edge.
template <int kFixed>
bool EstimatedBounds(const Spline& spline, double magnitude, Bounds& box) {
  const int p = kFixed > 0 ? kFixed : spline.degree;
  constexpr int kPoints = kFixed > 0 ? kFixed + 1 : 0;
  const Point* control = spline.controlPoints.data();
  const double* u = spline.knots.data();
  const long long first = spline.FirstSpan();
  const long long last = spline.LastSpan();
  NearEdges near(magnitude * 1e-9);
  near.Widen(spline.controlPoints.front());
  // The steps of the first spans are kept for the points computed at the end; later spans
  // find theirs again.
  constexpr long long kKept = 16;
  SpanSteps keptSteps[kKept];
  bool haveSteps[kKept] = {};
  bool done[kKept] = {};
  // False where the estimates cannot be trusted or too many points tie.
  const auto estimate = [&](long long k) {
    SpanSteps s;
    const int kk = static_cast<int>(k);
    // A span's points are convex combinations of its degree + 1 control points: when the
    // box already holds those well inside, the span cannot widen it.
    if (!CountedStepsOfSpan(spline, kk, s) || near.Inside<kPoints>(control + (kk - p + 1), p + 1))
      return true;
    BezierPoints storage;
    Point* bezier = storage.points();
    if (!KnotsFitEstimates(u, kk, p) || !BezierOfSpan<kFixed>(control, u, kk, p, bezier)) {
      return false;
    }
    for (int j = 0; j <= p; ++j) {
      if (!(std::fabs(bezier[j].x) <= kLargestEstimated &&
            std::fabs(bezier[j].y) <= kLargestEstimated))
        return false;
    }
    if (s.inner >= 1) near.Add(kk, 0, bezier[0]);
    near.Add(kk, kSpanEnd, bezier[p]);
    if (near.Inside<kPoints>(bezier, p + 1)) return true;
    FinerStepsOfSpan<kFixed>(spline, kk, s);
    if (k - first < kKept) {
      keptSteps[k - first] = s;
      haveSteps[k - first] = true;
    }
    EstimateSpanPoints<kFixed>(bezier, p, kk, s, near);
    return !near.Overflow();
  };
  // The spans where the control points lie furthest out go first: the curve comes nearest
  // to them there, so the box soon holds most of the other spans' control points.
  int extreme[4] = {0, 0, 0, 0};
  Bounds controlBox{control[0].x, control[0].y, control[0].x, control[0].y};
  const int controls = static_cast<int>(spline.controlPoints.size());
  for (int j = 1; j < controls; ++j) {
    // Selections rather than branches: which point lies furthest out is a toss-up.
    const Point& c = control[j];
    extreme[0] = c.x < controlBox.minX ? j : extreme[0];
    extreme[1] = c.x > controlBox.maxX ? j : extreme[1];
    extreme[2] = c.y < controlBox.minY ? j : extreme[2];
    extreme[3] = c.y > controlBox.maxY ? j : extreme[3];
    controlBox.minX = std::min(controlBox.minX, c.x);
    controlBox.maxX = std::max(controlBox.maxX, c.x);
    controlBox.minY = std::min(controlBox.minY, c.y);
    controlBox.maxY = std::max(controlBox.maxY, c.y);
  }
  for (const int j : extreme) {
    if (last < first) break;
    // Control point j weighs most in the middle of the spans it takes part in.
    const long long k = std::clamp<long long>(j - 1 + p / 2, first, last);
    if (k - first >= kKept || done[k - first]) continue;
    done[k - first] = true;
    if (!estimate(k)) return false;
  }
  for (long long k = first; k <= last; ++k) {
    if (k - first < kKept && done[k - first]) continue;
    if (!estimate(k)) return false;
  }
  box = kEmptyScanBounds;
  Include(box, spline.controlPoints.front());
  long long stepsOf = first - 1;
  SpanSteps s;
  near.VisitInOrder([&](int k, int sample) {
    if (k != stepsOf) {
      stepsOf = k;
      if (k - first < kKept && haveSteps[k - first]) {
        s = keptSteps[k - first];
      } else {
        StepsOfSpan(spline, k, s);
      }
    }
    Include(box, spline.DeBoorPoint(s.Parameter(sample == kSpanEnd ? s.n : s.Position(sample)), k));
  });
  FinishScanBounds(box);
  return true;
}

}  // namespace

Bounds Spline::ComputeBounds() const {
  // The same points as the flattening, without building it: every point is estimated where
  // it may lie near the box's edges (the ends of the spans first, then the spans that may
  // still reach beyond them), and only the points that come out near an edge are computed,
  // by the same de Boor steps as the flattening, in its order. So the box is the box of the
  // flattened points, bit for bit. A spline without control points has no point at all: an
  // all-zero box, which the extents leave out, rather than the scan's start values.
  if (controlPoints.empty()) return Bounds{};
  double magnitude = 0;
  bool estimable = degree >= 1 && degree <= kPruneMaxDegree;
  for (const Point& c : controlPoints) {
    const double x = std::fabs(c.x);
    const double y = std::fabs(c.y);
    if (!(x <= kLargestEstimated && y <= kLargestEstimated)) estimable = false;
    magnitude = std::max({magnitude, x, y});
  }
  Bounds box;
  if (estimable) {
    // Each degree gets code of its own, so that the small loops unroll.
    switch (degree) {
      case 1: estimable = EstimatedBounds<1>(*this, magnitude, box); break;
      case 2: estimable = EstimatedBounds<2>(*this, magnitude, box); break;
      case 3: estimable = EstimatedBounds<3>(*this, magnitude, box); break;
      case 4: estimable = EstimatedBounds<4>(*this, magnitude, box); break;
      case 5: estimable = EstimatedBounds<5>(*this, magnitude, box); break;
      case 6: estimable = EstimatedBounds<6>(*this, magnitude, box); break;
      case 7: estimable = EstimatedBounds<7>(*this, magnitude, box); break;
      default: estimable = EstimatedBounds<kPruneMaxDegree>(*this, magnitude, box); break;
    }
  }
  if (estimable) return box;
  std::vector<Point> points;
  AppendOutline(points, CurveStep::OneDegree());
  return BoundsOfPoints(points);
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
