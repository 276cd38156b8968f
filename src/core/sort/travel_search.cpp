// The travel search: a local search over the groups of one condition at a time, on
// neighbourhoods taken from a grid of the groups' ends, so that its cost per move does not
// grow with the drawing.
#include "sort/travel_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/line.h"
#include "model/order_lengths.h"
#include "model/polyline.h"

namespace morvik {

namespace {

using Clock = TravelSearchOptions::Clock;

// Neighbours kept per end of a group: many while the drawing is small enough for the search
// to try them all within its time, fewer on big drawings so that it reaches all of them; and
// how many points one neighbour query may look at (many groups at one place would otherwise
// make every query read them all).
constexpr int kMostNeighbours = 24;
constexpr int kFewestNeighbours = 10;
constexpr std::size_t kSmallDrawing = 20000;  // groups
constexpr int kQueryScan = 1000;
// A group held by or holding more groups than kRelationLimit, held by more than kHolderLimit
// (a stack of equal contours), or whose holders could not all be looked at, stays where the
// ranking put it, and nothing passes it.
constexpr std::size_t kRelationLimit = 1024;
constexpr int kHolderLimit = 256;
constexpr int kContainerScan = 1024;
// Longest stretch (positions) a move reverses or jumps, so that a move stays cheap.
constexpr std::size_t kReach = 50000;
// Closed contours with more items than this are re-entered only by the move that tries all
// entries of one contour in its place, not while they are moved.
constexpr std::uint32_t kStatesWhileMoving = 64;
// A move must shorten the travel by more than this (mm) to be taken: rounding never cycles.
constexpr double kGain = 1e-9;

double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct Node {
  std::uint32_t item = 0;   // first item in the flat point arrays
  std::uint32_t count = 0;  // items
  bool ring = false;
  bool frozen = false;
  bool fixedEntry = false;  // a ring whose ends lie apart, but within the spacing
  std::uint32_t state = 0;  // open: 0 as emitted, 1 turned round; ring: the item entered first
  Bounds box;
  double gaps = 0.0;      // open: travel between its items; ring: round all its items
  double backGaps = 0.0;  // the same against the feed, as emitted
  double backGapsTurned = 0.0;  // open only: against the feed when turned round
};

// A measure of one stretch: travel, travel against the feed, and the moves the output would
// cut instead (see Stray).
struct Cost {
  double travel = 0.0;
  double back = 0.0;
  int stray = 0;
  Cost& operator+=(const Cost& o) {
    travel += o.travel;
    back += o.back;
    stray += o.stray;
    return *this;
  }
  Cost& operator-=(const Cost& o) {
    travel -= o.travel;
    back -= o.back;
    stray -= o.stray;
    return *this;
  }
};

class Block {
 public:
  Block(const TravelSearchOptions& options, TravelSearchResult& result)
      : options_(options), result_(result) {}

  // Reads groups[first, end) into nodes; false when a group has an item without an outline
  // or naming no object (such an order is left as it is).
  bool Read(const std::vector<CutGroup>& groups, std::size_t first, std::size_t end,
            const CutObjectList& objects);
  void Relate();
  // Searches, span by span between the groups that stay.
  void Search(Point start);
  // Writes the groups back in their new order and entries.
  void Write(std::vector<CutGroup>& groups, std::size_t first) const;
  Point LastExit(Point start) const {
    return seq_.empty() ? start : Exit(seq_.back(), nodes_[seq_.back()].state);
  }
  double Travel(Point start) const;

 private:
  Point Entry(std::uint32_t n, std::uint32_t s) const {
    const Node& node = nodes_[n];
    if (node.ring) return starts_[node.item + s];
    return s == 0 ? starts_[node.item] : ends_[node.item + node.count - 1];
  }
  Point Exit(std::uint32_t n, std::uint32_t s) const {
    const Node& node = nodes_[n];
    if (node.ring) return ends_[node.item + (s + node.count - 1) % node.count];
    return s == 0 ? ends_[node.item + node.count - 1] : starts_[node.item];
  }
  double Back(Point from, Point to) const {
    switch (options_.rotationCode) {
      case 1: return std::max(0.0, to.y - from.y);
      case 2: return std::max(0.0, to.x - from.x);
      case 3: return std::max(0.0, from.y - to.y);
      default: return std::max(0.0, from.x - to.x);
    }
  }
  // The output does not lift the blade for a start within the spacing of where it stands: it
  // cuts there. Between groups that is a cut the drawing does not have, unless the points
  // meet, so a move may make no more of them than there were.
  bool Stray(double distance) const {
    return distance > 1e-6 && distance <= options_.joinMillimetres + 1e-9;
  }
  Cost Move(Point from, Point to) const {
    const double d = Distance(from, to);
    return {d, Back(from, to), Stray(d) ? 1 : 0};
  }
  // The travel inside a group entered in state s.
  Cost Inside(std::uint32_t n, std::uint32_t s) const {
    const Node& node = nodes_[n];
    if (!node.ring) return {node.gaps, s == 0 ? node.backGaps : node.backGapsTurned};
    const Point from = ends_[node.item + (s + node.count - 1) % node.count];
    const Point to = starts_[node.item + s];
    return {node.gaps - Distance(from, to), node.backGaps - Back(from, to)};
  }
  std::uint32_t Turned(std::uint32_t n, std::uint32_t s) const {
    return nodes_[n].ring ? s : s ^ 1u;
  }
  std::uint32_t States(std::uint32_t n) const {
    return nodes_[n].fixedEntry ? 1 : nodes_[n].ring ? nodes_[n].count : 2;
  }

