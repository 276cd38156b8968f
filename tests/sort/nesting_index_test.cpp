// The nesting index against the chain scan it stands for, on random boxes: coarse lattices
// (identical boxes, shared edges and equal keys in the queries' exclusions), deep nests in
// random order, positions with gaps, and boxes at the ends of the 32-bit range.
#include "sort/nesting_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace morvik {
namespace {

using Boxes = std::vector<std::pair<StepBox, std::int32_t>>;

// The scan: every earlier or later box that encloses p without being identical to it, in
// chain order; the first is kept, a later one replaces it only when strictly inside it.
std::vector<std::int32_t> ScanParents(const Boxes& boxes) {
  std::vector<std::int32_t> parents(boxes.size(), -1);
  for (std::size_t p = 0; p < boxes.size(); ++p) {
    const StepBox& inner = boxes[p].first;
    const StepBox* cur = nullptr;
    for (const auto& [box, id] : boxes) {
      if (!box.Contains(inner) || box == inner) continue;
      if (cur == nullptr || (cur->Contains(box) && !(box == *cur))) {
        cur = &box;
        parents[p] = id;
      }
    }
  }
  return parents;
}

StepBox Box(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  StepBox b;
  b.Include(StepPoint{x0, y0});
  b.Include(StepPoint{x1, y1});
  return b;
}

TEST(NestingIndex, AgreesWithTheChainScan) {
  std::mt19937 random(5);
  struct Shape {
    int count;
    std::int32_t lattice;  // cells across the area
    bool nests;            // boxes shrinking round a few centres
  };
  for (const Shape shape : {Shape{1, 4, false}, Shape{40, 3, false}, Shape{300, 6, false},
                            Shape{2000, 40, false}, Shape{600, 50, true}, Shape{3000, 400, true}}) {
    SCOPED_TRACE(testing::Message() << shape.count << " boxes, lattice " << shape.lattice);
    std::uniform_int_distribution<std::int32_t> cell(0, shape.lattice);
    std::uniform_int_distribution<std::int32_t> centre(0, 3);
    Boxes boxes;
    std::int32_t id = 0;
    for (int i = 0; i < shape.count; ++i) {
      id += 1 + static_cast<std::int32_t>(random() % 3);
      if (shape.nests) {
        const std::int32_t c = 100 * centre(random);
        const std::int32_t r = cell(random);
        boxes.emplace_back(Box(c - r, c - r / 2, c + r, c + r / 2), id);
      } else {
        boxes.emplace_back(Box(cell(random), cell(random), cell(random), cell(random)), id);
      }
    }
    NestingIndex index;
    index.Build(boxes);
    EXPECT_EQ(index.Parents(), ScanParents(boxes));
  }
}

// Stacks of equal boxes (the same contour placed many times at one place), alone and with a
// few others around them in random chain positions: boxes enclosing the stack, one inside
// it, a smaller stack inside, and equal boxes offset so that they overlap without nesting.
TEST(NestingIndex, StacksOfEqualBoxesAgreeWithTheChainScan) {
  std::mt19937 random(9);
  for (const int height : {1, 2, 3, 17, 100, 1000, 3000}) {
    for (const bool others : {false, true}) {
      SCOPED_TRACE(testing::Message() << height << " equal boxes" << (others ? " and others" : ""));
      std::vector<StepBox> shapes(static_cast<std::size_t>(height), Box(10, 10, 60, 60));
      if (others) {
        for (const StepBox& b :
             {Box(0, 0, 70, 70), Box(0, 0, 70, 70), Box(5, 5, 65, 65), Box(20, 20, 30, 30),
              Box(15, 10, 65, 60), Box(15, 10, 65, 60), Box(10, 10, 60, 61)})
          shapes.push_back(b);
        shapes.insert(shapes.end(), static_cast<std::size_t>(height / 2 + 1), Box(30, 30, 40, 40));
        std::shuffle(shapes.begin(), shapes.end(), random);
      }
      Boxes boxes;
      for (const StepBox& b : shapes)
        boxes.emplace_back(b, static_cast<std::int32_t>(boxes.size()));
      NestingIndex index;
      index.Build(boxes);
      EXPECT_EQ(index.Parents(), ScanParents(boxes));
    }
  }
}

// A fixed sheet densely covered with boxes of every size from a point to a third of the
// sheet, as lettering at sign scale leaves them: each box lies in many others that overlap
// without nesting, so its scan passes through several and may end at any of a few tightest
// ones, and neighbouring boxes share most of the boxes they pass through.
TEST(NestingIndex, DenseSheetsOfMixedSizesAgreeWithTheChainScan) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const int count : {500, 6000}) {
    SCOPED_TRACE(testing::Message() << count << " boxes");
    Boxes boxes;
    for (int i = 0; i < count; ++i) {
      const double size = std::pow(10.0, 3.0 * unit(random));
      const auto x = static_cast<std::int32_t>(3000 * unit(random));
      const auto y = static_cast<std::int32_t>(2000 * unit(random));
      const auto w = static_cast<std::int32_t>(size * (0.1 + 0.9 * unit(random)));
      const auto h = static_cast<std::int32_t>(size * (0.1 + 0.9 * unit(random)));
      boxes.emplace_back(Box(x, y, x + w, y + h), i);
    }
    NestingIndex index;
    index.Build(boxes);
    EXPECT_EQ(index.Parents(), ScanParents(boxes));
  }
}

// Outlines nested thousands deep, from the outside in, from the inside out and in random
// order, with a few boxes across them: deep enough that the boxes climb through the nest.
TEST(NestingIndex, DeepNestsAgreeWithTheChainScan) {
  std::mt19937 random(7);
  constexpr std::int32_t kDepth = 3000;
  for (const int order : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "order " << order);
    std::vector<StepBox> shapes;
    for (std::int32_t i = 0; i < kDepth; ++i)
      shapes.push_back(Box(i, i / 2, 2 * kDepth - i, 2 * kDepth - i / 2));
    for (const StepBox& b :
         {Box(0, 0, kDepth, 2 * kDepth), Box(kDepth / 2, 0, kDepth + 10, 2 * kDepth),
          Box(kDepth - 5, kDepth - 5, kDepth + 5, kDepth + 5)})
      shapes.insert(shapes.begin() + static_cast<std::ptrdiff_t>(random() % shapes.size()), b);
    if (order == 1) std::reverse(shapes.begin(), shapes.end());
    if (order == 2) std::shuffle(shapes.begin(), shapes.end(), random);
    Boxes boxes;
    for (const StepBox& b : shapes) boxes.emplace_back(b, static_cast<std::int32_t>(boxes.size()));
    NestingIndex index;
    index.Build(boxes);
    EXPECT_EQ(index.Parents(), ScanParents(boxes));
  }
}

TEST(NestingIndex, HandlesNoBoxesAndTheWholeRange) {
  NestingIndex index;
  index.Build({});
  EXPECT_TRUE(index.Parents().empty());
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  const Boxes boxes = {{Box(0, 0, 1, 1), 0},
                       {Box(lo, lo, hi, hi), 1},
                       {Box(lo, lo, hi, hi), 2},
                       {Box(lo, 0, hi, 1), 3},
                       {Box(0, 0, 1, 1), 4}};
  index.Build(boxes);
  EXPECT_EQ(index.Parents(), ScanParents(boxes));
  EXPECT_EQ(index.Parents(), (std::vector<std::int32_t>{3, -1, -1, 1, 3}));
}

}  // namespace
}  // namespace morvik
