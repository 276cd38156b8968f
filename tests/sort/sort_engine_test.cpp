// Both cut-order engines on hand-made inputs in steps: the tie rules of joining, nesting and
// ranking, the far-away and capacity limits, and bad calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_sorter.h"
#include "sort/cut_sorter.h"
#include "sort/sort_geometry.h"

namespace morvik {
namespace {

// A drawing as primitives: polylines (two points make a line), arcs, circles and splines.
struct Shape {
  enum Kind { kPolyline, kArc, kCircle, kSpline } kind = kPolyline;
  std::vector<StepPoint> points;  // polyline and spline points; arc and circle: centre
  std::int32_t radius = 0, start = 0, end = 0;
  std::int32_t condition = 1;
};

Shape Poly(std::vector<StepPoint> points) { return Shape{Shape::kPolyline, std::move(points)}; }
Shape Rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}
Shape ArcShape(StepPoint c, std::int32_t r, std::int32_t a0, std::int32_t a1) {
  return Shape{Shape::kArc, {c}, r, a0, a1};
}
Shape CircleShape(StepPoint c, std::int32_t r) { return Shape{Shape::kCircle, {c}, r}; }

template <typename Engine>
std::string Sort(const std::vector<Shape>& shapes, std::int32_t spacing, std::int32_t chain,
                 int priority, int rotation = 0) {
  Engine engine;
  engine.Begin(static_cast<std::int32_t>(shapes.size()), spacing, chain);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    const auto r = engine.AddRecord(ObjectRecord{static_cast<std::int32_t>(i), 0, s.condition, {}});
    if (s.kind == Shape::kArc) {
      EXPECT_EQ(engine.Arc(s.condition, s.points[0], s.radius, s.start, s.end, r),
                EngineResult::Ok);
    } else if (s.kind == Shape::kCircle) {
      EXPECT_EQ(engine.Circle(s.condition, s.points[0], s.radius, r), EngineResult::Ok);
    } else if (s.kind == Shape::kSpline) {
      EXPECT_EQ(engine.Spline(s.condition, s.points, r), EngineResult::Ok);
    } else {
      EXPECT_EQ(engine.MoveTo(s.condition, s.points[0], r), EngineResult::Ok);
      for (std::size_t k = 1; k < s.points.size(); ++k) {
        EXPECT_EQ(engine.LineTo(s.condition, s.points[k], r), EngineResult::Ok);
      }
    }
  }
  const int n = engine.Order(static_cast<SortPriority>(priority), rotation);
  std::string text;
  for (int k = 0; k < n; ++k) {
    EXPECT_GE(engine.BeginChain(k), 1);
    text += "[";
    EngineItem item;
    bool first = true;
    while (engine.NextItem(item)) {
      if (!first) text += " ";
      first = false;
      text +=
          std::to_string(item.objectIndex) + (item.reversed ? "r" : "") + (item.joined ? "j" : "");
    }
    text += "]";
  }
  EXPECT_EQ(engine.BeginChain(n), -1);
  return text;
}

template <typename Engine>
class SortEngineTest : public ::testing::Test {};
using Engines = ::testing::Types<reference::ReferenceSorter, CutSorter>;
TYPED_TEST_SUITE(SortEngineTest, Engines);

