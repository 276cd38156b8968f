// The level of detail of curves drawn on screen: small curves get fewer chords, but every
// chord stays within the screen's tolerance (a fraction of a pixel) of the true curve, and
// curves that are large on screen keep the drawing step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/arc.h"
#include "model/circle.h"
#include "model/cut_object_list.h"
#include "model/ellipse.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {
namespace {

// Four pixels a millimetre.
constexpr double kZoom = 0.004;
constexpr double kPixel = 1.0 / (kZoom * 1000.0);
// Chords on screen stay within half a pixel of their curves at most; the drawing keeps
// them closer still.
static_assert(kScreenChordTolerance > 0 && kScreenChordTolerance <= 0.5);
// The tolerance, with room for the rounding of the comparisons only.
constexpr double kTolerance = kScreenChordTolerance * kPixel * (1.0 + 1e-9);

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double f = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  f = std::clamp(f, 0.0, 1.0);
  return std::hypot(p.x - (a.x + f * dx), p.y - (a.y + f * dy));
}

double DistanceToPolyline(Point p, const std::vector<Point>& points) {
  if (points.size() == 1) return std::hypot(p.x - points[0].x, p.y - points[0].y);
  double best = INFINITY;
  for (std::size_t i = 1; i < points.size(); ++i) {
    best = std::min(best, DistanceToSegment(p, points[i - 1], points[i]));
  }
  return best;
}

// How far the chords of `outline` and the densely sampled curve `dense` get from each other:
// every chord is looked at along its length, every sample of the curve against all chords.
double Stray(const std::vector<Point>& outline, const std::vector<Point>& dense) {
  double worst = 0;
  for (std::size_t i = 1; i < outline.size(); ++i) {
    for (int j = 0; j <= 16; ++j) {
      const double f = j / 16.0;
      const Point p{outline[i - 1].x + f * (outline[i].x - outline[i - 1].x),
                    outline[i - 1].y + f * (outline[i].y - outline[i - 1].y)};
      worst = std::max(worst, DistanceToPolyline(p, dense));
    }
  }
  for (const Point& p : dense) worst = std::max(worst, DistanceToPolyline(p, outline));
  return worst;
}

std::vector<Point> ScreenOutline(const CutObject& object, double zoom = kZoom) {
  std::vector<Point> points;
  object.AppendOutline(points, CurveStep::ForScreen(zoom));
  return points;
}

std::vector<Point> DrawingOutline(const CutObject& object, double zoom = kZoom) {
  std::vector<Point> points;
  object.AppendOutline(points, CurveStep::ForZoom(zoom));
  return points;
}

// The arc of a circle from `from` through `sweep` degrees, finely sampled.
std::vector<Point> DenseArc(Point centre, double radius, double from, double sweep) {
  std::vector<Point> points;
  const int n = 4000;
  for (int i = 0; i <= n; ++i) points.push_back(CirclePoint(centre, radius, from + sweep * i / n));
  return points;
}

TEST(ScreenDetail, SmallCirclesGetFewerChordsCloseToTheCurve) {
  const double radii[] = {0.2, 1, 3, 6, 10, 25, 40, 200, 1000, 3000, -10};  // pixels
  for (const double pixels : radii) {
    SCOPED_TRACE(pixels);
    Circle circle;
    circle.centre = {12.5, -7.25};
    circle.radius = pixels * kPixel;
    const std::vector<Point> outline = ScreenOutline(circle);
    EXPECT_NEAR(outline.front().x, outline.back().x, 1e-12);
    EXPECT_NEAR(outline.front().y, outline.back().y, 1e-12);
    const std::size_t chords = outline.size() - 1;
    const std::size_t drawingChords = DrawingOutline(circle).size() - 1;
    // Never coarser than 45 degrees, never finer than the drawing step of 2 degrees; where
    // that step is the coarser one, it stays.
    EXPECT_GE(chords, 8u);
    EXPECT_LE(chords, drawingChords);
    const double r = std::fabs(pixels);
    if (chords == drawingChords) {
      EXPECT_GT(r * (1 - std::cos(kPi / 180)), 0.9 * kScreenChordTolerance);
      continue;
    }
    EXPECT_LE(Stray(outline, DenseArc(circle.centre, circle.radius, 0, 360)), kTolerance);
    if (chords > 8) {
      // No more chords than needed: with one fewer, they would stray beyond the tolerance.
      EXPECT_GT(r * (1 - std::cos(kPi / static_cast<double>(chords - 1))), kScreenChordTolerance);
    }
    if (r <= 3) {
      EXPECT_EQ(chords, 8u);
    } else if (r <= 10) {
      EXPECT_LE(chords, 16u);
    }
  }
}

