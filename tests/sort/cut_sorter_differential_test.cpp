// The indexed CutSorter against the straightforward reference engine on random drawings:
// identical chains, item for item, under every priority, rotation and distance setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "reference_sorter.h"
#include "sort/cut_sorter.h"

namespace morvik {
namespace {

// One primitive call, replayed on both engines.
struct Call {
  int kind = 0;  // 0 move, 1 line, 2 circle, 3 arc, 4 spline, 5 ellipse, 6 new record
  std::int32_t condition = 1;
  // The target of a move or line, or the position passed with a circle, arc or ellipse.
  StepPoint p;
  // Which of these count depends on the kind: a circle uses r, an arc adds a0 and a1, and an
  // ellipse uses all five.
  std::int32_t r = 0, a0 = 0, a1 = 0, b = 0, rot = 0;
  std::vector<StepPoint> points;
  // Read for kind 6 only; the geometry calls that follow belong to the record this one opens.
  std::int32_t object = 0;
};

// The calls are in replay order, with each object's record before its geometry. The object count
// is passed to Begin.
struct Drawing {
  std::vector<Call> calls;
  std::int32_t objects = 0;
};

// Segment soups with exact, near and far joints on a coarse lattice (so that distances tie
// often), nested squares and circles, curves of every kind and several conditions.
Drawing RandomDrawing(std::mt19937& rng, int count, std::int32_t lattice, std::int32_t extent,
                      std::int32_t jitter) {
  Drawing d;
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::int32_t> coord(0, extent / lattice);
  std::uniform_int_distribution<std::int32_t> small(-jitter, jitter);
  std::uniform_int_distribution<int> cond(0, 9);
  std::vector<StepPoint> ends;
  const auto point = [&]() {
    if (!ends.empty() && pick(rng) < 60) {
      StepPoint p = ends[std::uniform_int_distribution<std::size_t>(0, ends.size() - 1)(rng)];
      if (pick(rng) < 40) {
        p.x += small(rng);
        p.y += small(rng);
      }
      return p;
    }
    return StepPoint{coord(rng) * lattice, coord(rng) * lattice};
  };
  for (int i = 0; i < count; ++i) {
    const int c = cond(rng);
    const std::int32_t condition = c < 6 ? 1 : c < 8 ? 2 : c < 9 ? 0 : 255;
    Call rec;
    rec.kind = 6;
    rec.object = d.objects++;
    rec.condition = condition;
    d.calls.push_back(rec);
    const int k = pick(rng);
    Call call;
    call.condition = condition;
    if (k < 60) {  // a line
      const StepPoint a = point();
      const StepPoint b = point();
      call.kind = 0;
      call.p = a;
      d.calls.push_back(call);
      call.kind = 1;
      call.p = b;
      d.calls.push_back(call);
      ends.push_back(a);
      ends.push_back(b);
    } else if (k < 72) {  // a polyline, sometimes closed, sometimes a nested square
      if (pick(rng) < 50) {
        const StepPoint c0{coord(rng) * lattice, coord(rng) * lattice};
        const std::int32_t s = lattice * (1 + pick(rng) % 8);
        const StepPoint corners[] = {{c0.x - s, c0.y - s},
                                     {c0.x + s, c0.y - s},
                                     {c0.x + s, c0.y + s},
                                     {c0.x - s, c0.y + s},
                                     {c0.x - s, c0.y - s}};
        call.kind = 0;
        call.p = corners[0];
        d.calls.push_back(call);
        for (int j = 1; j < 5; ++j) {
          call.kind = 1;
          call.p = corners[j];
          d.calls.push_back(call);
        }
      } else {
        const int n = 2 + pick(rng) % 5;
        StepPoint first = point();
        call.kind = 0;
        call.p = first;
        d.calls.push_back(call);
        ends.push_back(first);
        for (int j = 1; j < n; ++j) {
          call.kind = 1;
          call.p = point();
          d.calls.push_back(call);
        }
        ends.push_back(call.p);
      }
    } else if (k < 80) {  // a circle
      call.kind = 2;
      call.p = StepPoint{coord(rng) * lattice, coord(rng) * lattice};
      call.r = lattice * (1 + pick(rng) % 10);
      d.calls.push_back(call);
    } else if (k < 88) {  // an arc
      call.kind = 3;
      call.p = StepPoint{coord(rng) * lattice, coord(rng) * lattice};
      call.r = lattice * (1 + pick(rng) % 10);
      call.a0 = (pick(rng) % 4) * 90000;
      call.a1 = call.a0 + (1 + pick(rng) % 4) * 45000;
      d.calls.push_back(call);
    } else if (k < 94) {  // a spline
      call.kind = 4;
      const int n = 2 + pick(rng) % 5;
      for (int j = 0; j < n; ++j) call.points.push_back(point());
      if (pick(rng) < 30) call.points.push_back(call.points.front());
      ends.push_back(call.points.front());
      ends.push_back(call.points.back());
      d.calls.push_back(call);
    } else {  // an ellipse
      call.kind = 5;
      call.p = StepPoint{coord(rng) * lattice, coord(rng) * lattice};
      call.r = lattice * (2 + pick(rng) % 10);
      call.b = call.r / 2;
      call.a0 = (pick(rng) % 8) * 45000;
      call.a1 = pick(rng) < 50 ? call.a0 : call.a0 + 90000;
      call.rot = (pick(rng) % 4) * 30000;
      d.calls.push_back(call);
    }
  }
  return d;
}

using Result = std::vector<std::vector<std::tuple<int, int, int>>>;

Result Replay(SortEngine& engine, const Drawing& d, std::int32_t spacing, std::int32_t chain,
              int priority, int rotation) {
  engine.Begin(d.objects, spacing, chain);
  std::int32_t record = -1;
  for (const Call& c : d.calls) {
    switch (c.kind) {
      case 6: record = engine.AddRecord(ObjectRecord{c.object, 0, c.condition, {}}); break;
      case 0: engine.MoveTo(c.condition, c.p, record); break;
      case 1: engine.LineTo(c.condition, c.p, record); break;
      case 2: engine.Circle(c.condition, c.p, c.r, record); break;
      case 3: engine.Arc(c.condition, c.p, c.r, c.a0, c.a1, record); break;
      case 4: engine.Spline(c.condition, c.points, record); break;
      default: engine.Ellipse(c.condition, c.p, c.r, c.b, c.a0, c.a1, c.rot, record); break;
    }
  }
  Result out;
  const int n = engine.Order(static_cast<SortPriority>(priority), rotation);
  for (int k = 0; k < n; ++k) {
    engine.BeginChain(k);
    out.emplace_back();
    EngineItem item;
    while (engine.NextItem(item))
      out.back().emplace_back(item.objectIndex, item.reversed, item.joined);
  }
  return out;
}

TEST(CutSorterDifferential, RandomDrawingsGiveTheReferenceOrder) {
  std::mt19937 rng(20261218);
  struct Setting {
    std::int32_t spacing, chain;
  } const settings[] = {{0, 0}, {5, 50}, {1, 0}, {0, 20}, {20, 5}, {100, 400}};
  int runs = 0;
  for (int round = 0; round < 150; ++round) {
    const std::int32_t lattice = round % 3 == 0 ? 1 : round % 3 == 1 ? 10 : 50;
    const int count = 5 + static_cast<int>(rng() % 200);
    const Drawing d = RandomDrawing(rng, count, lattice, 2000, 12);
    const Setting s = settings[round % 6];
    for (int priority = 0; priority < 3; ++priority) {
      for (int rotation = 0; rotation < 4; ++rotation) {
        if (priority == 0 && rotation > 0) continue;
        reference::ReferenceSorter slow;
        CutSorter fast;
        const Result expected = Replay(slow, d, s.spacing, s.chain, priority, rotation);
        const Result actual = Replay(fast, d, s.spacing, s.chain, priority, rotation);
        ASSERT_EQ(actual, expected) << "round " << round << " priority " << priority << " rotation "
                                    << rotation << " spacing " << s.spacing << " chain " << s.chain;
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 1000);
}

TEST(CutSorterDifferential, NestedAndOverlappingOutlines) {
  // Closed rectangles on a small lattice: concentric runs drawn outside in and inside out,
  // duplicates, and boxes that overlap without one holding the other.
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    Drawing d;
    std::uniform_int_distribution<std::int32_t> at(0, 12);
    const int count = 5 + static_cast<int>(rng() % 80);
    for (int i = 0; i < count; ++i) {
      std::int32_t x0 = at(rng) * 10, x1 = at(rng) * 10, y0 = at(rng) * 10, y1 = at(rng) * 10;
      if (round % 4 == 0) {  // concentric
        const std::int32_t k = (round % 8 == 0 ? i : count - i) % 13;
        x0 = y0 = 5 * k;
        x1 = y1 = 200 - 5 * k;
      }
      if (x0 == x1) x1 += 10;
      if (y0 == y1) y1 += 10;
      Call rec;
      rec.kind = 6;
      rec.object = d.objects++;
      rec.condition = 1 + static_cast<std::int32_t>(rng() % 2);
      d.calls.push_back(rec);
      const StepPoint corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
      for (int k = 0; k < 5; ++k) {
        Call c;
        c.kind = k == 0 ? 0 : 1;
        c.condition = rec.condition;
        c.p = corners[k];
        d.calls.push_back(c);
      }
    }
    for (int priority = 1; priority < 3; ++priority) {
      const int rotation = round % 4;
      reference::ReferenceSorter slow;
      CutSorter fast;
      ASSERT_EQ(Replay(fast, d, 0, 0, priority, rotation),
                Replay(slow, d, 0, 0, priority, rotation))
          << "round " << round << " priority " << priority;
    }
  }
}

TEST(CutSorterDifferential, ManyChainsCompactWhileFeeding) {
  // More chains than the first block of 20,480 holds: the chain list is compacted (and
  // renumbered) while objects are still being fed.
  std::mt19937 rng(5);
  // No joining stages and the standard ranking: the chains counted are those of feeding.
  const Drawing d = RandomDrawing(rng, 36000, 1, 40000, 0);
  reference::ReferenceSorter slow;
  CutSorter fast;
  const Result expected = Replay(slow, d, 0, 0, static_cast<int>(SortPriority::Standard), 0);
  EXPECT_GT(expected.size(), 20480u);
  EXPECT_EQ(Replay(fast, d, 0, 0, static_cast<int>(SortPriority::Standard), 0), expected);
}

TEST(CutSorterDifferential, LongPathsFedAsShuffledSegments) {
  // Every segment of a few long paths is an object of its own, fed in random order and random
  // direction, some joints a little apart: chains of hundreds of strokes are turned round and
  // spliced onto each other from either side, while feeding and in the joining stages.
  std::mt19937 rng(77);
  for (int round = 0; round < 6; ++round) {
    std::vector<std::pair<StepPoint, StepPoint>> segments;
    for (int path = 0; path < 3; ++path) {
      StepPoint at{static_cast<std::int32_t>(rng() % 5000), static_cast<std::int32_t>(rng() % 5000)};
      const int length = 100 + static_cast<int>(rng() % 300);
      for (int k = 0; k < length; ++k) {
        const StepPoint to{at.x + static_cast<std::int32_t>(rng() % 41) - 20,
                           at.y + static_cast<std::int32_t>(rng() % 41) - 20};
        // One joint in five is left a step or two apart, for the joining stages.
        const StepPoint from =
            rng() % 5 == 0 ? StepPoint{at.x + static_cast<std::int32_t>(rng() % 3), at.y} : at;
        segments.emplace_back(from, to);
        at = to;
      }
      if (round % 2 == 1) segments.emplace_back(at, segments[segments.size() - length].first);
    }
    std::shuffle(segments.begin(), segments.end(), rng);
    Drawing d;
    for (auto [a, b] : segments) {
      if (rng() % 2 == 0) std::swap(a, b);
      Call rec;
      rec.kind = 6;
      rec.object = d.objects++;
      d.calls.push_back(rec);
      Call move;
      move.kind = 0;
      move.p = a;
      d.calls.push_back(move);
      Call line;
      line.kind = 1;
      line.p = b;
      d.calls.push_back(line);
    }
    for (const std::int32_t spacing : {0, 3}) {
      for (int priority = 0; priority < 3; ++priority) {
        reference::ReferenceSorter slow;
        CutSorter fast;
        const Result expected = Replay(slow, d, spacing, spacing * 2, priority, round % 4);
        ASSERT_EQ(Replay(fast, d, spacing, spacing * 2, priority, round % 4), expected)
            << "round " << round << " priority " << priority << " spacing " << spacing;
      }
    }
  }
}

TEST(CutSorterDifferential, StacksOfEqualContours) {
  // The same square placed many times at one place, alone and among a few others in random
  // places of the chain list: frames round the stack, a square and a circle inside it, circles
  // with the stack's box, equal squares offset so that they overlap the stack, and a second,
  // smaller stack inside. Every entry of a stack ties with its copies.
  std::mt19937 rng(31);
  struct Shape {
    int kind;  // 0 square, 1 circle
    std::int32_t x0, y0, x1, y1;
  };
  for (const int height : {1, 2, 3, 40, 700, 3000}) {
    for (const bool others : {false, true}) {
      std::vector<Shape> shapes(static_cast<std::size_t>(height), Shape{0, 100, 100, 300, 300});
      if (others) {
        for (const Shape& s :
             {Shape{0, 0, 0, 400, 400}, Shape{0, 50, 50, 350, 350}, Shape{0, 150, 150, 250, 250},
              Shape{1, 100, 100, 300, 300}, Shape{1, 100, 100, 300, 300},
              Shape{1, 180, 180, 220, 220}, Shape{0, 150, 100, 350, 300},
              Shape{0, 150, 100, 350, 300}, Shape{0, 100, 100, 300, 301}})
          shapes.push_back(s);
        // A smaller stack inside, and stacks of circles and of squares whose corner is
        // where the circles start: a circle's entry there ties with the squares' line entries.
        for (const Shape& s : {Shape{0, 160, 160, 240, 240}, Shape{1, 100, 100, 300, 300},
                               Shape{0, 300, 200, 400, 300}})
          shapes.insert(shapes.end(), static_cast<std::size_t>(height / 3 + 1), s);
        std::shuffle(shapes.begin(), shapes.end(), rng);
      }
      Drawing d;
      for (const Shape& s : shapes) {
        Call rec;
        rec.kind = 6;
        rec.object = d.objects++;
        d.calls.push_back(rec);
        if (s.kind == 1) {
          Call circle;
          circle.kind = 2;
          circle.p = StepPoint{(s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2};
          circle.r = (s.x1 - s.x0) / 2;
          d.calls.push_back(circle);
          continue;
        }
        const StepPoint corners[] = {
            {s.x0, s.y0}, {s.x1, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}};
        for (int k = 0; k < 5; ++k) {
          Call line;
          line.kind = k == 0 ? 0 : 1;
          line.p = corners[k];
          d.calls.push_back(line);
        }
      }
      for (int priority = 0; priority < 3; ++priority) {
        for (int rotation = 0; rotation < 4; ++rotation) {
          if (priority != 2 && rotation > 0) continue;
          reference::ReferenceSorter slow;
          CutSorter fast;
          ASSERT_EQ(Replay(fast, d, 0, 0, priority, rotation),
                    Replay(slow, d, 0, 0, priority, rotation))
              << height << " equal squares" << (others ? " and others" : "") << ", priority "
              << priority << " rotation " << rotation;
        }
      }
    }
  }
}

TEST(CutSorterDifferential, CrowdedDrawingsFullOfTies) {
  // Everything within a few dozen steps: nearly every end is within reach of every other,
  // distances tie all the time and boxes nest and overlap.
  std::mt19937 rng(77);
  for (int round = 0; round < 120; ++round) {
    const Drawing d =
        RandomDrawing(rng, 10 + static_cast<int>(rng() % 60), round % 2 == 0 ? 1 : 5, 60, 3);
    const std::int32_t spacing = static_cast<std::int32_t>(rng() % 8);
    const std::int32_t chain = static_cast<std::int32_t>(rng() % 30);
    for (int priority = 0; priority < 3; ++priority) {
      for (int rotation = 0; rotation < 4; ++rotation) {
        reference::ReferenceSorter slow;
        CutSorter fast;
        ASSERT_EQ(Replay(fast, d, spacing, chain, priority, rotation),
                  Replay(slow, d, spacing, chain, priority, rotation))
            << "round " << round << " priority " << priority << " rotation " << rotation;
      }
    }
  }
}

}  // namespace
}  // namespace morvik
