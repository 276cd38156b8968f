// The packed tree of object bounds, its build in steps and its box query.
#include "model/object_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace morvik {

namespace {

constexpr std::uint32_t kFanOut = 16;

// What an item of each phase of the build costs, in sixteenths of a work unit (an object
// drawn as a dot), as measured on a million objects: reading an object's bounds (a pointer
// to follow), putting an entry in tree order (a random read) and uniting a node's 16
// children cost the most.
constexpr std::size_t kScanCost = 6;
constexpr std::size_t kKeyCost = 3;
constexpr std::size_t kPassCost = 1;
constexpr std::size_t kGatherCost = 8;
constexpr std::size_t kNodeCost = 8;

// How far ahead the scan asks for the memory of an object's bounds.
constexpr std::size_t kFetchAhead = 16;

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

constexpr Bounds kEmpty{INFINITY, INFINITY, -INFINITY, -INFINITY};

}  // namespace

ObjectIndex::ObjectIndex(const CutObjectList& objects) {
  ObjectIndexBuilder builder(objects);
  while (!builder.Done()) builder.Step(std::numeric_limits<std::size_t>::max());
  *this = builder.Take();
}

ObjectIndexBuilder::ObjectIndexBuilder(const CutObjectList& objects)
    : objects_(&objects), phase_(Phase::Scan), all_(kEmpty) {
  index_.count_ = objects.Count();
  copy_.reserve(index_.count_);
  placed_.reserve(index_.count_);
}

std::size_t ObjectIndexBuilder::Step(std::size_t work) {
  const std::size_t budget = work > std::numeric_limits<std::size_t>::max() / 16
                                 ? std::numeric_limits<std::size_t>::max()
                                 : work * 16;
  std::size_t spent = 0;
  bool stepped = false;
  while (phase_ != Phase::Done) {
    std::size_t cost = kPassCost;
    switch (phase_) {
      case Phase::Scan: cost = kScanCost; break;
      case Phase::Keys: cost = kKeyCost; break;
      case Phase::Sort: cost = kPassCost; break;
      case Phase::Gather: cost = kGatherCost; break;
      case Phase::Levels: cost = kNodeCost; break;
      case Phase::Done: break;
    }
    std::size_t items = (budget - spent) / cost;
    if (items == 0) {
      if (stepped) break;
      items = 1;
    }
    std::size_t done = 0;
    switch (phase_) {
      case Phase::Scan: done = Scan(items); break;
      case Phase::Keys: done = Keys(items); break;
      case Phase::Sort: done = Sort(items); break;
      case Phase::Gather: done = Gather(items); break;
      case Phase::Levels: done = Levels(items); break;
      case Phase::Done: break;
    }
    spent = std::min(budget, spent + done * cost);
    stepped = true;
  }
  return spent / 16 + (spent % 16 != 0 ? 1 : 0);
}

std::size_t ObjectIndexBuilder::Scan(std::size_t items) {
  const CutObjectList& objects = *objects_;
  const std::size_t count = index_.count_;
  const std::size_t end = next_ + std::min(items, count - next_);
  for (std::size_t n = next_; n < end; ++n) {
    // The objects lie wherever their loads put them.
    if (n + kFetchAhead < count) __builtin_prefetch(&objects.At(n + kFetchAhead).bounds);
    const Bounds& b = objects.At(n).bounds;
    copy_.push_back(b);
    if (HasNaN(b)) {
      index_.unplaced_.push_back(static_cast<std::uint32_t>(n));
      index_.unplacedBounds_.push_back(b);
      continue;
    }
    placed_.push_back(static_cast<std::uint32_t>(n));
    Unite(all_, b);
  }
  const std::size_t done = end - next_;
  next_ = end;
  if (next_ == count) {
    // Neighbours on the Z curve of the centres share boxes; finite limits for the curve even
    // when some bounds are infinite.
    auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    lowX_ = finite(all_.minX, -1e300);
    highX_ = finite(all_.maxX, 1e300);
    lowY_ = finite(all_.minY, -1e300);
    highY_ = finite(all_.maxY, 1e300);
    keyed_.reserve(placed_.size());
    phase_ = Phase::Keys;
    next_ = 0;
  }
  return done;
}

std::size_t ObjectIndexBuilder::Keys(std::size_t items) {
  const std::size_t end = next_ + std::min(items, placed_.size() - next_);
  for (std::size_t i = next_; i < end; ++i) {
    const std::uint32_t n = placed_[i];
    const Bounds& b = copy_[n];
    const double cx = b.minX / 2 + b.maxX / 2;
    const double cy = b.minY / 2 + b.maxY / 2;
    const std::uint32_t key = Spread(cx, lowX_, highX_) | (Spread(cy, lowY_, highY_) << 1);
    keyed_.push_back(std::uint64_t{key} << 32 | n);
    for (int pass = 0; pass < 4; ++pass) ++counts_[pass][(key >> (8 * pass)) & 0xFFu];
  }
  const std::size_t done = end - next_;
  next_ = end;
  if (next_ == placed_.size()) {
    sorted_.resize(keyed_.size());
    phase_ = Phase::Sort;
    next_ = 0;
    pass_ = 0;
    passBegun_ = false;
  }
  return done;
}