  Point ExitBefore(std::size_t p) const {
    return p == spanBegin_ ? spanStart_ : Exit(seq_[p - 1], nodes_[seq_[p - 1]].state);
  }
  // The move into position p's group (nothing past the span's end unless it has a fixed next).
  Cost Into(std::size_t p) const {
    if (p == spanEnd_) return hasNext_ ? Move(ExitBefore(p), spanNext_) : Cost{};
    return Move(ExitBefore(p), Entry(seq_[p], nodes_[seq_[p]].state));
  }
  bool HasNextAt(std::size_t p) const { return p < spanEnd_ || hasNext_; }
  Point EntryAt(std::size_t p) const {
    return p == spanEnd_ ? spanNext_ : Entry(seq_[p], nodes_[seq_[p]].state);
  }

  bool Accept(const Cost& delta) {
    if (!(delta.travel < -kGain) || delta.stray > 0) return false;
    if (options_.priority == SortPriority::Feed && back_ + delta.back > backLimit_ + 1e-9)
      return false;
    back_ += delta.back;
    return true;
  }
  // True when the search must end; counts one weighed move.
  bool Ended();
  // True when the deadline has passed or a stop was asked (checked now).
  bool OutOfTime();

  // Related groups on both sides of [lo, hi] change their order when group n leaves it.
  bool CrossesRelated(std::uint32_t n, std::size_t lo, std::size_t hi) const {
    for (std::uint32_t r : related_[n]) {
      const std::size_t p = posOf_[r];
      if (p >= lo && p <= hi) return true;
    }
    return false;
  }

  void BuildNeighbours();
  void SearchSpan();
  void SearchPass();
  bool TryStates(std::size_t p);
  bool TryMoveSegment(std::size_t p, std::size_t length);
  bool TryReverse(std::size_t p);
  void Reverse(std::size_t i, std::size_t j);
  void MoveSegment(std::size_t i, std::size_t length, std::size_t after);
  void Activate(std::size_t p);

