// A static tree of chain boxes answering "the first box, after a given chain, that lies
// between two boxes", from which the nesting of every chain follows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sort/sort_geometry.h"
#include "sort/sort_pump.h"

namespace morvik {

class NestingIndex {
 public:
  // Boxes with their chain positions, in increasing position.
  // `pump` (not owned, may be null) is ticked while building and by Parents.
  void Build(const std::vector<std::pair<StepBox, std::int32_t>>& boxes, SortPump* pump = nullptr);
  // The parent of every box, as its chain position or -1, by the rule of the chain scan:
  // among the boxes that enclose a box without being identical to it, taken in chain order,
  // the first is kept, and a later one replaces it only when it lies strictly inside it.
  std::vector<std::int32_t> Parents();

 private:
  // A box as (minX, minY, ~maxX, ~maxY): "a contains b" becomes "a <= b" in every coordinate
  // (~ reverses the order of 32-bit numbers without overflowing, unlike negation).
  using Key = std::array<std::int32_t, 4>;
  static constexpr std::int32_t kNone = -1;
  // The boxes are taken in slots, in increasing chain position, so that a slot compares as
  // the position does. A FirstBetween query sees only the live slots; the sweep that finds
  // every box's first later box inside it retires the slots one by one from the first, so
  // that "after chain c" is "live once c is retired", and a subtree's smallest live slot
  // bounds what it can answer.
  static constexpr std::int32_t kNoLive = 0x7FFFFFFF;
  // The box a subtree's keys span and its items. Internal nodes are laid out in preorder, so
  // that a node's left child follows it; what the sweeps change or climb through lives in the
  // compact arrays by node below, away from the boxes.
  struct Node {
    Key low, high;
    std::int32_t begin, end;  // its items
  };
  // A node of the second tree, for SmallestStrictlyBetween: each node keeps the box of the
  // smallest slot of its subtree itself, and its children share out the others. A search
  // that finds that box between is done with the whole subtree, and one that does not learns
  // nothing it will be told again below. Laid out in preorder too.
  struct HeapNode {
    Key low, high;            // the span of the subtree's keys, its own box's included
    Key topKey;               // its own box's
    std::int32_t begin, end;  // a leaf's further items, in heapItems_
  };
  struct Item {
    Key key;
    std::int32_t slot;
  };
  std::int32_t BuildNode(std::int32_t begin, std::int32_t end, std::int32_t parent, int axis);
  void BuildHeapNode(std::int32_t begin, std::int32_t end, int axis);
  // Every slot live again.
  void ReviveAll();
  // Retires `slot`, which must be the smallest live one: the live slots are always the ones
  // from next_ on.
  void RetireFirst(std::int32_t slot);
  // The tree of live slots, for FirstBetween, which only the climbs through deep nests need.
  void BuildLiveTree();
  // The smallest live slot whose key k has lo <= k <= hi and differs from both `notA` and
  // `notB`; kNone when none.
  std::int32_t FirstBetween(const Key& lo, const Key& hi, const Key& notA, const Key& notB) const;
  // The smallest slot, live or not, below `bound` whose key k has lo <= k <= hi and differs
  // from hi and, with `leaveOutLo`, from lo; `bound` when none. Searches the second tree.
  std::int32_t SmallestStrictlyBetween(const Key& lo, const Key& hi, std::int32_t bound,
                                       bool leaveOutLo = true) const;

  SortPump* pump_ = nullptr;
  std::vector<Key> keys_;  // by slot
  std::vector<std::int32_t> ids_;
  std::vector<Item> items_;           // grouped by leaf
  std::vector<std::int32_t> itemOf_;  // by slot
  std::vector<std::int32_t> leafOf_;  // by item
  std::int32_t next_ = 0;             // the smallest live slot
  std::vector<Node> nodes_;
  // By node: the right child (kNone for a leaf), the parent and the subtree's smallest live
  // slot (or kNoLive).
  std::vector<std::int32_t> right_;
  std::vector<std::int32_t> parent_;
  std::vector<std::int32_t> firstLive_;
  // The second tree: its nodes, by node its own box's slot (the subtree's smallest) and its
  // right child (kNone for a leaf), and the items of its leaves.
  std::vector<HeapNode> heapNodes_;
  std::vector<std::int32_t> heapTop_;
  std::vector<std::int32_t> heapRight_;
  std::vector<Item> heapItems_;
};

}  // namespace morvik