TYPED_TEST(SortEngineTest, TieRules) {
  struct Case {
    const char* what;
    std::vector<Shape> shapes;
    std::int32_t spacing, chain;
    int priority;
    const char* expected;
  } const cases[] = {
      {"joining: a candidate's start and end equally near, the start wins",
       {Poly({{0, 0}, {100, 0}}), Poly({{103, 0}, {100, 3}})},
       5,
       0,
       0,
       "[0 1j]"},
      {"joining: two chains equally near, the earlier wins",
       {Poly({{0, 0}, {100, 0}}), Poly({{200, 0}, {100, 3}}), Poly({{103, 0}, {300, 0}})},
       5,
       0,
       0,
       "[0 1rj][2]"},
      {"joining: the nearer chain wins over the earlier",
       {Poly({{0, 0}, {100, 0}}), Poly({{200, 0}, {100, 4}}), Poly({{102, 0}, {300, 0}})},
       5,
       0,
       0,
       "[0 2j][1]"},
      {"joining at the chain line: beyond the spacing, not joined",
       {Poly({{0, 0}, {100, 0}}), Poly({{130, 0}, {200, 0}})},
       5,
       40,
       0,
       "[0 1]"},
      {"nesting: the first enclosing box stays unless a later one lies inside it",
       {Rect(0, 0, 100, 100), Rect(30, 30, 200, 60), Rect(40, 40, 50, 50)},
       0,
       0,
       1,
       "[2][0][1]"},
      {"nesting: a later box inside the first becomes the parent",
       {Rect(0, 0, 100, 100), Rect(30, 30, 70, 70), Rect(40, 40, 50, 50)},
       0,
       0,
       1,
       "[2][1][0]"},
      {"nesting: a circle's box reaches above and below its centre",
       {CircleShape({1000, 1000}, 500), Rect(1400, 1400, 1420, 1420)},
       0,
       0,
       1,
       "[1][0]"},
      {"closed ring: of two entries equally near, the one starting a line",
       {ArcShape({0, 0}, 100, 0, 90000), Poly({{0, 100}, {100, 0}})},
       0,
       0,
       1,
       "[1 0j]"},
      {"an open chain starting with a line keeps a tie against a closed line entry",
       {Poly({{100, 0}, {500, 500}}), Rect(0, 100, 50, 150)},
       0,
       0,
       1,
       "[0][1]"},
      {"an open chain starting with an arc loses a tie to a closed line entry",
       {ArcShape({200, 0}, 100, 180000, 270000), Rect(0, 100, 50, 150)},
       0,
       0,
       1,
       "[1][0]"},
      {"an open chain entered at its nearer end is reversed",
       {Poly({{500, 500}, {10, 10}})},
       0,
       0,
       1,
       "[0r]"},
      {"standard priority: by condition, then in the order drawn",
       {Poly({{500, 0}, {600, 0}}), Poly({{0, 0}, {10, 0}})},
       0,
       0,
       0,
       "[0][1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sort<TypeParam>(c.shapes, c.spacing, c.chain, c.priority), c.expected);
  }
}

TYPED_TEST(SortEngineTest, ContoursCompletedByJoiningAreClosedAtOnce) {
  // Outlines in two pieces with gaps of 3 steps at both joints: the spacing's joins complete
  // them. Left open, the outer one would take the hole 37 steps away at the chain line.
  const std::vector<Shape> outerAndHole = {
      Poly({{0, 0}, {100, 0}, {100, 97}}), Poly({{100, 100}, {0, 100}, {0, 3}}),
      Poly({{20, 20}, {80, 20}, {80, 77}}), Poly({{80, 80}, {20, 80}, {20, 23}})};
  // A letter whose last piece is a line of 4 steps, shorter than the spacing, with gaps of 1
  // step to the rest: the line is no ring of its own but closes the letter.
  const std::vector<Shape> shortLastPiece = {Poly({{1, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 5}}),
                                             Poly({{0, 4}, {0, 0}})};
  // One arc round 330 degrees, its ends 73 steps apart (|dx| + |dy|), and a lone line of 60.
  // Closed, the arc is entered at its start only; open, at its nearer end.
  const std::vector<Shape> arcAndLine = {ArcShape({200, 200}, 100, 250000, 580000),
                                         Poly({{500, 500}, {460, 480}})};
  struct Case {
    const char* what;
    const std::vector<Shape>& shapes;
    std::int32_t spacing, chain;
    int priority;
    const char* expected;
  } const cases[] = {
      {"the hole and its outline stay apart, the hole first", outerAndHole, 5, 50, 1,
       "[2 3j][0 1j]"},
      {"the same by feed direction", outerAndHole, 5, 50, 2, "[2 3j][0 1j]"},
      {"the same in drawing order", outerAndHole, 5, 50, 0, "[0 1j][2 3j]"},
      {"a piece shorter than the spacing joins its letter", shortLastPiece, 5, 50, 1, "[0 1j]"},
      {"the same without a chain line", shortLastPiece, 5, 0, 1, "[0 1j]"},
      {"a lone arc going round is closed by the spacing; a short line is not", arcAndLine, 80, 0, 1,
       "[0][1r]"},
      {"beyond the spacing the arc stays open", arcAndLine, 70, 0, 1, "[0r][1r]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sort<TypeParam>(c.shapes, c.spacing, c.chain, c.priority), c.expected);
  }
}

TYPED_TEST(SortEngineTest, ClosedOutlinesKeepTheirClosingSide) {
  // A closed triangle returns to its first point; that last side must be cut, so the
  // outline is a ring and does not take the line that starts at its corner.
  const std::vector<Shape> shapes = {Poly({{0, 0}, {100, 0}, {0, 100}, {0, 0}}),
                                     Poly({{0, 100}, {0, 200}})};
  EXPECT_EQ(Sort<TypeParam>(shapes, 0, 0, 0), "[0][1]");
}

TYPED_TEST(SortEngineTest, FarAwayChainsAreStillRanked) {
  // Far beyond 99,999,999 steps from the reference point: every chain is still cut.
  const std::vector<Shape> shapes = {Poly({{300000000, 0}, {300000100, 0}}),
                                     Poly({{200000000, 0}, {200000100, 0}}),
                                     Poly({{0, 5}, {0, 10}})};
  EXPECT_EQ(Sort<TypeParam>(shapes, 5, 50, 1), "[2][1][0]");
  EXPECT_EQ(Sort<TypeParam>(shapes, 5, 50, 2, 3), "[0r][1r][2]");
}

TYPED_TEST(SortEngineTest, ConditionsAreChainedApart) {
  std::vector<Shape> shapes = {Poly({{0, 0}, {100, 0}}), Poly({{100, 0}, {200, 0}})};
  shapes[1].condition = 2;
  EXPECT_EQ(Sort<TypeParam>(shapes, 5, 50, 1), "[0][1]");
  shapes[1].condition = 999;  // filed under 255, after condition 1
  EXPECT_EQ(Sort<TypeParam>(shapes, 5, 50, 1), "[0][1]");
  shapes[0].condition = -1;  // also 255: the two chain again
  EXPECT_EQ(Sort<TypeParam>(shapes, 5, 50, 1), "[0 1j]");
}

TYPED_TEST(SortEngineTest, PointPagesRunOut) {
  // 512 pages of 16,384 points: 512 splines of 16,000 points take one page each, the next
  // does not fit and is left out, a small line still fits the last page's rest.
  TypeParam engine;
  engine.Begin(514, 0, 0);
  const std::vector<StepPoint> big(16000, StepPoint{5, 5});
  std::vector<StepPoint> spline = big;
  for (std::int32_t i = 0; i < 513; ++i) {
    spline.front() = StepPoint{i * 10, 0};
    spline.back() = StepPoint{i * 10, 7};
    const auto r = engine.AddRecord(ObjectRecord{i, 5, 1, {}});
    EXPECT_EQ(engine.Spline(1, spline, r), i < 512 ? EngineResult::Ok : EngineResult::NoPage) << i;
  }
  const auto r = engine.AddRecord(ObjectRecord{513, 0, 1, {}});
  EXPECT_EQ(engine.MoveTo(1, StepPoint{0, 100}, r), EngineResult::Ok);
  EXPECT_EQ(engine.LineTo(1, StepPoint{0, 200}, r), EngineResult::Ok);
  const int n = engine.Order(SortPriority::Distance, 0);
  ASSERT_EQ(n, 513);
  std::vector<bool> seen(514, false);
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(engine.BeginChain(k), 1);
    EngineItem item;
    while (engine.NextItem(item)) seen[static_cast<std::size_t>(item.objectIndex)] = true;
  }
  EXPECT_FALSE(seen[512]);
  EXPECT_TRUE(seen[511]);
  EXPECT_TRUE(seen[513]);
}

TYPED_TEST(SortEngineTest, ARunTooLongForItsStrokeIsLeftOut) {
  // A stroke counts its points in 19 bits: a run reaching that many is dropped whole and
  // the objects after it sort as usual.
  TypeParam engine;
  engine.Begin(2, 0, 0);
  auto r = engine.AddRecord(ObjectRecord{0, 1, 1, {}});
  ASSERT_EQ(engine.MoveTo(1, StepPoint{0, 0}, r), EngineResult::Ok);
  EngineResult result = EngineResult::Ok;
  std::int32_t i = 1;
  for (; i < 600000 && result == EngineResult::Ok; ++i)
    result = engine.LineTo(1, StepPoint{i, i % 2}, r);
  EXPECT_EQ(result, EngineResult::NoPage);
  EXPECT_EQ(i, 524288);
  r = engine.AddRecord(ObjectRecord{1, 0, 1, {}});
  ASSERT_EQ(engine.MoveTo(1, StepPoint{0, 0}, r), EngineResult::Ok);
  ASSERT_EQ(engine.LineTo(1, StepPoint{10, 0}, r), EngineResult::Ok);
  ASSERT_EQ(engine.Order(SortPriority::Standard, 0), 1);
  ASSERT_EQ(engine.BeginChain(0), 1);
  EngineItem item;
  ASSERT_TRUE(engine.NextItem(item));
  EXPECT_EQ(item.objectIndex, 1);
}

TYPED_TEST(SortEngineTest, BeginStartsAFreshRun) {
  // The driver runs one engine once per layer or colour row: nothing of a run may leak
  // into the next, whose ends lie at the same points.
  TypeParam engine;
  const auto run = [&engine]() {
    engine.Begin(2, 5, 50);
    for (std::int32_t i = 0; i < 2; ++i) {
      const auto r = engine.AddRecord(ObjectRecord{i, 0, 1, {}});
      engine.MoveTo(1, StepPoint{0, 100 * i}, r);
      engine.LineTo(1, StepPoint{10, 100 * i}, r);
    }
    std::string text;
    const int n = engine.Order(SortPriority::Distance, 0);
    for (int k = 0; k < n; ++k) {
      engine.BeginChain(k);
      EngineItem item;
      while (engine.NextItem(item))
        text += std::to_string(item.objectIndex) + (item.reversed ? "r " : " ");
      text += "| ";
    }
    return text;
  };
  EXPECT_EQ(run(), "0 | 1 | ");
  EXPECT_EQ(run(), "0 | 1 | ");
}

TYPED_TEST(SortEngineTest, CallsOutOfTurn) {
  TypeParam engine;
  EXPECT_EQ(engine.Order(SortPriority::Distance, 0), -1);  // no run begun
  EXPECT_EQ(engine.BeginChain(0), -1);
  engine.Begin(0, 5, 50);
  EXPECT_EQ(engine.Order(SortPriority::Distance, 0), 0);
  EXPECT_EQ(engine.BeginChain(0), -1);
  EXPECT_EQ(engine.BeginChain(-1), -1);
  EXPECT_EQ(engine.Order(SortPriority::Distance, 0), -1);  // once per run
}

TEST(SortGeometry, DistanceApproximationAndFeedDirection) {
  EXPECT_EQ(ApproximateDistance(0, 0), 1);
  EXPECT_EQ(ApproximateDistance(100, 25), 101);  // n <= m/4
  EXPECT_EQ(ApproximateDistance(100, 26), 101);  // m + (26 - 25) / 2 + 1
  EXPECT_EQ(ApproximateDistance(100, 100), 138);
  EXPECT_EQ(ApproximateDistance(3000000000LL, 3000000000LL), 4125000001LL);  // no overflow
  // Rotation 0: ahead along x costs double, behind half; the other axis plain.
  struct Case {
    int rotation;
    StepPoint r, p;
    std::int64_t expected;
  } const cases[] = {
      {0, {0, 0}, {100, 0}, 201}, {0, {100, 0}, {0, 0}, 51},  {1, {0, 100}, {0, 0}, 201},
      {1, {0, 0}, {0, 100}, 51},  {2, {100, 0}, {0, 0}, 201}, {2, {0, 0}, {100, 0}, 51},
      {3, {0, 0}, {0, 100}, 201}, {3, {0, 100}, {0, 0}, 51},  {0, {0, 0}, {0, 100}, 101},
      {3, {0, 0}, {100, 0}, 101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrderDistance(SortPriority::Feed, c.rotation, c.r, c.p), c.expected) << c.rotation;
    EXPECT_EQ(OrderDistance(SortPriority::Distance, c.rotation, c.r, c.p), 101);
  }
}

}  // namespace
}  // namespace morvik