  const TravelSearchOptions& options_;
  TravelSearchResult& result_;
  std::vector<Node> nodes_;
  std::vector<Point> starts_, ends_;
  std::vector<CutItem> items_;  // as emitted
  std::vector<std::vector<std::uint32_t>> related_;
  std::vector<std::uint32_t> seq_;
  std::vector<std::size_t> posOf_;
  std::vector<std::uint32_t> neighbours_;  // 2 * k_ per node, kNone for none
  int k_ = kMostNeighbours;
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> queue_;
  std::vector<bool> queued_;
  std::size_t spanBegin_ = 0, spanEnd_ = 0;
  Point spanStart_, spanNext_;
  bool hasNext_ = false;
  double back_ = 0.0, backLimit_ = 0.0;
  bool ended_ = false;
};

bool Block::OutOfTime() {
  if (!ended_ && ((options_.hasDeadline && Clock::now() >= options_.deadline) ||
                  (options_.stop && options_.stop()))) {
    ended_ = true;
    result_.ended = true;
  }
  return ended_;
}

bool Block::Ended() {
  if (ended_) return true;
  ++result_.evaluations;
  TickPump(options_.pump);
  const bool limit =
      options_.evaluationLimit > 0 && result_.evaluations >= options_.evaluationLimit;
  if (limit || (result_.evaluations & 255) == 0) {
    if (limit || (options_.hasDeadline && Clock::now() >= options_.deadline) ||
        (options_.stop && options_.stop())) {
      ended_ = true;
      result_.ended = true;
    }
  }
  return ended_;
}

bool Block::Read(const std::vector<CutGroup>& groups, std::size_t first, std::size_t end,
                 const CutObjectList& objects) {
  const double f = options_.stepsPerMillimetre;
  const auto steps = [f](Point a, Point b) { return (std::fabs(a.x - b.x) + std::fabs(a.y - b.y)) * f; };
  for (std::size_t g = first; g < end; ++g) {
    TickPump(options_.pump);
    Node node;
    node.item = static_cast<std::uint32_t>(starts_.size());
    node.count = static_cast<std::uint32_t>(groups[g].items.size());
    bool firstItem = true;
    for (const CutItem& item : groups[g].items) {
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count() ||
          item.divided != 0) {
        return false;
      }
      const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
      Point a, b;
      if (!TravelEnds(object, item.reversed != 0, a, b)) return false;
      if (firstItem) node.box = object.bounds;
      for (const Bounds& box : {object.bounds, Bounds{a.x, a.y, a.x, a.y}, Bounds{b.x, b.y, b.x, b.y}}) {
        node.box.minX = std::min(node.box.minX, box.minX);
        node.box.minY = std::min(node.box.minY, box.minY);
        node.box.maxX = std::max(node.box.maxX, box.maxX);
        node.box.maxY = std::max(node.box.maxY, box.maxY);
      }
      if (!firstItem) {
        node.gaps += Distance(ends_.back(), a);
        node.backGaps += Back(ends_.back(), a);
        node.backGapsTurned += Back(a, ends_.back());
      }
      firstItem = false;
      starts_.push_back(a);
      ends_.push_back(b);
      items_.push_back(item);
    }
    if (node.count == 0) return false;
    const Point head = starts_[node.item], tail = ends_.back();
    node.ring = steps(head, tail) <= options_.closingSteps;
    if (node.ring) {
      node.gaps += Distance(tail, head);
      node.backGaps += Back(tail, head);
      // Entered elsewhere, its old end would be cut across to its old start.
      node.fixedEntry = Stray(Distance(tail, head));
    }
    nodes_.push_back(node);
  }
  seq_.resize(nodes_.size());
  posOf_.resize(nodes_.size());
  for (std::uint32_t n = 0; n < nodes_.size(); ++n) seq_[n] = n, posOf_[n] = n;
  return true;
}

void Block::Relate() {
  related_.assign(nodes_.size(), {});
  if (options_.priority == SortPriority::Standard || nodes_.size() < 2) return;
  // A box holds another when it does within two steps: a contour may not be cut after one it
  // holds, and near-equal boxes are kept in their order either way.
  const double eps = 2.0 / options_.stepsPerMillimetre;
  const auto holds = [eps](const Bounds& a, const Bounds& b) {
    return a.minX <= b.minX + eps && a.minY <= b.minY + eps && a.maxX >= b.maxX - eps &&
           a.maxY >= b.maxY - eps;
  };
  // Boxes filed at the level whose cells are at least as wide as they are, so that each
  // lies in at most four cells there; a holder lies in the cell of every box it holds.
  Bounds all = nodes_[0].box;
  for (const Node& n : nodes_) {
    all.minX = std::min(all.minX, n.box.minX);
    all.minY = std::min(all.minY, n.box.minY);
    all.maxX = std::max(all.maxX, n.box.maxX);
    all.maxY = std::max(all.maxY, n.box.maxY);
  }
  const double extent = std::max({all.maxX - all.minX, all.maxY - all.minY, eps});
  const double base = std::max(extent / 1048576.0, eps);
  constexpr int kLevels = 24;
  const auto levelOf = [&](const Bounds& b) {
    const double w = std::max(b.maxX - b.minX, b.maxY - b.minY) + 2 * eps;
    int l = 0;
    while (l < kLevels - 1 && base * std::ldexp(1.0, l) < w) ++l;
    return l;
  };
  const auto cell = [&](int level, double v, double origin) {
    return static_cast<std::int64_t>(std::floor((v - origin) / (base * std::ldexp(1.0, level))));
  };
  const auto key = [](int level, std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(level) << 58) ^
           ((static_cast<std::uint64_t>(cx) & 0x1FFFFFFFull) << 29) ^
           (static_cast<std::uint64_t>(cy) & 0x1FFFFFFFull);
  };
  std::vector<std::pair<std::uint64_t, std::uint32_t>> filed;
  bool levelUsed[kLevels] = {};
  for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
    TickPump(options_.pump);
    const Bounds& b = nodes_[n].box;
    const int l = levelOf(b);
    levelUsed[l] = true;
    for (std::int64_t cx = cell(l, b.minX - eps, all.minX); cx <= cell(l, b.maxX + eps, all.minX); ++cx)
      for (std::int64_t cy = cell(l, b.minY - eps, all.minY); cy <= cell(l, b.maxY + eps, all.minY); ++cy)
        filed.emplace_back(key(l, cx, cy), n);
  }
  std::sort(filed.begin(), filed.end());
  for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
    TickPump(options_.pump);
    // Out of time before the search could start: every group stays.
    if ((n & 1023) == 0 && OutOfTime()) {
      for (Node& node : nodes_) node.frozen = true;
      return;
    }
    const Bounds& b = nodes_[n].box;
    const double cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
    int scanned = 0, holders = 0;
    for (int l = std::max(0, levelOf(b) - 1); l < kLevels && !nodes_[n].frozen; ++l) {
      if (!levelUsed[l]) continue;
      const std::uint64_t k = key(l, cell(l, cx, all.minX), cell(l, cy, all.minY));
      auto it = std::lower_bound(filed.begin(), filed.end(), std::make_pair(k, std::uint32_t{0}));
      for (; it != filed.end() && it->first == k; ++it) {
        if (++scanned > kContainerScan) {
          nodes_[n].frozen = true;
          break;
        }
        const std::uint32_t a = it->second;
        if (a == n || !holds(nodes_[a].box, b)) continue;
        if (++holders > kHolderLimit) {
          nodes_[n].frozen = true;
          std::vector<std::uint32_t>().swap(related_[n]);
          break;
        }
        if (nodes_[a].frozen) continue;
        if (holds(b, nodes_[a].box) && a > n) continue;  // the pair is met from a's side
        // A group that stays is passed by nothing, so no list needs to name it.
        for (const std::uint32_t x : {n, a}) {
          related_[x].push_back(x == n ? a : n);
          if (related_[x].size() > kRelationLimit) {
            nodes_[x].frozen = true;
            std::vector<std::uint32_t>().swap(related_[x]);
          }
        }
        if (nodes_[n].frozen) break;
      }
    }
  }
}

