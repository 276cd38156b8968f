// The ranking's entry tree.
#include "sort/entry_tree.h"

#include <algorithm>
#include <limits>

#include "sort/sort_geometry.h"

namespace morvik {

namespace {

// Finds the nearest live entry point again and again while whole chains drop out. Building halves
// the entries at the median of the longer box side until at most eight are left, then groups them
// by chain. Removal marks a chain's entries dead and lowers the live counts from their leaves up
// to the root, and queries pass over subtrees whose count is zero. Boxes are not shrunk on
// removal, so their bounds stay valid but grow looser.
constexpr std::int32_t kLeafSize = 8;

struct Best {
  bool found = false;
  std::int64_t d = 0;
  std::int32_t chain = 0;
  std::int32_t position = 0;
  std::int32_t index = 0;
  // Scan order: distance, then chain, then the entry's place in its chain.
  bool Beats(std::int64_t od, std::int32_t oc, std::int32_t op) const {
    // With d 5, chain 3, position 2 held, an offer of 5, 3, 0 wins and 5, 4, 0 loses. The tree's
    // visiting order therefore cannot change the result.
    if (!found) return true;
    if (od != d) return od < d;
    if (oc != chain) return oc < chain;
    return op < position;
  }
};

}  // namespace

void EntryTree::Build(std::vector<Entry> entries, SortPump* pump) {
  pump_ = pump;
  entries_ = std::move(entries);
  dead_.assign(entries_.size(), false);
  nodes_.clear();
  leafOf_.assign(entries_.size(), -1);
  parentOf_.clear();
  if (!entries_.empty()) BuildNode(0, static_cast<std::int32_t>(entries_.size()), 0);
  // Group the (reordered) entries by chain.
  std::vector<std::int32_t> order(entries_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::sort(order.begin(), order.end(), [this](std::int32_t a, std::int32_t b) {
    TickPump(pump_);
    return entries_[static_cast<std::size_t>(a)].chain <
           entries_[static_cast<std::size_t>(b)].chain;
  });
  byChain_ = order;
  chainIds_.clear();
  chainRange_.clear();
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    const std::int32_t c = entries_[static_cast<std::size_t>(order[i])].chain;
    while (j < order.size() && entries_[static_cast<std::size_t>(order[j])].chain == c) {
      TickPump(pump_);
      ++j;
    }
    chainIds_.push_back(c);
    chainRange_.emplace_back(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
    i = j;
  }
}

std::int32_t EntryTree::BuildNode(std::int32_t begin, std::int32_t end, int depth) {
  Node node{};
  node.minX = node.minY = std::numeric_limits<std::int32_t>::max();
  node.maxX = node.maxY = std::numeric_limits<std::int32_t>::min();
  for (std::int32_t i = begin; i < end; ++i) {
    TickPump(pump_);
    const StepPoint p = entries_[static_cast<std::size_t>(i)].p;
    node.minX = std::min(node.minX, p.x);
    node.minY = std::min(node.minY, p.y);
    node.maxX = std::max(node.maxX, p.x);
    node.maxY = std::max(node.maxY, p.y);
  }
  node.begin = begin;
  node.end = end;
  node.alive = end - begin;
  const auto id = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(node);
  parentOf_.push_back(-1);
  if (end - begin <= kLeafSize) {
    for (std::int32_t i = begin; i < end; ++i) leafOf_[static_cast<std::size_t>(i)] = id;
    UpdateFirstChains(id);
    return id;
  }
  const bool byX = (node.maxX - static_cast<std::int64_t>(node.minX)) >=
                   (node.maxY - static_cast<std::int64_t>(node.minY));
  (void)depth;
  const std::int32_t mid = begin + (end - begin) / 2;
  std::nth_element(entries_.begin() + begin, entries_.begin() + mid, entries_.begin() + end,
                   [this, byX](const Entry& a, const Entry& b) {
                     TickPump(pump_);
                     return byX ? a.p.x < b.p.x : a.p.y < b.p.y;
                   });
  const std::int32_t l = BuildNode(begin, mid, depth + 1);
  const std::int32_t r = BuildNode(mid, end, depth + 1);
  nodes_[static_cast<std::size_t>(id)].left = l;
  nodes_[static_cast<std::size_t>(id)].right = r;
  parentOf_[static_cast<std::size_t>(l)] = id;
  parentOf_[static_cast<std::size_t>(r)] = id;
  UpdateFirstChains(id);
  return id;
}

void EntryTree::UpdateFirstChains(std::int32_t node) {
  Node& n = nodes_[static_cast<std::size_t>(node)];
  n.firstChain = kNoChain;
  n.firstLineChain = kNoChain;
  if (n.left < 0) {
    for (std::int32_t i = n.begin; i < n.end; ++i) {
      if (dead_[static_cast<std::size_t>(i)]) continue;
      const Entry& e = entries_[static_cast<std::size_t>(i)];
      n.firstChain = std::min(n.firstChain, e.chain);
      if (e.closedLine) n.firstLineChain = std::min(n.firstLineChain, e.chain);
    }
    return;
  }
  const Node& l = nodes_[static_cast<std::size_t>(n.left)];
  const Node& r = nodes_[static_cast<std::size_t>(n.right)];
  n.firstChain = std::min(l.firstChain, r.firstChain);
  n.firstLineChain = std::min(l.firstLineChain, r.firstLineChain);
}

void EntryTree::RemoveChain(std::int32_t chain) {
  const auto it = std::lower_bound(chainIds_.begin(), chainIds_.end(), chain);
  if (it == chainIds_.end() || *it != chain) return;
  const auto range = chainRange_[static_cast<std::size_t>(it - chainIds_.begin())];
  for (std::int32_t k = range.first; k < range.second; ++k) {
    const std::int32_t e = byChain_[static_cast<std::size_t>(k)];
    if (dead_[static_cast<std::size_t>(e)]) continue;
    dead_[static_cast<std::size_t>(e)] = true;
    for (std::int32_t n = leafOf_[static_cast<std::size_t>(e)]; n >= 0;
         n = parentOf_[static_cast<std::size_t>(n)]) {
      --nodes_[static_cast<std::size_t>(n)].alive;
      UpdateFirstChains(n);
    }
  }
}

EntryTree::Found EntryTree::Nearest(SortPriority priority, int rotationCode,
                                    StepPoint reference) const {
  Best all;   // the first entry at the smallest distance
  Best line;  // the same among closed chains' line entries
  if (nodes_.empty()) return Found{};
  // Depth first, nearer child first. A node is skipped only when its lower bound is beyond
  // the best distance: an entry exactly as near may still win by the tie rules.
  std::vector<std::int32_t> stack{0};
  const auto bound = [&](const Node& n) {
    const StepPoint c{std::clamp(reference.x, n.minX, n.maxX),
                      std::clamp(reference.y, n.minY, n.maxY)};
    return OrderDistance(priority, rotationCode, reference, c);
  };
  while (!stack.empty()) {
    TickPump(pump_);
    const Node& n = nodes_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (n.alive == 0) continue;
    if (all.found) {
      const std::int64_t b = bound(n);
      if (b > all.d) continue;
      // Only as near as the best: an entry of the subtree wins only by an earlier chain,
      // for the first entry or, at that distance, for the first closed chain's line entry.
      // Without this a stack of equal contours is searched through whole on every query.
      if (b == all.d && n.firstChain > all.chain &&
          (n.firstLineChain == kNoChain ||
           (line.found && line.d == all.d && n.firstLineChain > line.chain)))
        continue;
    }
    if (n.left < 0) {
      for (std::int32_t i = n.begin; i < n.end; ++i) {
        if (dead_[static_cast<std::size_t>(i)]) continue;
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        const std::int64_t d = OrderDistance(priority, rotationCode, reference, e.p);
        if (all.Beats(d, e.chain, e.position)) all = Best{true, d, e.chain, e.position, i};
        if (e.closedLine && line.Beats(d, e.chain, e.position))
          line = Best{true, d, e.chain, e.position, i};
      }
      continue;
    }
    const Node& l = nodes_[static_cast<std::size_t>(n.left)];
    const Node& r = nodes_[static_cast<std::size_t>(n.right)];
    const std::int64_t bl = bound(l);
    const std::int64_t br = bound(r);
    // Between equally near children the one with the earlier chain first, so that the
    // other is passed over once a tie is found.
    if (bl < br || (bl == br && l.firstChain <= r.firstChain)) {
      stack.push_back(n.right);
      stack.push_back(n.left);
    } else {
      stack.push_back(n.left);
      stack.push_back(n.right);
    }
  }
  if (!all.found) return Found{};
  const Best* pick = &all;
  if (!entries_[static_cast<std::size_t>(all.index)].line && line.found && line.d == all.d)
    pick = &line;
  return Found{true, pick->d, entries_[static_cast<std::size_t>(pick->index)]};
}

}  // namespace morvik
