// Geometry of the cut objects: bounds, selection tests, spline flattening, active state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "../support/every_kind.h"
#include "model/cut_object_list.h"

namespace morvik {
namespace {

TEST(CutObject, LineBoundsAndHits) {
  Line line;
  line.start = {0, 0};
  line.end = {10, 5};
  line.RecalcBounds();
  EXPECT_EQ(line.bounds, (Bounds{0, 0, 10, 5}));
  double d = -1;
  EXPECT_TRUE(line.HitTest(5, 2.5, &d, 0.1, 0.1));
  EXPECT_EQ(d, 0.0);
  // On the line's extension, but outside its box.
  EXPECT_FALSE(line.HitTest(20, 10, &d, 0.1, 0.1));
  EXPECT_FALSE(line.HitTest(5, 3.5, nullptr, 0.1, 0.1));

  Line point;  // zero length: distance to the start point
  point.start = point.end = {1, 1};
  point.RecalcBounds();
  EXPECT_TRUE(point.HitTest(1.05, 1.0, &d, 0.1, 0.1));
  EXPECT_NEAR(d, 0.05, 1e-12);
}

TEST(CutObject, CircleBoundsAreExact) {
  Circle circle;
  circle.radius = 10;
  circle.RecalcBounds();
  EXPECT_EQ(circle.bounds, (Bounds{-10, -10, 10, 10}));
  double d;
  EXPECT_TRUE(circle.HitTest(0, 9.95, &d, 0.1, 0.1));
  EXPECT_NEAR(d, 0.05, 1e-12);
  EXPECT_FALSE(circle.HitTest(0, 0, &d, 0.1, 0.1));  // the centre is far from the outline
}

TEST(CutObject, ArcHitsUseTheWholeCircleWithinTheBounds) {
  Arc arc;  // the upper half
  arc.radius = 10;
  arc.startAngle = 0;
  arc.endAngle = 180;
  arc.RecalcBounds();
  EXPECT_NEAR(arc.bounds.minY, 0, 1e-12);
  EXPECT_EQ(arc.bounds.maxY, 10);
  // (10, -0.05) lies on the missing half, but inside the widened bounds: a hit.
  EXPECT_TRUE(arc.HitTest(std::sqrt(100 - 0.0025), -0.05, nullptr, 0.1, 0.1));
  EXPECT_FALSE(arc.HitTest(0, -10, nullptr, 0.1, 0.1));
}

TEST(CutObject, ArcAnglesAreNormalised) {
  Arc a;
  a.radius = 1;
  a.startAngle = 270;
  a.endAngle = 90;  // through 0 degrees
  a.RecalcBounds();
  EXPECT_EQ(a.bounds.maxX, 1.0);
  EXPECT_NEAR(a.bounds.minX, 0.0, 1e-12);
  Arc b = a;
  b.startAngle = -90 - 720;
  b.endAngle = 90 + 3600;
  b.RecalcBounds();
  EXPECT_NEAR(b.bounds.minX, a.bounds.minX, 1e-9);
  EXPECT_NEAR(b.bounds.maxY, a.bounds.maxY, 1e-9);
}

TEST(CutObject, PolylineBulgesAndClosingSegment) {
  Polyline p;
  p.vertices = {{0, 0, 1}, {10, 0, 0}};  // a half circle below the chord, radius 5
  p.RecalcBounds();
  EXPECT_NEAR(p.bounds.minY, -5, 1e-12);
  EXPECT_NEAR(p.bounds.maxY, 0, 1e-12);
  double d;
  EXPECT_TRUE(p.HitTest(5, -5, &d, 0.1, 0.1));
  EXPECT_NEAR(d, 0, 1e-9);

  // The last vertex's bulge closes the polyline only when it is closed.
  Polyline open;
  open.vertices = {{0, 0, 0}, {10, 0, 1}};
  open.RecalcBounds();
  EXPECT_EQ(open.bounds, (Bounds{0, 0, 10, 0}));
  open.polylineFlags = 1;
  open.RecalcBounds();
  EXPECT_NEAR(open.bounds.maxY, 5, 1e-12);

  Polyline single;  // one closed vertex: a point, not a crash
  single.polylineFlags = 1;
  single.vertices = {{3, 4, 0.5}};
  single.RecalcBounds();
  EXPECT_EQ(single.bounds, (Bounds{3, 4, 3, 4}));
}

TEST(CutObject, EllipseBoundsFollowItsAxes) {
  Ellipse e;
  e.centre = {10, 20};
  e.majorAxis = {0, 8};  // major axis vertical
  e.axisRatio = 0.5;
  e.startParam = 0;
  e.endParam = 2 * kPi;
  e.RecalcBounds();
  EXPECT_NEAR(e.bounds.minX, 6, 1e-9);
  EXPECT_NEAR(e.bounds.maxX, 14, 1e-9);
  EXPECT_NEAR(e.bounds.minY, 12, 1e-9);
  EXPECT_NEAR(e.bounds.maxY, 28, 1e-9);
  EXPECT_TRUE(e.HitTest(14, 20, nullptr, 0.01, 0.01));
}

TEST(CutObject, SplineFlatteningStartsAtTheFirstControlPoint) {
  Spline s;
  s.degree = 1;  // a polygon through its control points
  s.controlPoints = {{0, 0}, {10, 0}, {10, 10}};
  s.knots = {0, 0, 1, 2, 2};
  std::vector<Point> points;
  s.AppendOutline(points, CurveStep::OneDegree());
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front(), (Point{0, 0}));
  EXPECT_NEAR(points.back().x, 10, 1e-12);
  EXPECT_NEAR(points.back().y, 10, 1e-12);
  // Knot values below 10 step by tenths up to the end knot's value: 11 points for the span
  // ending at knot 1, 21 for the one ending at knot 2, the joints not repeated.
  EXPECT_EQ(points.size(), 31u);
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_NE(points[i], points[i - 1]);