// The entries by key, ties in number order: the keys a byte at a time from the lowest, each
// pass keeping the order of the one before; the numbers came ascending.
std::size_t ObjectIndexBuilder::Sort(std::size_t items) {
  const std::size_t size = keyed_.size();
  if (!passBegun_) {
    const std::array<std::uint32_t, 256>& counts = counts_[static_cast<std::size_t>(pass_)];
    // A byte the same in every key leaves the order as it is.
    const bool moves = std::none_of(counts.begin(), counts.end(),
                                    [size](std::uint32_t c) { return c == size; });
    if (!moves || size == 0) {
      if (++pass_ == 4) {
        index_.numbers_.resize(size);
        index_.bounds_.reserve(size);
        phase_ = Phase::Gather;
      }
      return 0;
    }
    std::uint32_t at = 0;
    for (std::size_t d = 0; d < 256; ++d) {
      offsets_[d] = at;
      at += counts[d];
    }
    passBegun_ = true;
  }
  const int shift = 32 + 8 * pass_;
  const std::size_t end = next_ + std::min(items, size - next_);
  for (std::size_t i = next_; i < end; ++i) {
    const std::uint64_t entry = keyed_[i];
    sorted_[offsets_[(entry >> shift) & 0xFFu]++] = entry;
  }
  const std::size_t done = end - next_;
  next_ = end;
  if (next_ == size) {
    keyed_.swap(sorted_);
    next_ = 0;
    passBegun_ = false;
    if (++pass_ == 4) {
      index_.numbers_.resize(size);
      index_.bounds_.reserve(size);
      phase_ = Phase::Gather;
    }
  }
  return done;
}

std::size_t ObjectIndexBuilder::Gather(std::size_t items) {
  const std::size_t size = keyed_.size();
  const std::size_t end = next_ + std::min(items, size - next_);
  for (std::size_t i = next_; i < end; ++i) {
    if (i + kFetchAhead < size) {
      __builtin_prefetch(&copy_[static_cast<std::uint32_t>(keyed_[i + kFetchAhead])]);
    }
    const std::uint32_t n = static_cast<std::uint32_t>(keyed_[i]);
    index_.numbers_[i] = n;
    index_.bounds_.push_back(copy_[n]);
  }
  const std::size_t done = end - next_;
  next_ = end;
  if (next_ == size) {
    std::vector<Bounds>().swap(copy_);
    std::vector<std::uint32_t>().swap(placed_);
    std::vector<std::uint64_t>().swap(keyed_);
    std::vector<std::uint64_t>().swap(sorted_);
    next_ = 0;
    phase_ = index_.bounds_.empty() ? Phase::Done : Phase::Levels;
  }
  return done;
}

// Level 0 groups the entries; each level above groups the one below, up to one root.
std::size_t ObjectIndexBuilder::Levels(std::size_t items) {
  const bool overEntries = index_.levels_.empty();
  const std::size_t below = overEntries ? index_.bounds_.size() : index_.levels_.back().size();
  if (next_ == 0) level_.reserve((below + kFanOut - 1) / kFanOut);
  std::size_t done = 0;
  while (done < items && next_ < below) {
    ObjectIndex::Node node;
    node.first = static_cast<std::uint32_t>(next_);
    node.count = static_cast<std::uint32_t>(std::min<std::size_t>(kFanOut, below - next_));
    node.box = kEmpty;
    for (std::uint32_t i = 0; i < node.count; ++i) {
      Unite(node.box,
            overEntries ? index_.bounds_[next_ + i] : index_.levels_.back()[next_ + i].box);
    }
    level_.push_back(node);
    next_ += node.count;
    ++done;
  }
  if (next_ == below) {
    const std::size_t made = level_.size();
    index_.levels_.push_back(std::move(level_));
    level_ = {};
    next_ = 0;
    if (made == 1) phase_ = Phase::Done;
  }
  return done;
}

ObjectIndex ObjectIndexBuilder::Take() {
  ObjectIndex index = std::move(index_);
  *this = ObjectIndexBuilder();
  return index;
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
  // Many numbers are put in order by a bit per object, read a word at a time (each number
  // is found once); few by sorting them.
  if (out.size() < count_ / 64 || out.size() < 1024) {
    std::sort(out.begin(), out.end());
    return;
  }
  std::vector<std::uint64_t> bits((count_ + 63) / 64);
  for (const std::uint32_t n : out) bits[n / 64] |= std::uint64_t{1} << (n % 64);
  std::size_t at = 0;
  for (std::size_t w = 0; w < bits.size(); ++w) {
    for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
      out[at++] = static_cast<std::uint32_t>(w * 64 + static_cast<unsigned>(std::countr_zero(word)));
    }
  }
}

}  // namespace morvik
