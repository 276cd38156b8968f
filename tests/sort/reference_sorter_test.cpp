// The reference engine on hand-made inputs in steps: chaining, joining, nesting, ranking.
#include "sort/reference_sorter.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvik {
namespace {

using reference::ReferenceSorter;

// The tests turn line segments into engine calls, one object per segment, and compare the
// resulting chains as short text. SortLines feeds and orders the engine, Chains reads the chains
// back while checking the counts the engine reports, and Text writes them out. An item's number is
// the position of its segment in the input.
struct Seg {
  StepPoint a;
  StepPoint b;
  std::int32_t condition = 1;
};

// Every chain as a list of items.
std::vector<std::vector<EngineItem>> Chains(SortEngine& engine, int count) {
  std::vector<std::vector<EngineItem>> out;
  for (int k = 0; k < count; ++k) {
    // BeginChain returns the number of items, which must match what NextItem then delivers.
    const int n = engine.BeginChain(k);
    EXPECT_GE(n, 1);
    std::vector<EngineItem> items;
    EngineItem item;
    while (engine.NextItem(item)) items.push_back(item);
    EXPECT_EQ(static_cast<int>(items.size()), n);
    out.push_back(items);
  }
  // The index just past the last chain must be refused with -1.
  EXPECT_EQ(engine.BeginChain(count), -1);
  return out;
}

// Spacing and chain distance are in engine steps here, since no driver converts them.
std::vector<std::vector<EngineItem>> SortLines(const std::vector<Seg>& segs, int spacing,
                                              int chain, int priority, int rotation = 0) {
  ReferenceSorter engine;
  engine.Begin(static_cast<std::int32_t>(segs.size()), spacing, chain);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const auto r = engine.AddRecord(ObjectRecord{static_cast<std::int32_t>(i), 0, segs[i].condition, {}});
    EXPECT_EQ(engine.MoveTo(segs[i].condition, segs[i].a, r), kEngineOk);
    EXPECT_EQ(engine.LineTo(segs[i].condition, segs[i].b, r), kEngineOk);
  }
  const int n = engine.Order(priority, rotation);
  EXPECT_GE(n, 0);
  return Chains(engine, n);
}

std::string Text(const std::vector<std::vector<EngineItem>>& chains) {
  std::string s;
  for (const auto& c : chains) {
    s += "[";
    for (const auto& it : c) {
      // A space follows each item, the last one too, so expected texts end in " ]".
      s += std::to_string(it.objectIndex);
      if (it.reversed) s += "r";
      if (it.joined) s += "j";
      s += " ";
    }
    s += "]";
  }
  return s;
}

// The second line touches the end of the first both times. Drawn away from (100, 0) it joins as it
// is, "1j"; drawn towards that point it has to be reversed, "1rj".
TEST(ReferenceSorter, ChainsTouchingLines) {
  EXPECT_EQ(Text(SortLines({{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}}, 5, 50, 1)),
            "[0 1j ]");
  EXPECT_EQ(Text(SortLines({{{0, 0}, {100, 0}}, {{100, 100}, {100, 0}}}, 5, 50, 1)),
            "[0 1rj ]");
}

}  // namespace
}  // namespace morvik
