// The chain boxes' nesting index as it was.
#include "previous_nesting_index.h"

#include <algorithm>
#include <limits>

namespace morvik::bench {

namespace {

constexpr std::int32_t kLeafSize = 8;
// The axes split in turn: the chain position, then the four coordinates of the key. Splitting
// on the position keeps the positions of a subtree in a narrow range, so that a query skips
// the subtrees holding only positions at or below its own, which it can never return, and,
// once it has a candidate, those holding only later ones.
constexpr int kAxes = 5;
constexpr int kPositionAxis = 0;
constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();

}  // namespace

void PreviousNestingIndex::Build(const std::vector<std::pair<StepBox, std::int32_t>>& boxes,
                         SortPump* pump) {
  pump_ = pump;
  keys_.clear();
  ids_.clear();
  items_.clear();
  nodes_.clear();
  for (const auto& [box, id] : boxes) {
    TickPump(pump_);
    const Key key{box.minX, box.minY, ~box.maxX, ~box.maxY};
    items_.push_back(Item{key, id});
    keys_.push_back(key);
    ids_.push_back(id);
  }
  if (!items_.empty()) BuildNode(0, static_cast<std::int32_t>(items_.size()), kPositionAxis);
}

std::int32_t PreviousNestingIndex::BuildNode(std::int32_t begin, std::int32_t end, int axis) {
  Node node{};
  node.low.fill(kHigh);
  node.high.fill(kLow);
  node.minId = std::numeric_limits<std::int32_t>::max();
  node.maxId = -1;
  for (std::int32_t i = begin; i < end; ++i) {
    TickPump(pump_);
    const Item& item = items_[static_cast<std::size_t>(i)];
    for (std::size_t d = 0; d < 4; ++d) {
      node.low[d] = std::min(node.low[d], item.key[d]);
      node.high[d] = std::max(node.high[d], item.key[d]);
    }
    node.minId = std::min(node.minId, item.id);
    node.maxId = std::max(node.maxId, item.id);
  }
  node.begin = begin;
  node.end = end;
  const auto id = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(node);
  if (end - begin <= kLeafSize) return id;
  const std::int32_t mid = begin + (end - begin) / 2;
  if (axis == kPositionAxis) {
    std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                     [this](const Item& x, const Item& y) {
                       TickPump(pump_);
                       return x.id < y.id;
                     });
  } else {
    const auto a = static_cast<std::size_t>(axis - 1);
    std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                     [this, a](const Item& x, const Item& y) {
                       TickPump(pump_);
                       return x.key[a] < y.key[a];
                     });
  }
  const std::int32_t l = BuildNode(begin, mid, (axis + 1) % kAxes);
  const std::int32_t r = BuildNode(mid, end, (axis + 1) % kAxes);
  nodes_[static_cast<std::size_t>(id)].left = l;
  nodes_[static_cast<std::size_t>(id)].right = r;
  return id;
}

std::int32_t PreviousNestingIndex::FirstBetween(const Key& lo, const Key& hi, std::int32_t above,
                                        const Key& notA, const Key& notB) const {
  std::int32_t best = -1;
  if (nodes_.empty()) return best;
  // At most one pending sibling a level: the balanced tree of up to 2^31 boxes is far
  // shallower than this.
  std::array<std::int32_t, 128> stack;
  std::size_t size = 0;
  stack[size++] = 0;
  while (size > 0) {
    TickPump(pump_);
    const Node& n = nodes_[static_cast<std::size_t>(stack[--size])];
    if (n.maxId <= above || (best >= 0 && n.minId >= best)) continue;
    bool overlaps = true;
    for (std::size_t d = 0; d < 4 && overlaps; ++d)
      overlaps = n.high[d] >= lo[d] && n.low[d] <= hi[d];
    if (!overlaps) continue;
    if (n.left < 0) {
      for (std::int32_t i = n.begin; i < n.end; ++i) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        if (item.id <= above || (best >= 0 && item.id >= best)) continue;
        bool inside = true;
        for (std::size_t d = 0; d < 4 && inside; ++d)
          inside = item.key[d] >= lo[d] && item.key[d] <= hi[d];
        if (inside && item.key != notA && item.key != notB) best = item.id;
      }
      continue;
    }
    const Node& l = nodes_[static_cast<std::size_t>(n.left)];
    const Node& r = nodes_[static_cast<std::size_t>(n.right)];
    // The subtree with the smaller positions first, so that the bound tightens early.
    if (l.minId <= r.minId) {
      stack[size++] = n.right;
      stack[size++] = n.left;
    } else {
      stack[size++] = n.left;
      stack[size++] = n.right;
    }
  }
  return best;
}

std::vector<std::int32_t> PreviousNestingIndex::Parents() const {
  const std::size_t n = keys_.size();
  std::vector<std::int32_t> parents(n, -1);
  if (n == 0) return parents;
  // The boxes come in increasing position: a chain's slot is found by halving.
  const auto slotOf = [this](std::int32_t id) {
    return static_cast<std::int32_t>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
  };
  const Key everything{kHigh, kHigh, kHigh, kHigh};
  // succ(c): the first later box strictly inside c, whatever it encloses. The scan for a
  // box p follows these steps for as long as they enclose p.
  std::vector<std::vector<std::int32_t>> up(1, std::vector<std::int32_t>(n, -1));
  for (std::size_t s = 0; s < n; ++s) {
    const std::int32_t next = FirstBetween(keys_[s], everything, ids_[s], keys_[s], keys_[s]);
    up[0][s] = next < 0 ? -1 : slotOf(next);
  }
  for (std::size_t level = 1; (std::size_t{1} << level) <= n; ++level) {
    std::vector<std::int32_t> row(n, -1);
    for (std::size_t s = 0; s < n; ++s) {
      TickPump(pump_);
      const std::int32_t mid = up[level - 1][s];
      row[s] = mid < 0 ? -1 : up[level - 1][static_cast<std::size_t>(mid)];
    }
    up.push_back(std::move(row));
  }
  const auto encloses = [this](std::size_t outer, const Key& p) {
    const Key& k = keys_[outer];
    return k[0] <= p[0] && k[1] <= p[1] && k[2] <= p[2] && k[3] <= p[3] && k != p;
  };
  for (std::size_t p = 0; p < n; ++p) {
    const Key& key = keys_[p];
    // The first enclosing box in chain order.
    const std::int32_t first = FirstBetween(Key{kLow, kLow, kLow, kLow}, key, -1, key, key);
    if (first < 0) continue;
    auto cur = static_cast<std::size_t>(slotOf(first));
    for (;;) {
      // Along succ the boxes shrink, so those enclosing p come first: jump to the last.
      for (std::size_t level = up.size(); level-- > 0;) {
        TickPump(pump_);
        const std::int32_t next = up[level][cur];
        if (next >= 0 && encloses(static_cast<std::size_t>(next), key))
          cur = static_cast<std::size_t>(next);
      }
      // succ(cur) does not enclose p: the scan's next step is the first later box between
      // p and cur, identical to neither.
      const std::int32_t step = FirstBetween(keys_[cur], key, ids_[cur], keys_[cur], key);
      if (step < 0) break;
      cur = static_cast<std::size_t>(slotOf(step));
    }
    parents[p] = ids_[cur];
  }
  return parents;
}

}  // namespace morvik::bench