  std::vector<Point> backward;
  s.FlattenSpan(1, false, backward);
  EXPECT_NEAR(backward.front().y, 10, 1e-12);
  EXPECT_NEAR(backward.back().y, 0, 1e-12);

  s.RecalcBounds();
  EXPECT_NEAR(s.bounds.maxX, 10, 1e-12);
  EXPECT_TRUE(s.HitTest(10, 5, nullptr, 0.01, 0.01));
  EXPECT_FALSE(s.HitTest(5, 5, nullptr, 0.01, 0.01));
}

TEST(CutObject, MalformedSplinesDrawNothingBeyondTheirData) {
  struct Case {
    const char* what;
    int degree;
    std::vector<double> knots;
  };
  const Case cases[] = {{"too few knots", 3, {0, 0, 1}},
                        {"degree far too high", 2147483647, {0, 0, 0, 1, 1, 1}},
                        {"negative degree", -2147483647 - 1, {0, 1}},
                        {"decreasing knots", 2, {5, 4, 3, 2, 1, 0}},
                        {"repeated inner knots", 2, {0, 0, 0, 0, 0, 0}},
                        {"degree 0 with one knot", 0, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spline s;
    s.degree = c.degree;
    s.knots = c.knots;
    s.controlPoints = {{0, 0}, {1, 1}, {2, 0}};
    s.RecalcBounds();
    EXPECT_TRUE(std::isfinite(s.bounds.minX) && std::isfinite(s.bounds.maxY));
  }
}

TEST(CutObject, HugeParametersAndNegativeRadii) {
  Ellipse e;  // a start parameter so large that one-degree steps vanish in its rounding
  e.majorAxis = {10, 0};
  e.axisRatio = 0.5;
  e.startParam = 7.2e38;
  e.endParam = 2;
  e.RecalcBounds();
  EXPECT_TRUE(std::isfinite(e.bounds.minX) && std::isfinite(e.bounds.maxX));
  EXPECT_LE(e.bounds.maxX, 10);

  Circle c;  // a negative radius draws the circle of its magnitude, and hits there
  c.radius = -5;
  c.RecalcBounds();
  EXPECT_EQ(c.bounds, (Bounds{-5, -5, 5, 5}));
  EXPECT_TRUE(c.HitTest(5, 0, nullptr, 0.01, 0.01));
}

TEST(CutObject, InRectOrdersItsCorners) {
  Line line;
  line.start = {1, 1};
  line.end = {2, 2};
  line.RecalcBounds();
  EXPECT_TRUE(line.InRect(0, 0, 3, 3, 0, 0));
  EXPECT_TRUE(line.InRect(3, 3, 0, 0, 0, 0));
  EXPECT_TRUE(line.InRect(1, 1, 2, 2, 0, 0));  // edges may touch
  EXPECT_FALSE(line.InRect(1.5, 0, 3, 3, 0, 0));
  EXPECT_TRUE(line.InRect(1.5, 0, 3, 3, 0.5, 0));
}

TEST(CutObject, InactiveObjectsAreNeverHitButStillHaveBounds) {
  for (const auto& object : test::EveryKind()) {
    object->enabled = 0;
    object->deleted = 0;
    const Bounds box = object->bounds;
    object->RecalcBounds();
    EXPECT_EQ(object->bounds, box);
    EXPECT_FALSE(object->HitTest(box.minX, box.minY, nullptr, 1e9, 1e9));
    EXPECT_FALSE(object->InRect(-1e9, -1e9, 1e9, 1e9, 0, 0));
    object->enabled = 1;
    object->deleted = 1;
    EXPECT_FALSE(object->InRect(-1e9, -1e9, 1e9, 1e9, 0, 0));
  }
}

// The bounds of curves are computed from the few stepped positions that can be extreme;
// they must equal what scanning every 1-degree position of the outline gives.
TEST(CutObject, FastBoundsEqualTheSteppedOutline) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coord(-1000, 1000);
  std::uniform_real_distribution<double> angle(-720, 720);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 5000; ++i) {
    std::vector<std::unique_ptr<CutObject>> shapes;
    auto arc = std::make_unique<Arc>();
    arc->centre = {coord(random), coord(random)};
    arc->radius = coord(random);
    arc->startAngle = i % 10 == 0 ? std::round(angle(random)) : angle(random);
    arc->endAngle = i % 10 == 0 ? std::round(angle(random)) : angle(random);
    shapes.push_back(std::move(arc));
    auto circle = std::make_unique<Circle>();
    circle->centre = {coord(random), coord(random)};
    circle->radius = coord(random);
    shapes.push_back(std::move(circle));
    auto ellipse = std::make_unique<Ellipse>();
    ellipse->centre = {coord(random), coord(random)};
    ellipse->majorAxis = {coord(random), coord(random)};
    ellipse->axisRatio = unit(random);
    ellipse->startParam = unit(random) * 7;
    ellipse->endParam = unit(random) * 7;
    shapes.push_back(std::move(ellipse));
    auto polyline = std::make_unique<Polyline>();
    polyline->polylineFlags = i % 2;
    for (int v = 0; v < 4; ++v)
      polyline->vertices.push_back({coord(random), coord(random), unit(random) * 3});
    shapes.push_back(std::move(polyline));
    auto spline = std::make_unique<Spline>();
    spline->degree = 1 + i % 4;
    const int controls = spline->degree + 1 + i % 5;
    for (int c = 0; c < controls; ++c)
      spline->controlPoints.push_back({coord(random), coord(random)});
    // Clamped knots on one of the usual scales; every seventh vector out of order.
    const double scale = i % 3 == 0 ? 1.0 : i % 3 == 1 ? 7.0 : 250.0;
    for (int k = 0; k < controls + spline->degree + 1; ++k) {
      const int inner = std::clamp(k - spline->degree, 0, controls - spline->degree);
      spline->knots.push_back(scale * inner / (controls - spline->degree));
    }
    if (i % 7 == 0) std::swap(spline->knots[1], spline->knots[spline->knots.size() - 2]);
    shapes.push_back(std::move(spline));
    for (auto& shape : shapes) {
      shape->RecalcBounds();
      std::vector<Point> points;
      shape->AppendOutline(points, CurveStep::OneDegree());
      ASSERT_EQ(shape->bounds, BoundsOfPoints(points)) << "kind " << shape->Kind() << " case " << i;
    }
  }
}