// The same points but for rounding far below a pixel: the screen's points are turned from
// one to the next rather than each computed from its angle.
void ExpectSamePoints(const std::vector<Point>& a, const std::vector<Point>& b, double pixel) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_LT(std::hypot(a[i].x - b[i].x, a[i].y - b[i].y), 1e-6 * pixel) << i;
  }
}

TEST(ScreenDetail, LargeCirclesKeepTheDrawingStep) {
  Circle circle;
  circle.centre = {3, 1};
  // 10,000 pixels across a radius: two degrees a chord, as before.
  circle.radius = 10000 * kPixel;
  ExpectSamePoints(ScreenOutline(circle), DrawingOutline(circle), kPixel);
  EXPECT_EQ(ScreenOutline(circle).size(), 181u);
  // Far larger, the drawing step's own formula: thousands of chords, and the turning
  // stays on the circle all the way round.
  circle.radius = 50;
  ExpectSamePoints(ScreenOutline(circle, 1000.0), DrawingOutline(circle, 1000.0), 1e-6);
  EXPECT_GT(ScreenOutline(circle, 1000.0).size(), 1000u);
}

TEST(ScreenDetail, ArcsEllipsesAndBulgesStayCloseToTheCurve) {
  Arc arc;
  arc.centre = {3, 4};
  arc.radius = 20 * kPixel;
  arc.startAngle = 30;
  arc.endAngle = 300;
  const std::vector<Point> arcOutline = ScreenOutline(arc);
  EXPECT_LE(Stray(arcOutline, DenseArc(arc.centre, arc.radius, 30, 270)), kTolerance);
  EXPECT_LT(arcOutline.size(), DrawingOutline(arc).size() / 3);
  EXPECT_EQ(arcOutline.front(), CirclePoint(arc.centre, arc.radius, 30));
  EXPECT_EQ(arcOutline.back(), CirclePoint(arc.centre, arc.radius, 300));

  struct EllipseCase {
    double major;  // pixels
    double ratio;
    double start, end;
  };
  const EllipseCase ellipses[] = {
      {30, 0.2, 0, 2 * kPi}, {30, 1.0, 0.5, 2.5}, {6, 0.5, 0, 2 * kPi}, {400, 0.1, 1, 5}};
  for (const EllipseCase& c : ellipses) {
    SCOPED_TRACE(c.major);
    Ellipse e;
    e.centre = {-5, 8};
    e.majorAxis = {c.major * kPixel * std::cos(0.7), c.major * kPixel * std::sin(0.7)};
    e.axisRatio = c.ratio;
    e.startParam = c.start;
    e.endParam = c.end;
    // The true curve, densely: the ellipse's own points at fine parameter steps.
    std::vector<Point> reference;
    const double sweep = c.end - c.start;
    for (int i = 0; i <= 4000; ++i) reference.push_back(e.PointAt(c.start + sweep * i / 4000));
    const std::vector<Point> outline = ScreenOutline(e);
    EXPECT_LE(Stray(outline, reference), kTolerance);
    EXPECT_LT(outline.size(), DrawingOutline(e).size());
  }

  Polyline p;
  p.polylineFlags = 1;
  const double s = 12 * kPixel;
  p.vertices = {{0, 0, 1}, {s, 0, 0}, {s, s, -0.3}, {0, s, 0.05}};
  const std::vector<Point> outline = ScreenOutline(p);
  EXPECT_LT(outline.size(), DrawingOutline(p).size());
  // The vertices stay exact; each bulge arc stays within half a pixel.
  for (const Vertex& v : p.vertices) {
    EXPECT_NE(std::find(outline.begin(), outline.end(), Point{v.x, v.y}), outline.end());
  }
  std::vector<Point> reference;
  for (std::size_t i = 0; i < p.vertices.size(); ++i) {
    const Point a{p.vertices[i].x, p.vertices[i].y};
    const Vertex& next = p.vertices[(i + 1) % p.vertices.size()];
    const Point b{next.x, next.y};
    BulgeArc bulge;
    if (BulgeArcOf(a, b, p.vertices[i].bulge, bulge)) {
      const std::vector<Point> dense =
          DenseArc(bulge.centre, bulge.radius, bulge.startDegrees, bulge.sweepDegrees);
      reference.insert(reference.end(), dense.begin(), dense.end());
    } else {
      reference.push_back(a);
      reference.push_back(b);
    }
  }
  EXPECT_LE(Stray(outline, reference), kTolerance);
}

// Whether `part` is `whole` with points left out, in the same order.
bool IsSubsequence(const std::vector<Point>& part, const std::vector<Point>& whole) {
  std::size_t j = 0;
  for (const Point& p : part) {
    while (j < whole.size() && !(whole[j] == p)) ++j;
    if (j == whole.size()) return false;
    ++j;
  }
  return true;
}

