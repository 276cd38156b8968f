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

TEST(ObjectIndex, QueriesFindWhatTheLinearCullKeepsInNumberOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CutObjectList objects;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(-100, 1100);
  std::exponential_distribution<double> size(0.05);
  for (int i = 0; i < 5000; ++i) {
    const double x = at(random), y = at(random);
    Add(objects, {x, y, x + size(random), y + size(random)});
  }
  // What no load should give, but a file may: a point, reversed, infinite and NaN bounds,
  // and one object over everything.
  const Bounds odd[] = {{5, 5, 5, 5},   {50, 50, 10, 10}, {-inf, 0, 1, 1},       {0, 0, inf, inf},
                        {nan, 0, 1, 1}, {0, 0, 1, nan},   {-1e6, -1e6, 1e6, 1e6}};
  for (const Bounds& b : odd) Add(objects, b);
  for (int i = 0; i < 3000; ++i) Add(objects, {700, 700, 700.5, 700.5});  // one dense spot

  const ObjectIndex index(objects);
  EXPECT_EQ(index.Count(), objects.Count());
  std::vector<std::uint32_t> found;
  std::vector<Bounds> boxes = {{-1e9, -1e9, 1e9, 1e9},
                               {699, 699, 701, 701},
                               {7, 7, 8, 8},
                               {20, 20, 40, 40},
                               {2000, 2000, 2100, 2100}};
  for (int i = 0; i < 300; ++i) {
    const double x = at(random), y = at(random), w = size(random) * 4, h = size(random) * 4;
    boxes.push_back({x, y, x + w, y + h});
  }
  for (const Bounds& box : boxes) {
    index.Query(box, found);
    ASSERT_EQ(found, Linear(objects, box)) << box.minX << "," << box.minY;
  }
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