// Polyline bounds leave out the bulge arcs whose circles lie well inside the box; long walks
// of short arcs, at scales and offsets where the margin and the rounding are closest, keep
// most of them inside and some against every side.
TEST(CutObject, PolylineBoundsEqualTheSteppedOutlineWithArcsInside) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1, 1);
  const struct {
    double offset;
    double scale;
  } cases[] = {{0, 1}, {0, 1e-3}, {250, 40}, {1e6, 0.5}, {-3e7, 200}};
  for (const auto& c : cases) {
    for (int round = 0; round < 300; ++round) {
      Polyline polyline;
      polyline.polylineFlags = round % 2;
      double x = c.offset, y = -c.offset;
      for (int v = 0; v < 30; ++v) {
        polyline.vertices.push_back({x, y, v % 5 == 4 ? 0.0 : unit(random)});
        x += unit(random) * c.scale;
        y += unit(random) * c.scale;
      }
      polyline.RecalcBounds();
      std::vector<Point> points;
      polyline.AppendOutline(points, CurveStep::OneDegree());
      ASSERT_EQ(polyline.bounds, BoundsOfPoints(points))
          << "offset " << c.offset << " scale " << c.scale << " round " << round;
    }
  }
}

// Arc and bulge bounds leave out a step next to an end where neither coordinate turns. Here
// the end lies a hair past a step (where the two may round either way) or one step on, at
// or just beside the quarter angles where a coordinate turns, on circles near and far from
// the origin, swept both ways.
TEST(CutObject, CurveBoundsEqualTheSteppedOutlineWhereAStepNearlyMeetsAnEnd) {
  const double pastStep[] = {0.0, 1e-12, 1e-7, 1e-4, 2e-3, 0.5, 0.999};
  const double besideQuarter[] = {0.0, 0.05, -0.3, 0.7, 45.0};
  const double wholeSteps[] = {1, 2, 37, 180};
  const Point centres[] = {{0, 0}, {123.456, -7.5}, {2e6, -3e6}};
  const double radii[] = {1e-3, 1, 750};
  for (const Point centre : centres) {
    for (const double radius : radii) {
      for (int quarter = 0; quarter < 4; ++quarter) {
        for (const double beside : besideQuarter) {
          for (const double past : pastStep) {
            for (const double whole : wholeSteps) {
              for (const double direction : {1.0, -1.0}) {
                const double end = 90.0 * quarter + beside;
                const double sweep = direction * (whole + past);
                Arc arc;
                arc.centre = centre;
                arc.radius = radius;
                arc.startAngle = direction > 0 ? end - sweep : end;
                arc.endAngle = direction > 0 ? end : end - sweep;
                arc.RecalcBounds();
                std::vector<Point> points;
                arc.AppendOutline(points, CurveStep::OneDegree());
                ASSERT_EQ(arc.bounds, BoundsOfPoints(points))
                    << "arc " << arc.startAngle << " to " << arc.endAngle << " r " << radius;
                // A bulge from the vertex at end - sweep to the one at end, and the way back.
                const double from = (end - sweep) * kDegToRad;
                const Point a = {centre.x + radius * std::cos(from),
                                 centre.y + radius * std::sin(from)};
                const Point b = {centre.x + radius * std::cos(end * kDegToRad),
                                 centre.y + radius * std::sin(end * kDegToRad)};
                const double bulge = std::tan(sweep * kDegToRad / 4);
                for (const bool back : {false, true}) {
                  Polyline polyline;
                  polyline.vertices.push_back(
                      {back ? b.x : a.x, back ? b.y : a.y, back ? -bulge : bulge});
                  polyline.vertices.push_back({back ? a.x : b.x, back ? a.y : b.y, 0.0});
                  polyline.RecalcBounds();
                  points.clear();
                  polyline.AppendOutline(points, CurveStep::OneDegree());
                  ASSERT_EQ(polyline.bounds, BoundsOfPoints(points))
                      << "bulge " << bulge << " end " << end << " r " << radius << " back " << back;
                }
              }
            }
          }
        }
      }
    }
  }
}

