// The chain boxes' nesting index as it was before its queries saw only the boxes after the
// chain they ask for (a tree split by chain position as well as by box), kept so that
// nesting_bench times both in one run on the same boxes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sort/sort_geometry.h"
#include "sort/sort_pump.h"

namespace morvik::bench {

class PreviousNestingIndex {
 public:
  // Boxes with their chain positions, in increasing position.
  // `pump` (not owned, may be null) is ticked while building and by Parents.
  void Build(const std::vector<std::pair<StepBox, std::int32_t>>& boxes, SortPump* pump = nullptr);
  // The parent of every box, as its chain position or -1, by the rule of the chain scan:
  // among the boxes that enclose a box without being identical to it, taken in chain order,
  // the first is kept, and a later one replaces it only when it lies strictly inside it.
  std::vector<std::int32_t> Parents() const;

 private:
  // A box as (minX, minY, ~maxX, ~maxY): "a contains b" becomes "a <= b" in every coordinate
  // (~ reverses the order of 32-bit numbers without overflowing, unlike negation).
  using Key = std::array<std::int32_t, 4>;
  struct Node {
    Key low, high;
    std::int32_t minId, maxId;
    std::int32_t begin, end;
    std::int32_t left = -1, right = -1;
  };
  struct Item {
    Key key;
    std::int32_t id;  // chain position
  };
  std::int32_t BuildNode(std::int32_t begin, std::int32_t end, int axis);
  // The smallest chain position above `above` whose key k has lo <= k <= hi and differs
  // from both `notA` and `notB`; -1 when none.
  std::int32_t FirstBetween(const Key& lo, const Key& hi, std::int32_t above, const Key& notA,
                            const Key& notB) const;

  SortPump* pump_ = nullptr;
  std::vector<Key> keys_;  // by slot
  std::vector<std::int32_t> ids_;
  std::vector<Item> items_;
  std::vector<Node> nodes_;
};

}  // namespace morvik::bench
