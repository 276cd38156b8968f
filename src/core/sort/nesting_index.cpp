// The chain boxes' containment index.
#include "sort/nesting_index.h"

#include <algorithm>
#include <limits>

namespace morvik {

namespace {

constexpr std::int32_t kLeafSize = 8;

}  // namespace

void NestingIndex::Build(const std::vector<std::pair<StepBox, std::int32_t>>& boxes) {
  items_.clear();
  nodes_.clear();
  for (const auto& [box, id] : boxes) {
    items_.push_back({Key{box.minX, box.minY, -static_cast<std::int64_t>(box.maxX),
                          -static_cast<std::int64_t>(box.maxY)},
                      id});
  }
  if (!items_.empty()) BuildNode(0, static_cast<std::int32_t>(items_.size()), 0);
}

std::int32_t NestingIndex::BuildNode(std::int32_t begin, std::int32_t end, int axis) {
  Node node{};
  node.low.fill(std::numeric_limits<std::int64_t>::max());
  for (std::int32_t i = begin; i < end; ++i) {
    for (std::size_t d = 0; d < 4; ++d) {
      node.low[d] = std::min(node.low[d], items_[static_cast<std::size_t>(i)].first[d]);
    }
  }
  node.begin = begin;
  node.end = end;
  const auto id = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(node);
  if (end - begin <= kLeafSize) return id;
  const std::int32_t mid = begin + (end - begin) / 2;
  const auto a = static_cast<std::size_t>(axis);
  std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                   [a](const auto& x, const auto& y) { return x.first[a] < y.first[a]; });
  const std::int32_t l = BuildNode(begin, mid, (axis + 1) % 4);
  const std::int32_t r = BuildNode(mid, end, (axis + 1) % 4);
  nodes_[static_cast<std::size_t>(id)].left = l;
  nodes_[static_cast<std::size_t>(id)].right = r;
  return id;
}

void NestingIndex::Enclosing(const StepBox& inner, std::vector<std::int32_t>& out) const {
  if (nodes_.empty()) return;
  const Key target{inner.minX, inner.minY, -static_cast<std::int64_t>(inner.maxX),
                   -static_cast<std::int64_t>(inner.maxY)};
  std::vector<std::int32_t> stack{0};
  while (!stack.empty()) {
    const Node& n = nodes_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    bool possible = true;
    for (std::size_t d = 0; d < 4 && possible; ++d) possible = n.low[d] <= target[d];
    if (!possible) continue;
    if (n.left < 0) {
      for (std::int32_t i = n.begin; i < n.end; ++i) {
        const auto& [key, id] = items_[static_cast<std::size_t>(i)];
        if (key[0] <= target[0] && key[1] <= target[1] && key[2] <= target[2] && key[3] <= target[3]) {
          out.push_back(id);
        }
      }
      continue;
    }
    stack.push_back(n.left);
    stack.push_back(n.right);
  }
}

}  // namespace morvik