// Spline bounds skip the points that cannot widen the box; these shapes are where a skip
// could be wrong: long splines (beyond the spans whose steps the bounds keep), flat runs
// where many points tie, knots far from zero with tiny spans, degrees beyond the pruned ones.
TEST(CutObject, SplineBoundsEqualTheSteppedOutlineOnHardShapes) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  struct Case {
    int degree;
    int controls;
    double knotOffset;
    double knotScale;
    bool flat;
  };
  const Case cases[] = {
      {3, 16, 0, 1, false},      {3, 16, 0, 40, false},   {2, 12, 0, 250, false},
      {3, 10, 1e6, 1e-3, false}, {3, 10, -5e7, 3, false}, {3, 12, 0, 9, true},
      {1, 9, 0, 12, false},      {5, 14, 0, 30, false},   {8, 16, 0, 60, true},
      {10, 16, 0, 80, false},    {4, 8, 0.5, 0.25, true}, {3, 40, 0, 5, false},
      {2, 60, 0, 1, true},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 200; ++round) {
      Spline spline;
      spline.degree = c.degree;
      double x = unit(random) * 500, y = unit(random) * 500;
      for (int i = 0; i < c.controls; ++i) {
        // Flat cases keep one coordinate on a few levels, so neighbouring points tie.
        const double yy = c.flat ? std::round(y / 100) * 100 : y;
        spline.controlPoints.push_back({x, yy});
        x += unit(random) * 50;
        y += unit(random) * 50;
      }
      const int spans = c.controls - c.degree;
      for (int k = 0; k < c.controls + c.degree + 1; ++k) {
        const int inner = std::clamp(k - c.degree, 0, spans);
        spline.knots.push_back(c.knotOffset + c.knotScale * inner);
      }
      spline.RecalcBounds();
      std::vector<Point> points;
      spline.AppendOutline(points, CurveStep::OneDegree());
      ASSERT_EQ(spline.bounds, BoundsOfPoints(points))
          << "degree " << c.degree << " offset " << c.knotOffset << " round " << round;
    }
  }
}

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The farthest any point of `from` lies from the chain of chords `to`.
double Stray(const std::vector<Point>& from, const std::vector<Point>& to) {
  double worst = 0;
  for (const Point& p : from) {
    double best = INFINITY;
    for (std::size_t i = 1; i < to.size(); ++i)
      best = std::min(best, SegmentDistance(p, to[i - 1], to[i]));
    worst = std::max(worst, best);
  }
  return worst;
}