void Block::BuildNeighbours() {
  const std::size_t count = nodes_.size();
  k_ = count <= kSmallDrawing ? kMostNeighbours : kFewestNeighbours;
  neighbours_.assign(count * 2 * static_cast<std::size_t>(k_), kNone);
  if (count < 2) return;
  // Both ends of every group (a closed contour's present entry) in a grid of about two
  // points per cell.
  std::vector<Point> points(count * 2);
  Bounds all{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (std::uint32_t n = 0; n < count; ++n) {
    points[2 * n] = Entry(n, nodes_[n].state);
    points[2 * n + 1] = Exit(n, nodes_[n].state);
    for (const Point& p : {points[2 * n], points[2 * n + 1]}) {
      all.minX = std::min(all.minX, p.x);
      all.minY = std::min(all.minY, p.y);
      all.maxX = std::max(all.maxX, p.x);
      all.maxY = std::max(all.maxY, p.y);
    }
  }
  // Cells about square however long the drawing is: lettering is a few lines of many letters.
  const double width = std::max(all.maxX - all.minX, 1e-9), height = std::max(all.maxY - all.minY, 1e-9);
  const double target = std::max(1.0, std::floor(static_cast<double>(points.size()) / 2));
  const double columns = std::clamp(std::round(std::sqrt(target * width / height)), 1.0, target);
  const double rows = std::clamp(std::ceil(target / columns), 1.0, target);
  const auto nx = static_cast<std::int64_t>(columns), ny = static_cast<std::int64_t>(rows);
  const auto cellOf = [&](Point p, std::int64_t& cx, std::int64_t& cy) {
    cx = std::clamp(static_cast<std::int64_t>((p.x - all.minX) / width * columns), std::int64_t{0}, nx - 1);
    cy = std::clamp(static_cast<std::int64_t>((p.y - all.minY) / height * rows), std::int64_t{0}, ny - 1);
  };
  std::vector<std::uint32_t> cellStart(static_cast<std::size_t>(nx * ny + 1), 0);
  std::vector<std::uint32_t> cellOfPoint(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::int64_t cx, cy;
    cellOf(points[i], cx, cy);
    cellOfPoint[i] = static_cast<std::uint32_t>(cy * nx + cx);
    ++cellStart[cellOfPoint[i] + 1];
  }
  for (std::size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
  std::vector<std::uint32_t> filed(points.size());
  {
    std::vector<std::uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i)
      filed[fill[cellOfPoint[i]]++] = static_cast<std::uint32_t>(i);
  }
  const double cellWidth = width / columns, cellHeight = height / rows;
  const std::int64_t reach = std::max(nx, ny);
  std::vector<std::pair<double, std::uint32_t>> best;
  for (std::size_t i = 0; i < points.size(); ++i) {
    TickPump(options_.pump);
    if ((i & 1023) == 0 && OutOfTime()) return;  // the search that follows ends at once
    const auto self = static_cast<std::uint32_t>(i / 2);
    std::int64_t cx, cy;
    cellOf(points[i], cx, cy);
    best.clear();
    int scanned = 0;
    // Rings of cells outwards until the nearest k_ groups are known for sure, or
    // the query has looked at enough points.
    for (std::int64_t r = 0; r < reach && scanned < kQueryScan; ++r) {
      if (best.size() >= static_cast<std::size_t>(k_) &&
          best[k_ - 1].first <= std::max<double>(0.0, static_cast<double>(r - 1)) *
                                             std::min(cellWidth, cellHeight))
        break;
      for (std::int64_t y = cy - r; y <= cy + r && scanned < kQueryScan; ++y) {
        if (y < 0 || y >= ny) continue;
        for (std::int64_t x = cx - r; x <= cx + r && scanned < kQueryScan; ++x) {
          if (x < 0 || x >= nx || (std::llabs(x - cx) != r && std::llabs(y - cy) != r)) continue;
          const std::size_t c = static_cast<std::size_t>(y * nx + x);
          for (std::uint32_t k = cellStart[c]; k < cellStart[c + 1] && scanned < kQueryScan; ++k) {
            ++scanned;
            const std::uint32_t other = filed[k] / 2;
            if (other == self) continue;
            const double d = Distance(points[i], points[filed[k]]);
            if (best.size() >= static_cast<std::size_t>(k_) && d >= best.back().first) continue;
            auto found = std::find_if(best.begin(), best.end(),
                                      [other](const auto& e) { return e.second == other; });
            if (found != best.end()) {
              if (d >= found->first) continue;
              best.erase(found);
            }
            best.insert(std::upper_bound(best.begin(), best.end(), std::make_pair(d, other)),
                        std::make_pair(d, other));
            if (best.size() > static_cast<std::size_t>(k_)) best.pop_back();
            // Groups standing on the point itself: none nearer is to be found.
            if (best.size() >= static_cast<std::size_t>(k_) && best.back().first <= 0.0)
              scanned = kQueryScan;
          }
        }
      }
    }
    for (std::size_t k = 0; k < best.size(); ++k) neighbours_[i * static_cast<std::size_t>(k_) + k] = best[k].second;
  }
}

void Block::Activate(std::size_t p) {
  if (p < spanBegin_ || p >= spanEnd_) return;
  const std::uint32_t n = seq_[p];
  if (queued_[n]) return;
  queued_[n] = true;
  queue_.push_back(n);
}

// Every entry of the group at p in its place.
bool Block::TryStates(std::size_t p) {
  const std::uint32_t n = seq_[p];
  const Point before = ExitBefore(p);
  const bool hasNext = HasNextAt(p + 1);
  const Point next = hasNext ? EntryAt(p + 1) : Point{};
  const auto cost = [&](std::uint32_t s) {
    Cost c = Move(before, Entry(n, s));
    c += Inside(n, s);
    if (hasNext) c += Move(Exit(n, s), next);
    return c;
  };
  const std::uint32_t present = nodes_[n].state;
  const Cost now = cost(present);
  for (std::uint32_t s = 0; s < States(n); ++s) {
    if (s == present) continue;
    if (Ended()) return false;
    Cost delta = cost(s);
    delta -= now;
    if (Accept(delta)) {
      nodes_[n].state = s;
      ++result_.moves;
      Activate(p - (p > spanBegin_ ? 1 : 0));
      Activate(p + 1);
      return true;
    }
  }
  return false;
}

// The `length` groups from p moved next to a neighbour of the first, the one group also
// re-entered as suits its new place best.
bool Block::TryMoveSegment(std::size_t p, std::size_t length) {
  if (p + length > spanEnd_) return false;
  const std::uint32_t head = seq_[p], tail = seq_[p + length - 1];
  const Point before = ExitBefore(p);
  const Point segEntry = Entry(head, nodes_[head].state);
  const Point segExit = Exit(tail, nodes_[tail].state);
  // Taking the stretch out.
  Cost out = Move(before, segEntry);
  if (HasNextAt(p + length)) {
    const Point after = EntryAt(p + length);
    out += Move(segExit, after);
    Cost joined = Move(before, after);
    joined -= out;
    out = joined;
  } else {
    out.travel = -out.travel;
    out.back = -out.back;
  }
  // out is now the change of taking it out.
  for (int k = 0; k < 2 * k_; ++k) {
    const std::uint32_t m = neighbours_[static_cast<std::size_t>(head) * 2 * static_cast<std::size_t>(k_) + static_cast<std::size_t>(k)];
    if (m == kNone) continue;
    const std::size_t q = posOf_[m];
    if (q < spanBegin_ || q >= spanEnd_ || (q >= p && q < p + length)) continue;
    // Before the neighbour and after it: the stretch goes between positions a - 1 and a.
    for (std::size_t a : {q, q + 1}) {
      if (a >= p && a <= p + length) continue;  // its own place
      const std::size_t lo = std::min(a, p), hi = std::max(a, p + length);
      if (hi - lo > kReach) continue;
      if (Ended()) return false;
      // Where it lands the blade comes from the group before a (after taking the stretch
      // out) and goes on to the group at a.
      const Point from = ExitBefore(a);
      const bool hasTo = HasNextAt(a);
      const Point to = hasTo ? EntryAt(a) : Point{};
      Cost bestDelta;
      bool found = false;
      std::uint32_t bestState = nodes_[head].state;
      const std::uint32_t states =
          length == 1 && States(head) <= kStatesWhileMoving ? States(head) : 1;
      for (std::uint32_t i = 0; i < states; ++i) {
        const std::uint32_t s = length == 1 ? (nodes_[head].state + i) % States(head)
                                            : nodes_[head].state;
        Cost in = Move(from, length == 1 ? Entry(head, s) : segEntry);
        if (hasTo) {
          in += Move(length == 1 ? Exit(head, s) : segExit, to);
          in -= Move(from, to);
        }
        if (length == 1) {
          in += Inside(head, s);
          in -= Inside(head, nodes_[head].state);
        }
        in += out;
        if (!found || in.travel < bestDelta.travel) {
          bestDelta = in;
          bestState = s;
          found = true;
        }
      }
      // The stretch passes the groups between its place and a: none may be one it must
      // keep its order with.
      bool blocked = false;
      const std::size_t passLo = a < p ? a : p + length, passHi = a < p ? p - 1 : a - 1;
      for (std::size_t k2 = p; k2 < p + length && !blocked; ++k2)
        blocked = CrossesRelated(seq_[k2], passLo, passHi);
      if (blocked || !Accept(bestDelta)) continue;
      nodes_[head].state = bestState;
      const std::size_t oldP = p;
      MoveSegment(p, length, a);
      ++result_.moves;
      Activate(oldP > spanBegin_ ? oldP - 1 : oldP);
      Activate(oldP);
      const std::size_t now = posOf_[head];
      Activate(now > spanBegin_ ? now - 1 : now);
      Activate(now + length);
      return true;
    }
  }
  return false;
}

// Turning round the stretch from p to a neighbour of the group before it.
bool Block::TryReverse(std::size_t p) {
  if (p >= spanEnd_) return false;
  const bool atStart = p == spanBegin_;
  const Point before = ExitBefore(p);
  // Neighbours of the group before p (or of p's group at the span's start).
  const std::uint32_t anchor = atStart ? seq_[p] : seq_[p - 1];
  for (int k = 0; k < 2 * k_; ++k) {
    const std::uint32_t m = neighbours_[static_cast<std::size_t>(anchor) * 2 * static_cast<std::size_t>(k_) + static_cast<std::size_t>(k)];
    if (m == kNone) continue;
    const std::size_t j = posOf_[m];
    if (j < p + 1 || j >= spanEnd_ || j - p > kReach) continue;
    if (Ended()) return false;
    const std::uint32_t first = seq_[p], last = seq_[j];
    // The two moves at the ends of the stretch, as if the moves inside kept their lengths.
    Cost delta = Move(before, Entry(last, Turned(last, nodes_[last].state)));
    delta -= Move(before, Entry(first, nodes_[first].state));
    const bool hasNext = HasNextAt(j + 1);
    if (hasNext) {
      const Point after = EntryAt(j + 1);
      delta += Move(Exit(first, Turned(first, nodes_[first].state)), after);
      delta -= Move(Exit(last, nodes_[last].state), after);
    }
    if (!(delta.travel < -kGain)) continue;
    // The exact change: the moves inside, and the groups turned round.
    bool blocked = false;
    for (std::size_t q = p; q <= j && !blocked; ++q) blocked = CrossesRelated(seq_[q], p, j);
    if (blocked) continue;
    Cost exact = delta;
    for (std::size_t q = p; q < j; ++q) {
      const std::uint32_t a = seq_[q], b = seq_[q + 1];
      exact -= Move(Exit(a, nodes_[a].state), Entry(b, nodes_[b].state));
      exact += Move(Exit(b, Turned(b, nodes_[b].state)), Entry(a, Turned(a, nodes_[a].state)));
    }
    for (std::size_t q = p; q <= j; ++q) {
      const std::uint32_t a = seq_[q];
      exact += Inside(a, Turned(a, nodes_[a].state));
      exact -= Inside(a, nodes_[a].state);
    }
    if (!Accept(exact)) continue;
    Reverse(p, j);
    ++result_.moves;
    Activate(p > spanBegin_ ? p - 1 : p);
    Activate(p);
    Activate(j);
    Activate(j + 1);
    return true;
  }
  return false;
}

void Block::Reverse(std::size_t i, std::size_t j) {
  for (std::size_t q = i; q <= j; ++q) nodes_[seq_[q]].state = Turned(seq_[q], nodes_[seq_[q]].state);
  std::reverse(seq_.begin() + static_cast<std::ptrdiff_t>(i),
               seq_.begin() + static_cast<std::ptrdiff_t>(j) + 1);
  for (std::size_t q = i; q <= j; ++q) posOf_[seq_[q]] = q;
}

// Moves seq[i, i + length) to stand before what is now position `before` (outside it).
void Block::MoveSegment(std::size_t i, std::size_t length, std::size_t before) {
  const auto at = [this](std::size_t q) { return seq_.begin() + static_cast<std::ptrdiff_t>(q); };
  std::size_t lo, hi;
  if (before < i) {
    std::rotate(at(before), at(i), at(i + length));
    lo = before, hi = i + length;
  } else {
    std::rotate(at(i), at(i + length), at(before));
    lo = i, hi = before;
  }
  for (std::size_t q = lo; q < hi; ++q) posOf_[seq_[q]] = q;
}

void Block::SearchSpan() {
  // Passes over every group until one finds nothing: a move far off can open one here.
  std::int64_t moves = -1;
  while (!ended_ && moves != result_.moves) {
    moves = result_.moves;
    SearchPass();
  }
}

void Block::SearchPass() {
  queue_.clear();
  for (std::size_t p = spanBegin_; p < spanEnd_; ++p) Activate(p);
  // Groups in the ranking's order first; each one that a move touched comes back.
  for (std::size_t k = 0; k < queue_.size() && !ended_; ++k) {
    const std::uint32_t n = queue_[k];
    queued_[n] = false;
    bool improved = true;
    while (improved && !ended_) {
      const std::size_t p = posOf_[n];
      improved = TryStates(p) || TryMoveSegment(p, 1) || TryReverse(p) ||
                 TryReverse(p + 1) || TryMoveSegment(p, 2) || TryMoveSegment(p, 3);
    }
    // Keep the queue from growing without end: what was handled goes.
    if (k > 65536 && k * 2 > queue_.size()) {
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      k = static_cast<std::size_t>(-1);
    }
  }
}

void Block::Search(Point start) {
  queued_.assign(nodes_.size(), false);
  // The travel against the feed may not grow past the ranking's.
  back_ = 0.0;
  Point head = start;
  for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
    back_ += Back(head, Entry(n, 0)) + Inside(n, 0).back;
    head = Exit(n, 0);
  }
  backLimit_ = back_;
  BuildNeighbours();
  // Spans between the groups that stay where they are.
  std::size_t begin = 0;
  Point from = start;
  while (begin <= nodes_.size() && !ended_) {
    std::size_t end = begin;
    while (end < nodes_.size() && !nodes_[seq_[end]].frozen) ++end;
    spanBegin_ = begin;
    spanEnd_ = end;
    spanStart_ = from;
    hasNext_ = end < nodes_.size();
    if (hasNext_) spanNext_ = Entry(seq_[end], nodes_[seq_[end]].state);
    if (end > begin) SearchSpan();
    if (end >= nodes_.size()) break;
    from = Exit(seq_[end], nodes_[seq_[end]].state);
    begin = end + 1;
  }
}

