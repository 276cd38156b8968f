// The chain boxes' nesting index.
#include "sort/nesting_index.h"

#include <algorithm>
#include <limits>

namespace morvik {

namespace {

constexpr std::int32_t kLeafSize = 16;
constexpr int kAxes = 4;
// The steps a box may take one search at a time, on average over the boxes so far, before
// the first steps inside every box are worked out for the climbs, and how many more all
// boxes together may take first.
constexpr std::size_t kStepsBeforeClimbing = 8;
constexpr std::size_t kStepsAllowedAtFirst = 8192;
constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();

// Keys compared as four numbers at once: std::array's == is a call to memcmp, and the
// searches compare keys at every node they pass.
inline bool Same(const std::array<std::int32_t, 4>& a, const std::array<std::int32_t, 4>& b) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

inline bool Within(const std::array<std::int32_t, 4>& k, const std::array<std::int32_t, 4>& lo,
                   const std::array<std::int32_t, 4>& hi) {
  return k[0] >= lo[0] && k[0] <= hi[0] && k[1] >= lo[1] && k[1] <= hi[1] && k[2] >= lo[2] &&
         k[2] <= hi[2] && k[3] >= lo[3] && k[3] <= hi[3];
}

}  // namespace

void NestingIndex::Build(const std::vector<std::pair<StepBox, std::int32_t>>& boxes,
                         SortPump* pump) {
  pump_ = pump;
  keys_.clear();
  ids_.clear();
  items_.clear();
  nodes_.clear();
  right_.clear();
  parent_.clear();
  for (const auto& [box, id] : boxes) {
    TickPump(pump_);
    keys_.push_back(Key{box.minX, box.minY, ~box.maxX, ~box.maxY});
    ids_.push_back(id);
  }
  heapNodes_.clear();
  heapTop_.clear();
  heapRight_.clear();
  heapItems_.clear();
  heapItems_.reserve(keys_.size());
  for (std::size_t k = 0; k < keys_.size(); ++k)
    heapItems_.push_back(Item{keys_[k], static_cast<std::int32_t>(k)});
  if (!heapItems_.empty()) BuildHeapNode(0, static_cast<std::int32_t>(heapItems_.size()), 0);
}

void NestingIndex::BuildLiveTree() {
  items_.clear();
  nodes_.clear();
  right_.clear();
  parent_.clear();
  items_.reserve(keys_.size());
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    TickPump(pump_);
    items_.push_back(Item{keys_[k], static_cast<std::int32_t>(k)});
  }
  leafOf_.assign(items_.size(), kNone);
  if (!items_.empty()) BuildNode(0, static_cast<std::int32_t>(items_.size()), kNone, 0);
  itemOf_.assign(items_.size(), kNone);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TickPump(pump_);
    itemOf_[static_cast<std::size_t>(items_[i].slot)] = static_cast<std::int32_t>(i);
  }
  firstLive_.assign(nodes_.size(), kNoLive);
}

std::int32_t NestingIndex::BuildNode(std::int32_t begin, std::int32_t end, std::int32_t parent,
                                     int axis) {
  Node node{};
  node.low.fill(kHigh);
  node.high.fill(kLow);
  for (std::int32_t i = begin; i < end; ++i) {
    TickPump(pump_);
    const Item& item = items_[static_cast<std::size_t>(i)];
    for (std::size_t d = 0; d < 4; ++d) {
      node.low[d] = std::min(node.low[d], item.key[d]);
      node.high[d] = std::max(node.high[d], item.key[d]);
    }
  }
  node.begin = begin;
  node.end = end;
  const auto id = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(node);
  right_.push_back(kNone);
  parent_.push_back(parent);
  if (end - begin <= kLeafSize) {
    for (std::int32_t i = begin; i < end; ++i) leafOf_[static_cast<std::size_t>(i)] = id;
    return id;
  }
  const std::int32_t mid = begin + (end - begin) / 2;
  const auto a = static_cast<std::size_t>(axis);
  std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                   [this, a](const Item& x, const Item& y) {
                     TickPump(pump_);
                     return x.key[a] < y.key[a];
                   });
  BuildNode(begin, mid, id, (axis + 1) % kAxes);  // the left child: id + 1
  const std::int32_t r = BuildNode(mid, end, id, (axis + 1) % kAxes);
  right_[static_cast<std::size_t>(id)] = r;
  return id;
}

