// The packed tree of object bounds and its box query.
#include "model/object_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvik {

namespace {

constexpr std::uint32_t kFanOut = 16;

bool HasNaN(const Bounds& b) {
  return std::isnan(b.minX) || std::isnan(b.minY) || std::isnan(b.maxX) || std::isnan(b.maxY);
}

// Exactly the cull test of the views.
bool Meets(const Bounds& b, const Bounds& box) {
  return !(b.maxX < box.minX || b.minX > box.maxX || b.maxY < box.minY || b.minY > box.maxY);
}

// Grows `into` by both corners of `b`, so that a box of boxes holds even a reversed one
// (min > max) whole: whatever meets a child meets its parent, and a query box holding the
// root holds every entry.
void Unite(Bounds& into, const Bounds& b) {
  into.minX = std::min({into.minX, b.minX, b.maxX});
  into.minY = std::min({into.minY, b.minY, b.maxY});
  into.maxX = std::max({into.maxX, b.minX, b.maxX});
  into.maxY = std::max({into.maxY, b.minY, b.maxY});
}

// 16 bits of a coordinate's place in [low, high], spread to every other bit.
std::uint32_t Spread(double v, double low, double high) {
  double t = high > low ? (v - low) / (high - low) : 0.0;
  if (!(t > 0.0)) t = 0.0;  // also NaN, from infinite bounds
  if (t > 1.0) t = 1.0;
  std::uint32_t x = static_cast<std::uint32_t>(t * 65535.0);
  x = (x | (x << 8)) & 0x00FF00FFu;
  x = (x | (x << 4)) & 0x0F0F0F0Fu;
  x = (x | (x << 2)) & 0x33333333u;
  x = (x | (x << 1)) & 0x55555555u;
  return x;
}

}  // namespace

ObjectIndex::ObjectIndex(const CutObjectList& objects) : count_(objects.Count()) {
  std::vector<std::uint32_t> placed;
  placed.reserve(count_);
  Bounds all{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (std::size_t n = 0; n < count_; ++n) {
    const Bounds& b = objects.At(n).bounds;
    if (HasNaN(b)) {
      unplaced_.push_back(static_cast<std::uint32_t>(n));
      unplacedBounds_.push_back(b);
      continue;
    }
    placed.push_back(static_cast<std::uint32_t>(n));
    Unite(all, b);
  }
  // Neighbours on the Z curve of the centres share boxes; finite limits for the curve even
  // when some bounds are infinite.
  auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
  const double lowX = finite(all.minX, -1e300), highX = finite(all.maxX, 1e300);
  const double lowY = finite(all.minY, -1e300), highY = finite(all.maxY, 1e300);
  // Sorted as (key, number) pairs, contiguous, ties in number order.
  std::vector<std::uint64_t> keyed;
  keyed.reserve(placed.size());
  for (std::uint32_t n : placed) {
    const Bounds& b = objects.At(n).bounds;
    const double cx = b.minX / 2 + b.maxX / 2;
    const double cy = b.minY / 2 + b.maxY / 2;
    const std::uint64_t key = Spread(cx, lowX, highX) | (Spread(cy, lowY, highY) << 1);
    keyed.push_back(key << 32 | n);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    placed[i] = static_cast<std::uint32_t>(keyed[i] & 0xFFFFFFFFu);
  }
  numbers_ = std::move(placed);
  bounds_.reserve(numbers_.size());
  for (std::uint32_t n : numbers_) bounds_.push_back(objects.At(n).bounds);

  // Level 0 groups the entries; each level above groups the one below, up to one root.
  std::size_t below = bounds_.size();
  while (below > 0) {
    std::vector<Node> level;
    level.reserve((below + kFanOut - 1) / kFanOut);
    for (std::size_t first = 0; first < below; first += kFanOut) {
      Node node;
      node.first = static_cast<std::uint32_t>(first);
      node.count = static_cast<std::uint32_t>(std::min<std::size_t>(kFanOut, below - first));
      node.box = Bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
      for (std::uint32_t i = 0; i < node.count; ++i) {
        Unite(node.box, levels_.empty() ? bounds_[first + i] : levels_.back()[first + i].box);
      }
      level.push_back(node);
    }
    below = level.size();
    levels_.push_back(std::move(level));
    if (below == 1) break;
  }
}

void ObjectIndex::Collect(std::size_t level, std::size_t node, const Bounds& box,
                          std::vector<std::uint32_t>& out) const {
  const Node& n = levels_[level][node];
  if (!Meets(n.box, box)) return;
  if (level == 0) {
    for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
      if (Meets(bounds_[i], box)) out.push_back(numbers_[i]);
    }
    return;
  }
  for (std::uint32_t i = n.first; i < n.first + n.count; ++i) Collect(level - 1, i, box, out);
}

void ObjectIndex::Query(const Bounds& box, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (!levels_.empty()) {
    const Bounds& root = levels_.back()[0].box;
    if (unplaced_.empty() && box.minX <= root.minX && box.maxX >= root.maxX &&
        box.minY <= root.minY && box.maxY >= root.maxY) {
      // Everything is inside: the numbers in order, without sorting them.
      out.resize(count_);
      std::iota(out.begin(), out.end(), 0u);
      return;
    }
    Collect(levels_.size() - 1, 0, box, out);
  }
  for (std::size_t i = 0; i < unplaced_.size(); ++i) {
    if (Meets(unplacedBounds_[i], box)) out.push_back(unplaced_[i]);
  }
  std::sort(out.begin(), out.end());
}

}  // namespace morvik