double Block::Travel(Point start) const {
  double travel = 0.0;
  Point head = start;
  for (std::uint32_t n : seq_) {
    travel += Distance(head, Entry(n, nodes_[n].state)) + Inside(n, nodes_[n].state).travel;
    head = Exit(n, nodes_[n].state);
  }
  return travel;
}

void Block::Write(std::vector<CutGroup>& groups, std::size_t first) const {
  const double f = options_.stepsPerMillimetre;
  for (std::size_t p = 0; p < seq_.size(); ++p) {
    const Node& node = nodes_[seq_[p]];
    CutGroup group;
    group.items.reserve(node.count);
    const CutItem* items = &items_[node.item];
    if (node.ring) {
      for (std::uint32_t k = 0; k < node.count; ++k) {
        const std::uint32_t i = (node.state + k) % node.count;
        CutItem item = items[i];
        if (k == 0) {
          item.joined = 0;
        } else if (i == 0) {
          // The old start now follows the old end: no lift when they lie within the spacing.
          const Point a = ends_[node.item + node.count - 1], b = starts_[node.item];
          item.joined = (std::fabs(a.x - b.x) + std::fabs(a.y - b.y)) * f <= options_.spacingSteps;
        }
        group.items.push_back(item);
      }
    } else if (node.state == 0) {
      group.items.assign(items, items + node.count);
    } else {
      // Turned round: the items backwards, each cut the other way; a join belongs to the
      // pair of items, so item k joins as the item after it did.
      for (std::uint32_t k = 0; k < node.count; ++k) {
        const std::uint32_t i = node.count - 1 - k;
        CutItem item = items[i];
        item.reversed = item.reversed != 0 ? 0 : 1;
        item.joined = k == 0 ? 0 : items[i + 1].joined;
        group.items.push_back(item);
      }
    }
    groups[first + p] = std::move(group);
  }
}

}  // namespace

