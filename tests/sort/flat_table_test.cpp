// The engine's flat hash table against a standard multimap: random inserts and removals on
// few keys (long probe runs, entries shifted back over the table's wrap-around) and growth.
#include "sort/flat_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace morvik {
namespace {

// A poor hash on purpose: many keys share a home, so runs collide and wrap.
struct PoorHash {
  std::uint64_t operator()(std::int32_t key) const { return static_cast<std::uint64_t>(key % 7); }
};

std::vector<int> ValuesOf(const FlatTable<std::int32_t, int, PoorHash>& table, std::int32_t key) {
  std::vector<int> values;
  table.ForEach(key, [&values](int v) { values.push_back(v); });
  std::sort(values.begin(), values.end());
  return values;
}

TEST(FlatTable, AgreesWithAMultimapThroughInsertsRemovalsAndGrowth) {
  for (const std::int32_t keys : {5, 40, 3000}) {
    SCOPED_TRACE(keys);
    FlatTable<std::int32_t, int, PoorHash> table;
    std::multimap<std::int32_t, int> model;
    std::mt19937 random(static_cast<unsigned>(keys));
    std::uniform_int_distribution<std::int32_t> key(0, keys - 1);
    std::uniform_int_distribution<int> value(0, 3);
    for (int step = 0; step < 20000; ++step) {
      const std::int32_t k = key(random);
      const int v = value(random);
      if (random() % 3 != 0) {
        table.Insert(k, v);
        model.emplace(k, v);
      } else {
        auto [first, last] = model.equal_range(k);
        const auto it = std::find_if(first, last, [v](const auto& e) { return e.second == v; });
        EXPECT_EQ(table.Remove(k, v), it != last);
        if (it != last) model.erase(it);
      }
      ASSERT_EQ(table.Size(), model.size());
      if (step % 97 == 0) {
        for (std::int32_t probe = 0; probe < std::min(keys, 60); ++probe) {
          std::vector<int> expected;
          auto [first, last] = model.equal_range(probe);
          for (auto it = first; it != last; ++it) expected.push_back(it->second);
          std::sort(expected.begin(), expected.end());
          ASSERT_EQ(ValuesOf(table, probe), expected) << "key " << probe << " at step " << step;
          EXPECT_EQ(table.Find(probe) != nullptr, !expected.empty());
        }
      }
    }
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(ValuesOf(table, 1).empty());
    EXPECT_FALSE(table.Remove(1, 0));
  }
}

}  // namespace
}  // namespace morvik
