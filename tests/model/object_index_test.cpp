// The spatial index of object bounds: a query finds exactly what the views' cull test keeps,
// in number order, whatever the bounds hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "model/line.h"
#include "model/object_index.h"

namespace morvik {
namespace {

std::vector<std::uint32_t> Linear(const CutObjectList& objects, const Bounds& box) {
  std::vector<std::uint32_t> kept;
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const Bounds& b = objects.At(n).bounds;
    if (b.maxX < box.minX || b.minX > box.maxX || b.maxY < box.minY || b.minY > box.maxY) {
      continue;
    }
    kept.push_back(static_cast<std::uint32_t>(n));
  }
  return kept;
}

void Add(CutObjectList& objects, const Bounds& bounds) {
  auto line = std::make_unique<Line>();
  line->bounds = bounds;  // as read: the index takes the bounds, whatever made them
  objects.Append(std::move(line));
}

// 5,000 objects spread out, what no load should give but a file may (a point, reversed,
// infinite and NaN bounds, one object over everything), and one dense spot; with query boxes
// over all of it, the spot, empty places and random places.
struct OddDrawing {
  CutObjectList objects;
  std::vector<Bounds> boxes = {{-1e9, -1e9, 1e9, 1e9},
                               {699, 699, 701, 701},
                               {7, 7, 8, 8},
                               {20, 20, 40, 40},
                               {2000, 2000, 2100, 2100}};

  OddDrawing() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-100, 1100);
    std::exponential_distribution<double> size(0.05);
    for (int i = 0; i < 5000; ++i) {
      const double x = at(random), y = at(random);
      Add(objects, {x, y, x + size(random), y + size(random)});
    }
    const Bounds odd[] = {{5, 5, 5, 5},   {50, 50, 10, 10}, {-inf, 0, 1, 1},
                          {0, 0, inf, inf}, {nan, 0, 1, 1}, {0, 0, 1, nan},
                          {-1e6, -1e6, 1e6, 1e6}};
    for (const Bounds& b : odd) Add(objects, b);
    for (int i = 0; i < 3000; ++i) Add(objects, {700, 700, 700.5, 700.5});
    for (int i = 0; i < 300; ++i) {
      const double x = at(random), y = at(random), w = size(random) * 4, h = size(random) * 4;
      boxes.push_back({x, y, x + w, y + h});
    }
  }
};

TEST(ObjectIndex, QueriesFindWhatTheLinearCullKeepsInNumberOrder) {
  const OddDrawing drawing;
  const ObjectIndex index(drawing.objects);
  EXPECT_EQ(index.Count(), drawing.objects.Count());
  std::vector<std::uint32_t> found;
  for (const Bounds& box : drawing.boxes) {
    index.Query(box, found);
    ASSERT_EQ(found, Linear(drawing.objects, box)) << box.minX << "," << box.minY;
  }
}

// A build in steps of any size gives the same index, spends about what it was given, and ends.
TEST(ObjectIndex, ABuildInStepsGivesTheSameIndex) {
  const OddDrawing drawing;
  for (const std::size_t work : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
    ObjectIndexBuilder builder(drawing.objects);
    EXPECT_EQ(builder.Count(), drawing.objects.Count());
    std::size_t steps = 0;
    while (!builder.Done() && steps < 1'000'000) {
      EXPECT_LE(builder.Step(work), work + 2) << work;
      ++steps;
    }
    ASSERT_TRUE(builder.Done()) << work;
    // More than one step, the more the smaller they are.
    EXPECT_GT(steps, drawing.objects.Count() / (work * 4)) << work;
    const ObjectIndex index = builder.Take();
    EXPECT_EQ(index.Count(), drawing.objects.Count());
    std::vector<std::uint32_t> found;
    for (const Bounds& box : drawing.boxes) {
      index.Query(box, found);
      ASSERT_EQ(found, Linear(drawing.objects, box)) << work << ": " << box.minX;
    }
  }
  CutObjectList empty;
  ObjectIndexBuilder nothing(empty);
  nothing.Step(1);
  EXPECT_TRUE(nothing.Done());
  EXPECT_EQ(nothing.Take().Count(), 0u);
}

TEST(ObjectIndex, ABoxOverTheWholeDrawingFindsEveryObjectAndAnEmptyListNothing) {
  CutObjectList objects;
  for (int i = 0; i < 40; ++i) Add(objects, {39.0 - i, 0, 39.5 - i, i % 2 ? 1 : -1.0});
  std::vector<std::uint32_t> found;
  ObjectIndex(objects).Query({-1, -2, 40, 2}, found);
  EXPECT_EQ(found, Linear(objects, {-1, -2, 40, 2}));
  EXPECT_EQ(found.size(), 40u);
  found = {3};
  ObjectIndex{CutObjectList{}}.Query({0, 0, 1, 1}, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace morvik