void NestingIndex::BuildHeapNode(std::int32_t begin, std::int32_t end, int axis) {
  HeapNode node{};
  node.low.fill(kHigh);
  node.high.fill(kLow);
  std::int32_t top = begin;
  for (std::int32_t i = begin; i < end; ++i) {
    TickPump(pump_);
    const Item& item = heapItems_[static_cast<std::size_t>(i)];
    for (std::size_t d = 0; d < 4; ++d) {
      node.low[d] = std::min(node.low[d], item.key[d]);
      node.high[d] = std::max(node.high[d], item.key[d]);
    }
    if (item.slot < heapItems_[static_cast<std::size_t>(top)].slot) top = i;
  }
  // The node's own box leaves the range; the rest is shared out.
  std::swap(heapItems_[static_cast<std::size_t>(begin)], heapItems_[static_cast<std::size_t>(top)]);
  const Item& own = heapItems_[static_cast<std::size_t>(begin)];
  node.topKey = own.key;
  ++begin;
  node.begin = begin;
  node.end = end;
  const std::size_t id = heapNodes_.size();
  heapNodes_.push_back(node);
  heapTop_.push_back(own.slot);
  heapRight_.push_back(kNone);
  if (end - begin <= kLeafSize) return;
  const std::int32_t mid = begin + (end - begin) / 2;
  const auto a = static_cast<std::size_t>(axis);
  std::nth_element(heapItems_.begin() + begin, heapItems_.begin() + mid, heapItems_.begin() + end,
                   [this, a](const Item& x, const Item& y) {
                     TickPump(pump_);
                     return x.key[a] < y.key[a];
                   });
  BuildHeapNode(begin, mid, (axis + 1) % kAxes);  // the left child: id + 1
  heapRight_[id] = static_cast<std::int32_t>(heapNodes_.size());
  BuildHeapNode(mid, end, (axis + 1) % kAxes);
}

void NestingIndex::ReviveAll() {
  next_ = 0;
  // Children come after their parent: backwards, every child is done before its parent.
  for (std::size_t k = nodes_.size(); k-- > 0;) {
    TickPump(pump_);
    const std::int32_t right = right_[k];
    if (right == kNone) {
      std::int32_t first = kNoLive;
      for (std::int32_t i = nodes_[k].begin; i < nodes_[k].end; ++i)
        first = std::min(first, items_[static_cast<std::size_t>(i)].slot);
      firstLive_[k] = first;
    } else {
      firstLive_[k] = std::min(firstLive_[k + 1], firstLive_[static_cast<std::size_t>(right)]);
    }
  }
}

void NestingIndex::RetireFirst(std::int32_t slot) {
  next_ = slot + 1;
  std::int32_t k = leafOf_[static_cast<std::size_t>(itemOf_[static_cast<std::size_t>(slot)])];
  const Node& leaf = nodes_[static_cast<std::size_t>(k)];
  std::int32_t first = kNoLive;
  for (std::int32_t i = leaf.begin; i < leaf.end; ++i) {
    const std::int32_t s = items_[static_cast<std::size_t>(i)].slot;
    if (s >= next_) first = std::min(first, s);
  }
  firstLive_[static_cast<std::size_t>(k)] = first;
  // The slot was the smallest live one of every subtree that holds it.
  for (k = parent_[static_cast<std::size_t>(k)]; k != kNone;
       k = parent_[static_cast<std::size_t>(k)]) {
    TickPump(pump_);
    const auto at = static_cast<std::size_t>(k);
    firstLive_[at] = std::min(firstLive_[at + 1], firstLive_[static_cast<std::size_t>(right_[at])]);
  }
}