// A closed loop of `n` control points on a circle of `radius` mm, degree 2, its knots from 0
// to `last` in even steps: a letter's bowl as fonts export it.
Spline Bowl(int n, double radius, double last) {
  Spline s;
  s.degree = 2;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / (n - 2);
    s.controlPoints.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  const int spans = n - 2;
  for (int k = 0; k < n + 3; ++k) s.knots.push_back(last * std::clamp(k - 2, 0, spans) / spans);
  return s;
}

TEST(CutObject, SplineChordsStayWithinAQuarterOfTheFinestStepWhateverTheKnots) {
  struct Case {
    const char* what;
    Spline spline;
    std::size_t oldPoints;  // the knots' own step count, where it is fine enough; else 0
  };
  const Case cases[] = {
      // Knots between 0 and 1, spans of 0.045: one chord a span by the knots' count.
      {"60 mm bowl, normalised knots", Bowl(24, 30, 1), 0},
      {"300 mm bowl, integer knots", Bowl(24, 150, 22), 0},
      // Knots of thousands: 100 chords a span, fine enough already, and kept.
      {"60 mm bowl, knots of thousands", Bowl(24, 30, 22000), 1 + 22 * 100},
      // Integer knots on a small curve: the count the knots give stays, point for point.
      {"2 mm cubic, integer knots",
       [] {
         Spline s;
         s.degree = 3;
         s.knots = {0, 0, 0, 0, 20, 35, 60, 60, 60, 60};
         for (const Point& p :
              {Point{0, 0}, Point{1, 2}, Point{3, 2}, Point{4, 0}, Point{6, -1}, Point{8, 1}}) {
           s.controlPoints.push_back({p.x / 4, p.y / 4});
         }
         return s;
       }(),
       1 + 20 + 35 + 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Spline& s = c.spline;
    std::vector<Point> outline;
    s.AppendOutline(outline, CurveStep::OneDegree());
    std::vector<Point> dense{s.controlPoints.front()};
    for (long long k = s.FirstSpan(); k <= s.LastSpan(); ++k) {
      const double u0 = s.knots[static_cast<std::size_t>(k + 1)];
      const double u1 = s.knots[static_cast<std::size_t>(k + 2)];
      for (int i = 0; i <= 1000; ++i)
        dense.push_back(s.DeBoorPoint(u0 + (u1 - u0) * i / 1000, static_cast<int>(k)));
    }
    EXPECT_LE(Stray(dense, outline), 0.0025);
    EXPECT_LE(Stray(outline, dense), 0.0025);
    if (c.oldPoints != 0) {
      EXPECT_EQ(outline.size(), c.oldPoints);
    }
  }
}

TEST(CutObject, SplinesOfAbsurdSizeStayWithinAChordBudget) {
  // A zigzag of a thousand points a kilometre apart with knots between 0 and 1: every span
  // would want millions of chords.
  Spline s;
  s.degree = 3;
  for (int i = 0; i < 1000; ++i) s.controlPoints.push_back({i * 1e6, (i % 2) * 1e6});
  for (int k = 0; k < 1004; ++k) s.knots.push_back(std::clamp(k - 3, 0, 997) / 997.0);
  std::vector<Point> outline;
  s.AppendOutline(outline, CurveStep::OneDegree());
  EXPECT_GT(outline.size(), 100000u);
  EXPECT_LE(outline.size(), 1000000u + 10 * 997 + 1);
  s.RecalcBounds();
  EXPECT_EQ(s.bounds, BoundsOfPoints(outline));
}

TEST(CutObject, CopyMovedCopiesGeometryAndAttributes) {
  Arc source;
  source.layerName = "L";
  source.colourNumber = 5;
  source.centre = {1, 2};
  source.radius = 3;
  source.startAngle = 10;
  source.endAngle = 20;
  Arc moved;
  moved.CopyMoved(source, {10, 20});
  EXPECT_EQ(moved.centre, (Point{11, 22}));
  EXPECT_EQ(moved.radius, 3);
  EXPECT_EQ(moved.startAngle, 0);  // the circle's copy leaves the angles
  moved.CopyMovedWithAngles(source, {0, 0});
  EXPECT_EQ(moved.endAngle, 20);
  EXPECT_EQ(moved.layerName, "L");
  EXPECT_EQ(moved.colourNumber, 5);
}

}  // namespace
}  // namespace morvik