bool TravelEnds(const CutObject& object, bool reversed, Point& start, Point& end) {
  switch (object.Kind()) {
    case kKindLine: {
      const auto& line = static_cast<const Line&>(object);
      start = line.start;
      end = line.end;
      break;
    }
    case kKindPolyline: {
      const auto& polyline = static_cast<const Polyline&>(object);
      if (polyline.vertices.empty()) return false;
      const Vertex& a = polyline.vertices.front();
      const Vertex& b = polyline.IsClosed() ? a : polyline.vertices.back();
      start = Point{a.x, a.y};
      end = Point{b.x, b.y};
      break;
    }
    default: {
      // The ends of the outline, which a coarse stepping has as the fine one does.
      std::vector<Point> outline;
      object.AppendOutline(outline, CurveStep::ForScreen(1e-9));
      if (outline.empty()) return false;
      start = outline.front();
      end = outline.back();
      break;
    }
  }
  if (reversed) std::swap(start, end);
  return true;
}

namespace {

// Where the blade lifts after the group; `otherwise` when that cannot be told.
Point ExitOf(const CutGroup& group, const CutObjectList& objects, Point otherwise) {
  if (group.items.empty()) return otherwise;
  const CutItem& last = group.items.back();
  Point a, b;
  if (last.objectIndex < 0 || static_cast<std::size_t>(last.objectIndex) >= objects.Count() ||
      !TravelEnds(objects.At(static_cast<std::size_t>(last.objectIndex)), last.reversed != 0, a, b))
    return otherwise;
  return b;
}

}  // namespace