std::int32_t NestingIndex::FirstBetween(const Key& lo, const Key& hi, const Key& notA,
                                        const Key& notB) const {
  std::int32_t best = kNoLive;
  if (nodes_.empty()) return kNone;
  // At most one pending sibling a level: the balanced tree of up to 2^31 boxes is far
  // shallower than this.
  std::array<std::int32_t, 128> stack;
  std::size_t size = 0;
  if (firstLive_[0] != kNoLive) stack[size++] = 0;
  while (size > 0) {
    TickPump(pump_);
    const auto at = static_cast<std::size_t>(stack[--size]);
    // A subtree's smallest live slot is looked at before its box: where it cannot beat the
    // answer so far, the box is never read.
    const std::int32_t firstLive = firstLive_[at];
    if (firstLive >= best) continue;
    const Node& n = nodes_[at];
    bool overlaps = true;
    for (std::size_t d = 0; d < 4 && overlaps; ++d)
      overlaps = n.high[d] >= lo[d] && n.low[d] <= hi[d];
    if (!overlaps) continue;
    // A subtree whose boxes are all one box left out holds no answer: without this, a stack
    // of equal boxes is read through box by box on every query, quadratic in its height.
    if (Same(n.low, n.high) && (Same(n.low, notA) || Same(n.low, notB))) continue;
    // Where the subtree's first live box lies between, it answers for the whole subtree.
    const Key& k = keys_[static_cast<std::size_t>(firstLive)];
    if (Within(k, lo, hi) && !Same(k, notA) && !Same(k, notB)) {
      best = firstLive;
      continue;
    }
    const std::int32_t right = right_[at];
    if (right == kNone) {
      for (std::int32_t i = n.begin; i < n.end; ++i) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        if (item.slot >= best || item.slot < next_) continue;
        if (Within(item.key, lo, hi) && !Same(item.key, notA) && !Same(item.key, notB))
          best = item.slot;
      }
      continue;
    }
    const auto left = static_cast<std::int32_t>(at + 1);
    const std::int32_t l = firstLive_[at + 1];
    const std::int32_t r = firstLive_[static_cast<std::size_t>(right)];
    // The subtree with the smaller live slots first, so that the bound tightens early.
    if (l <= r) {
      if (r < best) stack[size++] = right;
      stack[size++] = left;
    } else {
      if (l < best) stack[size++] = left;
      stack[size++] = right;
    }
  }
  return best == kNoLive ? kNone : best;
}

std::int32_t NestingIndex::SmallestStrictlyBetween(const Key& lo, const Key& hi, std::int32_t bound,
                                                   bool leaveOutLo) const {
  std::int32_t best = bound;
  std::array<std::int32_t, 128> stack;  // as in FirstBetween
  std::size_t size = 0;
  if (!heapNodes_.empty()) stack[size++] = 0;
  while (size > 0) {
    TickPump(pump_);
    const auto at = static_cast<std::size_t>(stack[--size]);
    // The node's own slot is the subtree's smallest: where it cannot beat the answer so
    // far, the box is never read.
    const std::int32_t top = heapTop_[at];
    if (top >= best) continue;
    const HeapNode& n = heapNodes_[at];
    if (n.high[0] < lo[0] || n.low[0] > hi[0] || n.high[1] < lo[1] || n.low[1] > hi[1] ||
        n.high[2] < lo[2] || n.low[2] > hi[2] || n.high[3] < lo[3] || n.low[3] > hi[3])
      continue;
    if (Same(n.low, n.high) && ((leaveOutLo && Same(n.low, lo)) || Same(n.low, hi))) continue;
    if (Within(n.topKey, lo, hi) && !(leaveOutLo && Same(n.topKey, lo)) && !Same(n.topKey, hi)) {
      best = top;
      continue;
    }
    const std::int32_t right = heapRight_[at];
    if (right == kNone) {
      for (std::int32_t i = n.begin; i < n.end; ++i) {
        const Item& item = heapItems_[static_cast<std::size_t>(i)];
        if (item.slot >= best) continue;
        if (Within(item.key, lo, hi) && !(leaveOutLo && Same(item.key, lo)) && !Same(item.key, hi))
          best = item.slot;
      }
      continue;
    }
    const auto left = static_cast<std::int32_t>(at + 1);
    const std::int32_t l = heapTop_[at + 1];
    const std::int32_t r = heapTop_[static_cast<std::size_t>(right)];
    // The subtree with the smaller slots first, so that the bound tightens early.
    if (l <= r) {
      if (r < best) stack[size++] = right;
      stack[size++] = left;
    } else {
      if (l < best) stack[size++] = left;
      stack[size++] = right;
    }
  }
  return best;
}