// The spline's curve, densely, span by span.
std::vector<Point> DenseSpline(const Spline& s) {
  std::vector<Point> points{s.controlPoints.front()};
  for (long long k = s.FirstSpan(); k <= s.LastSpan(); ++k) {
    const double u0 = s.knots[static_cast<std::size_t>(k + 1)];
    const double u1 = s.knots[static_cast<std::size_t>(k + 2)];
    if (!(u1 > u0)) continue;
    for (int i = 0; i <= 2000; ++i)
      points.push_back(s.DeBoorPoint(u0 + (u1 - u0) * i / 2000, static_cast<int>(k)));
  }
  return points;
}

Spline CubicSpline(double scale) {
  Spline s;
  s.degree = 3;
  // Knots up to 60: every span is flattened into up to 60 points.
  s.knots = {0, 0, 0, 0, 20, 35, 60, 60, 60, 60};
  for (const Point& c :
       {Point{0, 0}, Point{1, 2}, Point{3, 2}, Point{4, 0}, Point{6, -1}, Point{8, 1}}) {
    s.controlPoints.push_back({c.x * scale, c.y * scale});
  }
  return s;
}

TEST(ScreenDetail, SplinesLeaveOutPointsTheirChordsDoNotNeed) {
  // About 30 pixels long on screen: a handful of points a span instead of up to 60.
  const Spline small = CubicSpline(4 * kPixel);
  const std::vector<Point> all = DrawingOutline(small);
  const std::vector<Point> outline = ScreenOutline(small);
  EXPECT_LT(outline.size() * 4, all.size());
  EXPECT_TRUE(IsSubsequence(outline, all));
  EXPECT_EQ(outline.front(), all.front());
  EXPECT_EQ(outline.back(), all.back());
  EXPECT_LE(Stray(outline, DenseSpline(small)), kTolerance);

  // Degree 2 on uneven knots, a few pixels and a few hundred pixels long.
  for (const double scale : {2.0, 60.0}) {
    SCOPED_TRACE(scale);
    Spline quadratic;
    quadratic.degree = 2;
    quadratic.knots = {0, 0, 0, 3, 3.5, 9, 9, 9};
    for (const Point& c : {Point{0, 0}, Point{2, 3}, Point{3, -1}, Point{5, 0}, Point{5, 4}}) {
      quadratic.controlPoints.push_back({c.x * scale * kPixel, c.y * scale * kPixel});
    }
    const std::vector<Point> few = ScreenOutline(quadratic);
    EXPECT_TRUE(IsSubsequence(few, DrawingOutline(quadratic)));
    EXPECT_LE(Stray(few, DenseSpline(quadratic)), kTolerance);
  }

  // Thousands of pixels long: the cut's flattening, finer than a quarter of a plotter step,
  // is finer than the screen needs too.
  const Spline large = CubicSpline(1000 * kPixel);
  const std::vector<Point> screen = ScreenOutline(large);
  EXPECT_TRUE(IsSubsequence(screen, DrawingOutline(large)));
  EXPECT_LE(Stray(screen, DenseSpline(large)), kTolerance);

  // A degree 1 spline is straight between its control points: their ends are enough.
  Spline polygon;
  polygon.degree = 1;
  polygon.controlPoints = {{0, 0}, {10, 0}, {10, 10}};
  polygon.knots = {0, 0, 50, 100, 100};
  const std::vector<Point> corners = ScreenOutline(polygon);
  ASSERT_EQ(corners.size(), 3u);
  EXPECT_EQ(corners[2], DrawingOutline(polygon).back());

  // Knots out of order inside a span's window: de Boor clamps there and the span is no
  // polynomial, so no bound holds and every point is kept.
  Spline odd = CubicSpline(4 * kPixel);
  odd.knots = {0, 0, 0, 30, 20, 35, 60, 60, 60, 60};
  EXPECT_EQ(ScreenOutline(odd), DrawingOutline(odd));
}

TEST(ScreenDetail, ObjectsWithArrowHeadsKeepTheDrawingStep) {
  // The arrow head points back along the last chord: a coarse chord would turn it.
  DrawContext context(DrawingMapping({0, 0}, {100, 100}));
  context.zoom = 0.001;  // 50 pixels radius
  Circle circle;
  circle.centre = {50, 50};
  circle.radius = 50;
  struct Counting : Canvas {
    void SelectPen(PenStyle, Rgb) override {}
    void DrawSegments(const DeviceSegment*, std::size_t n) override { segments += n; }
    void RestorePen() override {}
    std::size_t segments = 0;
  };
  Counting plain;
  circle.Draw(plain, context);
  EXPECT_LT(plain.segments, 60u);
  context.arrows = true;
  Counting arrows;
  circle.Draw(arrows, context);
  EXPECT_EQ(arrows.segments, 180u + 2u);
}

}  // namespace
}  // namespace morvik