void TravelSearch::ImproveRun(std::vector<CutGroup>& groups, std::size_t first,
                              const std::vector<std::int32_t>& conditionOf,
                              const CutObjectList& objects, Point start) {
  if (!started_) {
    started_ = true;
    options_.hasDeadline = options_.timeLimit.count() > 0;
    options_.deadline = Clock::now() + options_.timeLimit;
  }
  if (first > 0) start = ExitOf(groups[first - 1], objects, start);
  const auto conditionOfGroup = [&](std::size_t g) {
    const std::int32_t o = groups[g].items.empty() ? -1 : groups[g].items.front().objectIndex;
    return o >= 0 && static_cast<std::size_t>(o) < conditionOf.size()
               ? conditionOf[static_cast<std::size_t>(o)]
               : -1;
  };
  // Where the head stood in the ranking's order and where it stands in the new one.
  Point rankedStart = start;
  std::size_t begin = first;
  while (begin < groups.size()) {
    std::size_t end = begin + 1;
    while (end < groups.size() && conditionOfGroup(end) == conditionOfGroup(begin)) ++end;
    Block block(options_, result_);
    const Point rankedEnd = ExitOf(groups[end - 1], objects, start);
    if (!block.Read(groups, begin, end, objects)) {
      start = rankedEnd;
    } else {
      block.Relate();
      // Travel() reads the order as the search left it: before the search, the ranking's.
      const double ranked = block.Travel(rankedStart);
      const double before = block.Travel(start);
      if (end - begin > 1) block.Search(start);
      const double after = block.Travel(start);
      result_.travelBefore += ranked;
      if (after < before) {
        block.Write(groups, begin);
        result_.travelAfter += after;
      } else {
        result_.travelAfter += before;
      }
      start = after < before ? block.LastExit(start) : rankedEnd;
    }
    rankedStart = rankedEnd;
    begin = end;
  }
}

}  // namespace morvik