std::vector<std::int32_t> NestingIndex::Parents() {
  const std::size_t n = keys_.size();
  std::vector<std::int32_t> parents(n, -1);
  if (n == 0) return parents;
  // succ(c): the first later box strictly inside c, whatever it encloses, and the steps of
  // 2, 4, 8... along it. The scan for a box p follows succ for as long as it encloses p, so
  // that a deep nest of outlines costs each box a few steps, not one for every outline round
  // it. Where the boxes nest only a few deep, searching for each step is as quick, and these
  // are not worked out until the boxes have taken many steps each.
  std::vector<std::vector<std::int32_t>> up;
  const auto lift = [&] {
    const Key everything{kHigh, kHigh, kHigh, kHigh};
    BuildLiveTree();
    ReviveAll();
    up.assign(1, std::vector<std::int32_t>(n, kNone));
    for (std::size_t s = 0; s < n; ++s) {
      RetireFirst(static_cast<std::int32_t>(s));
      up[0][s] = FirstBetween(keys_[s], everything, keys_[s], keys_[s]);
    }
    for (std::size_t level = 1; (std::size_t{1} << level) <= n; ++level) {
      std::vector<std::int32_t> row(n, kNone);
      for (std::size_t s = 0; s < n; ++s) {
        TickPump(pump_);
        const std::int32_t mid = up[level - 1][s];
        row[s] = mid == kNone ? kNone : up[level - 1][static_cast<std::size_t>(mid)];
      }
      up.push_back(std::move(row));
    }
  };
  const auto encloses = [this](std::size_t outer, const Key& p) {
    const Key& k = keys_[outer];
    return k[0] <= p[0] && k[1] <= p[1] && k[2] <= p[2] && k[3] <= p[3] && !Same(k, p);
  };
  // Along succ the boxes shrink, so those enclosing p come first: the last of them. Most
  // climbs stop at once, so the steps are tried from the shortest up before the search
  // narrows down between the last two tried.
  const auto climb = [&](std::int32_t from, const Key& p) {
    auto cur = static_cast<std::size_t>(from);
    std::size_t level = 0;
    for (; level < up.size(); ++level) {
      TickPump(pump_);
      const std::int32_t next = up[level][cur];
      if (next == kNone || !encloses(static_cast<std::size_t>(next), p)) break;
      cur = static_cast<std::size_t>(next);
    }
    while (level-- > 0) {
      TickPump(pump_);
      const std::int32_t next = up[level][cur];
      if (next != kNone && encloses(static_cast<std::size_t>(next), p))
        cur = static_cast<std::size_t>(next);
    }
    return static_cast<std::int32_t>(cur);
  };
  // Where succ no longer encloses p, the scan's next step is the first box after cur between
  // p and cur, identical to neither. Every box between the two comes after cur anyway: cur
  // is the first of the boxes between p and the step before it (or of all p's enclosers),
  // and these include every box between p and cur. So the step is the smallest slot between
  // the two, live or not, and the boxes may take their steps in any order: in the tree's,
  // so that each follows a neighbour through the same nodes while they are in the cache, and
  // the boxes the neighbour passed through, where they lie between, bound the search from
  // the start.
  std::vector<std::int32_t> passed;
  std::vector<std::int32_t> neighbourPassed;
  std::size_t boxes = 0;
  std::size_t steps = 0;
  const Key lowest{kLow, kLow, kLow, kLow};
  for (const Item& item : heapItems_) {
    const auto p = static_cast<std::size_t>(item.slot);
    const Key& key = keys_[p];
    // The scan's first box is p's first encloser: the smallest slot between p and every box,
    // the box of the whole range included.
    std::int32_t cur = kNoLive;
    for (const std::int32_t b : neighbourPassed)
      if (b < cur && encloses(static_cast<std::size_t>(b), key)) cur = b;
    cur = SmallestStrictlyBetween(lowest, key, cur, false);
    if (cur == kNoLive) continue;
    cur = climb(cur, key);
    passed.clear();
    ++boxes;
    for (;;) {
      if (up.empty() && ++steps > kStepsBeforeClimbing * boxes + kStepsAllowedAtFirst) {
        lift();
        cur = climb(cur, key);
      }
      passed.push_back(cur);
      const Key& outer = keys_[static_cast<std::size_t>(cur)];
      std::int32_t bound = kNoLive;
      for (const std::int32_t b : neighbourPassed) {
        const Key& k = keys_[static_cast<std::size_t>(b)];
        if (b < bound && Within(k, outer, key) && !Same(k, outer) && !Same(k, key)) bound = b;
      }
      const std::int32_t step = SmallestStrictlyBetween(outer, key, bound);
      if (step == kNoLive) break;
      cur = climb(step, key);
    }
    std::swap(passed, neighbourPassed);
    parents[p] = ids_[static_cast<std::size_t>(cur)];
  }
  return parents;
}

}  // namespace morvik
