// The indexed cut-order engine.
#include "sort/cut_sorter.h"

#include "sort/entry_tree.h"
#include "sort/nesting_index.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace morvik {

namespace {

constexpr std::uint32_t kReversedBit = 0x80000000u;
constexpr std::uint32_t kMaxStrokePoints = 0x7FFFFu;  // what 19 bits of point count hold
constexpr std::size_t kChainBlock = 20480;
constexpr std::size_t kChainsFreedEnough = 641;

std::int32_t FiledCondition(std::int32_t condition) {
  return condition < 0 || condition > kHighestCondition ? kHighestCondition : condition;
}

std::uint32_t ConditionBits(std::int32_t condition) {
  return static_cast<std::uint32_t>(condition) << 23;
}

}  // namespace

void CutSorter::Begin(std::int32_t objectCount, std::int32_t spacing,
                            std::int32_t chainDistance) {
  Release();  // whatever a previous run left
  const std::size_t objects = objectCount > 0 ? static_cast<std::size_t>(objectCount) : 0;
  strokes_.reserve(((objects + 63) / 64 + 1) * 64 + 1);
  strokes_.emplace_back();
  chainCapacity_ = kChainBlock;
  chains_.reserve(chainCapacity_);
  spacing_ = std::max(spacing, 0);
  chainDistance_ = std::max(chainDistance, 0);
  threshold_ = 1;
  pen_ = 'U';
  condition_ = -1;
  record_ = -1;
  pending_ = StepPoint{};
  position_ = StepPoint{-99999, -99999};
  current_ = 0;
  overall_ = StepBox{};
  highestCondition_ = 0;
  reference_ = StepPoint{};
  begun_ = true;
  ordered_ = false;
  SetPhase(SortPhase::Feed);
  walkLeft_ = 0;
}

std::int32_t CutSorter::AddRecord(ObjectRecord record) {
  record.condition = FiledCondition(record.condition);
  records_.push_back(std::move(record));
  return static_cast<std::int32_t>(records_.size() - 1);
}

StepPoint CutSorter::StrokeStart(std::int32_t s) const {
  const Stroke& st = strokes_[static_cast<std::size_t>(s)];
  return Reversed(st) ? PointAt(st, Count(st) - 1) : PointAt(st, 0);
}

StepPoint CutSorter::StrokeEnd(std::int32_t s) const {
  const Stroke& st = strokes_[static_cast<std::size_t>(s)];
  return Reversed(st) ? PointAt(st, 0) : PointAt(st, Count(st) - 1);
}

std::int32_t CutSorter::NewStroke(StrokeKind kind, std::int32_t condition,
                                        std::int32_t record) {
  // Stroke storage grows in blocks of 512 whenever fewer than 16 are free.
  if (strokes_.capacity() - strokes_.size() < 16) strokes_.reserve(strokes_.capacity() + 512);
  Stroke s;
  s.firstPoint = points_.Size();
  s.flags = (static_cast<std::uint32_t>(kind) << 19) | ConditionBits(condition);
  s.record = record;
  strokes_.push_back(s);
  const auto number = static_cast<std::int32_t>(strokes_.size() - 1);
  strokes_.back().next = number;
  strokes_.back().prev = number;
  current_ = number;
  condition_ = condition;
  record_ = record;
  return number;
}

void CutSorter::DropCurrentStroke() {
  if (current_ == 0) return;
  points_.Truncate(strokes_[static_cast<std::size_t>(current_)].firstPoint);
  strokes_.pop_back();
  current_ = 0;
  pen_ = 'U';
}

int CutSorter::MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  condition = FiledCondition(condition);
  if (position_ == p && record == record_ && condition == condition_) return kEngineOk;
  pending_ = p;
  position_ = p;
  pen_ = 'U';
  record_ = record;
  condition_ = condition;
  return kEngineOk;
}

int CutSorter::LineTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  condition = FiledCondition(condition);
  const bool sameObject = record == record_ && condition == condition_;
  // A first step of no length is no step. Once the pen is down a point equal to the start is
  // kept: it is the closing side of a closed outline.
  if (pen_ != 'D' && sameObject && p == pending_) return kEngineOk;
  if (pen_ != 'D' || !sameObject) {
    FinishStroke();
    if (!points_.Reserve(3, false)) {
      pen_ = 'U';
      return kEngineNoPage;
    }
    NewStroke(kStrokeLine, condition, record);
    points_.Append(pending_);
    Stroke& s = strokes_.back();
    s.flags += 1;
    s.box.Include(pending_);
  } else {
    Stroke& s = strokes_[static_cast<std::size_t>(current_)];
    if (Count(s) >= kMaxStrokePoints || !points_.Reserve(3, true)) {
      DropCurrentStroke();
      return kEngineNoPage;
    }
  }
  Stroke& s = strokes_[static_cast<std::size_t>(current_)];
  points_.Append(p);
  s.flags += 1;
  s.box.Include(p);
  position_ = p;
  pen_ = 'D';
  return kEngineOk;
}

int CutSorter::Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                            std::int32_t record) {
  condition = FiledCondition(condition);
  FinishStroke();
  if (!points_.Reserve(4, false)) {
    pen_ = 'U';
    return kEngineNoPage;
  }
  const std::int64_t r = radius;
  const StepPoint right{SaturateSteps(centre.x + r), centre.y};
  const StepPoint left{SaturateSteps(centre.x - r), centre.y};
  NewStroke(kStrokeCircle, condition, record);
  points_.Append(right);
  points_.Append(left);
  points_.Append(right);
  Stroke& s = strokes_.back();
  s.flags += 3;
  s.box.Include(right);
  s.box.Include(left);
  s.box.Include(StepPoint{centre.x, SaturateSteps(centre.y + (r < 0 ? -r : r))});
  s.box.Include(StepPoint{centre.x, SaturateSteps(centre.y - (r < 0 ? -r : r))});
  position_ = right;
  pen_ = 'U';
  return kEngineOk;
}

int CutSorter::Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                         std::int32_t startAngle, std::int32_t endAngle, std::int32_t record) {
  condition = FiledCondition(condition);
  FinishStroke();
  if (!points_.Reserve(4, false)) {
    pen_ = 'U';
    return kEngineNoPage;
  }
  const StepPoint a = ArcPoint(centre, radius, startAngle);
  const StepPoint m = ArcPoint(centre, radius, (static_cast<double>(startAngle) + endAngle) / 2.0);
  const StepPoint b = ArcPoint(centre, radius, endAngle);
  NewStroke(kStrokeArc, condition, record);
  points_.Append(a);
  points_.Append(m);
  points_.Append(b);
  Stroke& s = strokes_.back();
  s.flags += 3;
  s.box = ArcBox(centre, radius, startAngle, endAngle);
  position_ = b;
  pen_ = 'A';
  return kEngineOk;
}

int CutSorter::Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                            std::int32_t record) {
  condition = FiledCondition(condition);
  if (points.empty()) return kEngineOk;
  FinishStroke();
  if (points.size() > kMaxStrokePoints || !points_.Reserve(points.size() + 1, false)) {
    pen_ = 'U';
    return kEngineNoPage;
  }
  NewStroke(kStrokeSpline, condition, record);
  Stroke& s = strokes_.back();
  for (const StepPoint& p : points) {
    points_.Append(p);
    s.box.Include(p);  // a B-spline lies inside the box of its control points
  }
  s.flags += static_cast<std::uint32_t>(points.size());
  position_ = points.back();
  pen_ = 'S';
  return kEngineOk;
}

int CutSorter::Ellipse(std::int32_t condition, StepPoint centre, std::int32_t majorHalfAxis,
                             std::int32_t minorHalfAxis, std::int32_t startAngle,
                             std::int32_t endAngle, std::int32_t rotation, std::int32_t record) {
  condition = FiledCondition(condition);
  FinishStroke();
  if (!points_.Reserve(6, false)) {
    pen_ = 'U';
    return kEngineNoPage;
  }
  const StepPoint a =
      EllipsePoint(centre, majorHalfAxis, minorHalfAxis, startAngle, rotation, true);
  const StepPoint b =
      EllipsePoint(centre, majorHalfAxis, minorHalfAxis, endAngle, rotation, false);
  NewStroke(kStrokeEllipse, condition, record);
  // Six slots: start, centre, half axes, angles, rotation (second value unused), end.
  points_.Append(a);
  points_.Append(centre);
  points_.Append(StepPoint{majorHalfAxis, minorHalfAxis});
  points_.Append(StepPoint{startAngle, endAngle});
  points_.Append(StepPoint{rotation, 0});
  points_.Append(b);
  Stroke& s = strokes_.back();
  s.flags += 6;
  s.box = EllipseBox(centre, majorHalfAxis, minorHalfAxis, rotation);
  s.box.Include(a);
  s.box.Include(b);
  position_ = b;
  pen_ = 'E';
  return kEngineOk;
}

std::size_t CutSorter::EndKeyHash::operator()(const EndKey& k) const {
  std::uint64_t h = static_cast<std::uint32_t>(k.x);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.y);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.condition);
  return static_cast<std::size_t>(h ^ (h >> 29));
}

void CutSorter::AddEnd(std::size_t chain, bool atEnd) {
  const Chain& c = chains_[chain];
  const StepPoint p = atEnd ? c.end : c.start;
  ends_.Insert(EndKey{p.x, p.y, ConditionOf(c.flags)}, EndRef{c.id, atEnd ? 1 : 0}, pump_);
}

void CutSorter::RemoveEnd(std::size_t chain, bool atEnd) {
  const Chain& c = chains_[chain];
  const StepPoint p = atEnd ? c.end : c.start;
  ends_.Remove(EndKey{p.x, p.y, ConditionOf(c.flags)}, EndRef{c.id, atEnd ? 1 : 0});
}

void CutSorter::NewChain(std::int32_t stroke, std::int32_t condition, bool closed) {
  if (chains_.size() >= chainCapacity_) {
    const std::size_t before = chains_.size();
    Compact();  // renumbers the chains; the ends keep their creation numbers
    if (before - chains_.size() < kChainsFreedEnough) {
      chainCapacity_ += kChainBlock;
      chains_.reserve(chainCapacity_);
    }
  }
  Chain c;
  c.start = StrokeStart(stroke);
  c.end = StrokeEnd(stroke);
  c.first = stroke;
  c.last = closed ? 0 : stroke;
  c.flags = ConditionBits(condition);
  c.id = static_cast<std::int32_t>(positionOf_.size());
  positionOf_.push_back(static_cast<std::int32_t>(chains_.size()));
  chains_.push_back(c);
  if (!closed) {
    AddEnd(chains_.size() - 1, false);
    AddEnd(chains_.size() - 1, true);
  }
}

void CutSorter::FinishStroke() {
  if (current_ == 0) return;
  const std::int32_t s = current_;
  current_ = 0;
  const std::int32_t condition = ConditionOf(strokes_[static_cast<std::size_t>(s)].flags);
  const StepPoint a = StrokeStart(s);
  const StepPoint b = StrokeEnd(s);
  if (WithinThreshold(a, b)) {
    NewChain(s, condition, true);
    return;
  }
  // The first open chain in list order with an end at a or b is the one the scan over all
  // chains would stop at.
  std::int32_t k = -1;
  for (const StepPoint p : {a, b}) {
    ends_.ForEach(EndKey{p.x, p.y, condition}, [&k](const EndRef& r) {
      if (k < 0 || r.chain < k) k = r.chain;
    });
  }
  if (k < 0) {
    NewChain(s, condition, false);
    return;
  }
  const auto ck = static_cast<std::size_t>(positionOf_[static_cast<std::size_t>(k)]);
  Stroke& st = strokes_[static_cast<std::size_t>(s)];
  Chain& c = chains_[ck];
  bool atEnd = true;
  if (c.end == a) {
  } else if (c.end == b) {
    st.flags ^= kReversedBit;
  } else if (c.start == b) {
    atEnd = false;
  } else {
    st.flags ^= kReversedBit;
    atEnd = false;
  }
  RemoveEnd(ck, atEnd);
  Chain single;
  single.first = s;
  single.last = s;
  single.start = StrokeStart(s);
  single.end = StrokeEnd(s);
  if (atEnd) {
    SpliceAtEnd(c, single);
  } else {
    SpliceAtStart(c, single);
  }
  if (c.end == c.start) {
    RemoveEnd(ck, !atEnd);
    c.last = 0;  // the links already form the ring
    return;
  }
  AddEnd(ck, atEnd);
  JoinExact(ck, atEnd);
}

void CutSorter::JoinExact(std::size_t i, bool atEnd) {
  for (;;) {
    Tick();
    const Chain& ci = chains_[i];
    const StepPoint p = atEnd ? ci.end : ci.start;
    // Only later chains; the earliest wins, its start before its end.
    std::int32_t winner = -1;
    std::int32_t kind = 0;
    const std::int32_t self = ci.id;
    ends_.ForEach(EndKey{p.x, p.y, ConditionOf(ci.flags)}, [&](const EndRef& r) {
      if (r.chain <= self) return;
      if (winner < 0 || r.chain < winner || (r.chain == winner && r.kind < kind)) {
        winner = r.chain;
        kind = r.kind;
      }
    });
    if (winner < 0) return;
    const auto w = static_cast<std::size_t>(positionOf_[static_cast<std::size_t>(winner)]);
    RemoveEnd(w, false);
    RemoveEnd(w, true);
    RemoveEnd(i, atEnd);
    Chain& cw = chains_[w];
    if (atEnd) {
      if (kind != 0) ReverseChain(cw);
      SpliceAtEnd(chains_[i], cw);
    } else {
      if (kind == 0) ReverseChain(cw);
      SpliceAtStart(chains_[i], cw);
    }
    if (chains_[i].end == chains_[i].start) {
      RemoveEnd(i, !atEnd);
      chains_[i].last = 0;  // completed by the join: closed at once, as a stroke closes it
      return;
    }
    AddEnd(i, atEnd);
  }
}

void CutSorter::SpliceAtEnd(Chain& i, Chain& j) {
  Stroke& iFirst = strokes_[static_cast<std::size_t>(i.first)];
  Stroke& iLast = strokes_[static_cast<std::size_t>(i.last)];
  Stroke& jFirst = strokes_[static_cast<std::size_t>(j.first)];
  Stroke& jLast = strokes_[static_cast<std::size_t>(j.last)];
  const std::int32_t iFirstN = i.first;
  iLast.next = j.first;
  jFirst.prev = i.last;
  jLast.next = iFirstN;
  iFirst.prev = j.last;
  i.last = j.last;
  i.end = j.end;
  j.first = 0;
  j.last = 0;
}

void CutSorter::SpliceAtStart(Chain& i, Chain& j) {
  Stroke& iFirst = strokes_[static_cast<std::size_t>(i.first)];
  Stroke& iLast = strokes_[static_cast<std::size_t>(i.last)];
  Stroke& jFirst = strokes_[static_cast<std::size_t>(j.first)];
  Stroke& jLast = strokes_[static_cast<std::size_t>(j.last)];
  const std::int32_t iLastN = i.last;
  jLast.next = i.first;
  iFirst.prev = j.last;
  iLast.next = j.first;
  jFirst.prev = iLastN;
  i.first = j.first;
  i.start = j.start;
  j.first = 0;
  j.last = 0;
}

void CutSorter::ReverseChain(Chain& c) {
  // The strokes always form a ring through next and prev, so swapping the two links of
  // every stroke turns the whole chain round.
  std::int32_t s = c.first;
  do {
    Tick();
    Stroke& st = strokes_[static_cast<std::size_t>(s)];
    std::swap(st.next, st.prev);
    st.flags ^= kReversedBit;
    s = st.prev;  // the old next
  } while (s != c.first);
  if (c.last != 0) {
    std::swap(c.first, c.last);
  }
  std::swap(c.start, c.end);
}

void CutSorter::Compact() {
  std::size_t out = 0;
  for (std::size_t k = 0; k < chains_.size(); ++k) {
    Tick();
    if (chains_[k].first == 0 && chains_[k].last == 0) continue;
    chains_[out] = chains_[k];
    if (!positionOf_.empty()) positionOf_[static_cast<std::size_t>(chains_[out].id)] = static_cast<std::int32_t>(out);
    ++out;
  }
  chains_.resize(out);
}

void CutSorter::JoinStage() {
  // Within a stage a chain after the current one changes only when it is absorbed, so the
  // ends of every chain as the stage starts, in a grid, with absorbed and passed chains
  // dropped on sight, answer every query exactly.
  const std::int64_t r = threshold_ - 1;
  if (r < 1) return;
  const std::int64_t cell = 2 * r;
  const auto floorDiv = [cell](std::int64_t v) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); };
  struct CellKey {
    std::int64_t cx, cy;
    std::int32_t condition;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const CellKey& k) const {
      std::uint64_t h = static_cast<std::uint64_t>(k.cx);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k.cy);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.condition);
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  struct GridEnd {
    StepPoint p;
    std::int32_t chain;
    std::int32_t kind;  // 0 start, 1 end
  };
  // The grid in flat arrays: the cells' numbers by key, and the ends grouped by cell; a cell
  // holds its live ends at the front of its range.
  FlatTable<CellKey, std::int32_t, CellHash> cellOf;
  std::vector<std::int32_t> cellBegin;
  std::vector<std::int32_t> cellLive;
  std::vector<GridEnd> ends;
  const std::size_t n = chains_.size();
  {
    std::vector<std::int32_t> endCell;
    std::vector<GridEnd> unsorted;
    const auto add = [&](StepPoint p, std::int32_t chain, std::int32_t kind, std::int32_t condition) {
      const CellKey key{floorDiv(p.x), floorDiv(p.y), condition};
      const std::int32_t* found = cellOf.Find(key);
      std::int32_t cellNumber = 0;
      if (found != nullptr) {
        cellNumber = *found;
      } else {
        cellNumber = static_cast<std::int32_t>(cellLive.size());
        cellOf.Insert(key, cellNumber, pump_);
        cellLive.push_back(0);
      }
      ++cellLive[static_cast<std::size_t>(cellNumber)];
      endCell.push_back(cellNumber);
      unsorted.push_back(GridEnd{p, chain, kind});
    };
    for (std::size_t k = 0; k < n; ++k) {
      Tick();
      const Chain& c = chains_[k];
      if (!IsOpen(c)) continue;
      const std::int32_t condition = ConditionOf(c.flags);
      add(c.start, static_cast<std::int32_t>(k), 0, condition);
      add(c.end, static_cast<std::int32_t>(k), 1, condition);
    }
    cellBegin.resize(cellLive.size());
    std::int32_t at = 0;
    for (std::size_t c = 0; c < cellLive.size(); ++c) {
      Tick();
      cellBegin[c] = at;
      at += cellLive[c];
    }
    std::vector<std::int32_t> fill(cellBegin);
    ends.resize(unsorted.size());
    for (std::size_t e = 0; e < unsorted.size(); ++e) {
      Tick();
      ends[static_cast<std::size_t>(fill[static_cast<std::size_t>(endCell[e])]++)] = unsorted[e];
    }
  }
  std::vector<bool> absorbed(n, false);
  const auto join = [&](std::size_t i, bool atEnd) {
    for (;;) {
      Tick();
      const Chain& ci = chains_[i];
      const StepPoint p = atEnd ? ci.end : ci.start;
      const std::int32_t condition = ConditionOf(ci.flags);
      std::int64_t bestD = 0;
      std::int32_t winner = -1;
      std::int32_t kind = 0;
      for (std::int64_t cx = floorDiv(p.x - r); cx <= floorDiv(p.x + r); ++cx) {
        for (std::int64_t cy = floorDiv(p.y - r); cy <= floorDiv(p.y + r); ++cy) {
          const std::int32_t* found = cellOf.Find(CellKey{cx, cy, condition});
          if (found == nullptr) continue;
          const auto cellNumber = static_cast<std::size_t>(*found);
          const auto begin = static_cast<std::size_t>(cellBegin[cellNumber]);
          std::int32_t& live = cellLive[cellNumber];
          for (std::size_t e = begin; e < begin + static_cast<std::size_t>(live);) {
            Tick();
            const GridEnd g = ends[e];
            if (g.chain <= static_cast<std::int32_t>(i) || absorbed[static_cast<std::size_t>(g.chain)]) {
              ends[e] = ends[begin + static_cast<std::size_t>(live) - 1];  // never a candidate again
              --live;
              continue;
            }
            ++e;
            const std::int64_t d = ManhattanDistance(p, g.p) + 1;
            if (d > threshold_) continue;
            // The full key of the scan: distance, then chain, then start before end.
            if (winner < 0 || d < bestD || (d == bestD && (g.chain < winner || (g.chain == winner && g.kind < kind)))) {
              bestD = d;
              winner = g.chain;
              kind = g.kind;
            }
          }
        }
      }
      if (winner < 0) return;
      const auto w = static_cast<std::size_t>(winner);
      absorbed[w] = true;
      Chain& cw = chains_[w];
      if (atEnd) {
        if (kind != 0) ReverseChain(cw);
        SpliceAtEnd(chains_[i], cw);
      } else {
        if (kind == 0) ReverseChain(cw);
        SpliceAtStart(chains_[i], cw);
      }
      if (CloseIfJoinedRound(chains_[i])) return;
    }
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Tick();
    if (!IsOpen(chains_[i])) continue;
    join(i, true);
    if (!IsOpen(chains_[i])) continue;
    join(i, false);
  }
}

bool CutSorter::CloseIfJoinedRound(Chain& c) const {
  // A contour that a join has just completed is closed at once: left open, it would take the
  // next open neighbour within reach, such as a letter's hole.
  if (!WithinThreshold(c.end, c.start)) return false;
  c.last = 0;  // the links already form the ring
  return true;
}

bool CutSorter::GoesSomewhere(const Chain& c) const {
  if (c.first != c.last) return true;
  const StepBox& box = strokes_[static_cast<std::size_t>(c.first)].box;
  const std::int64_t extent = static_cast<std::int64_t>(box.maxX) - box.minX +
                              (static_cast<std::int64_t>(box.maxY) - box.minY);
  return extent > spacing_;
}

void CutSorter::CloseNearlyClosed() {
  // A single piece that never leaves the spacing (a short line at the end of a letter) is
  // no ring: closing it would keep it from the contour it belongs to.
  for (Chain& c : chains_) {
    Tick();
    if (IsOpen(c) && WithinThreshold(c.end, c.start) && GoesSomewhere(c)) c.last = 0;
  }
}

void CutSorter::TakeExtents() {
  overall_ = StepBox{};
  highestCondition_ = 0;
  for (Chain& c : chains_) {
    StepBox box;
    std::int32_t s = c.first;
    for (;;) {
      Tick();
      const Stroke& st = strokes_[static_cast<std::size_t>(s)];
      box.Include(st.box);
      if (s == c.last || st.next == c.first) break;
      s = st.next;
    }
    c.start = StepPoint{box.minX, box.minY};
    c.end = StepPoint{box.maxX, box.maxY};
    overall_.Include(box);
    highestCondition_ = std::max(highestCondition_, ConditionOf(c.flags));
  }
}

void CutSorter::FindParents() {
  const auto boxOf = [](const Chain& c) {
    return StepBox{c.start.x, c.start.y, c.end.x, c.end.y};
  };
  std::vector<std::vector<std::pair<StepBox, std::int32_t>>> byCondition(kHighestCondition + 1);
  for (std::size_t k = 0; k < chains_.size(); ++k) {
    Tick();
    byCondition[static_cast<std::size_t>(ConditionOf(chains_[k].flags))].emplace_back(
        boxOf(chains_[k]), static_cast<std::int32_t>(k));
  }
  NestingIndex index;
  for (const auto& boxes : byCondition) {
    if (boxes.empty()) continue;
    index.Build(boxes, pump_);
    const std::vector<std::int32_t> parents = index.Parents();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Tick();
      Chain& c = chains_[static_cast<std::size_t>(boxes[i].second)];
      c.flags = (c.flags & ~0x7FFFFFu) | static_cast<std::uint32_t>(parents[i] + 1);
    }
  }
}

int CutSorter::Order(int priorityCode, int rotationCode) {
  if (!begun_ || ordered_) return -1;
  FinishStroke();
  SetPhase(SortPhase::Join);
  ends_.Clear();  // only feeding needs the chain ends
  positionOf_.clear();
  positionOf_.shrink_to_fit();
  ordered_ = true;
  Compact();
  if (spacing_ > 0) {
    threshold_ = static_cast<std::int64_t>(spacing_) + 1;
    CloseNearlyClosed();
    JoinStage();
    Compact();
  }
  if (chainDistance_ > spacing_) {
    threshold_ = static_cast<std::int64_t>(chainDistance_) + 1;
    JoinStage();
    CloseNearlyClosed();
    Compact();
  }
  SetPhase(SortPhase::Extents);
  TakeExtents();
  if (priorityCode == kPriorityDistance || priorityCode == kPriorityFeed) {
    SetPhase(SortPhase::Nesting);
    FindParents();
    SetPhase(SortPhase::Rank);
    switch (rotationCode) {
      case 1: reference_ = StepPoint{0, overall_.maxY}; break;
      case 2: reference_ = StepPoint{overall_.maxX, overall_.maxY}; break;
      case 3: reference_ = StepPoint{overall_.maxX, 0}; break;
      default: reference_ = StepPoint{0, 0}; break;
    }
    RankNearest(priorityCode, rotationCode);
  } else {
    SetPhase(SortPhase::Rank);
    RankStandard();
  }
  position_ = StepPoint{-999999, -999999};
  threshold_ = static_cast<std::int64_t>(spacing_) + 1;
  return static_cast<int>(chains_.size());
}

void CutSorter::RankStandard() {
  std::stable_sort(chains_.begin(), chains_.end(), [this](const Chain& a, const Chain& b) {
    Tick();
    return ConditionOf(a.flags) < ConditionOf(b.flags);
  });
}

void CutSorter::RankNearest(int priorityCode, int rotationCode) {
  const std::size_t n = chains_.size();
  std::vector<bool> ranked(n, false);
  std::vector<std::size_t> order;
  order.reserve(n);
  const auto isLine = [this](std::int32_t s) {
    return Kind(strokes_[static_cast<std::size_t>(s)]) == kStrokeLine;
  };
  // The entries of every chain, in the order the scan offers them. An open chain's entry
  // counts as a line when the stroke it starts with is a line.
  const auto entriesOf = [&](std::size_t k, std::vector<EntryTree::Entry>& out) {
    const Chain& c = chains_[k];
    const auto chain = static_cast<std::int32_t>(k);
    if (IsOpen(c)) {
      out.push_back(EntryTree::Entry{StrokeStart(c.first), chain, 0, c.first, false, isLine(c.first)});
      out.push_back(EntryTree::Entry{StrokeEnd(c.last), chain, 1, c.last, false, isLine(c.last)});
      return;
    }
    std::int32_t s = c.first;
    std::int32_t position = 0;
    do {
      Tick();
      const bool line = isLine(s);
      out.push_back(EntryTree::Entry{StrokeStart(s), chain, position++, s, line, line});
      s = strokes_[static_cast<std::size_t>(s)].next;
    } while (s != c.first);
  };
  std::vector<std::vector<EntryTree::Entry>> perCondition(static_cast<std::size_t>(highestCondition_) + 1);
  std::unordered_map<std::int32_t, std::vector<EntryTree::Entry>> perParent;
  std::vector<std::int32_t> unrankedInner(n + 1, 0);  // by chain number + 1
  std::vector<EntryTree::Entry> scratch;
  for (std::size_t k = 0; k < n; ++k) {
    Tick();
    scratch.clear();
    entriesOf(k, scratch);
    auto& all = perCondition[static_cast<std::size_t>(ConditionOf(chains_[k].flags))];
    all.insert(all.end(), scratch.begin(), scratch.end());
    const std::int32_t parent = Parent(chains_[k]);
    if (parent != 0) {
      auto& group = perParent[parent];
      group.insert(group.end(), scratch.begin(), scratch.end());
      ++unrankedInner[static_cast<std::size_t>(parent)];
    }
  }
  std::vector<EntryTree> conditionTrees(perCondition.size());
  for (std::size_t c = 0; c < perCondition.size(); ++c) {
    conditionTrees[c].Build(std::move(perCondition[c]), pump_);
  }
  std::unordered_map<std::int32_t, EntryTree> parentTrees;
  for (auto& [parent, entries] : perParent) {
    Tick();
    parentTrees[parent].Build(std::move(entries), pump_);
  }

  const auto rank = [&](std::size_t k, const EntryTree::Entry& e) {
    Chain& c = chains_[k];
    conditionTrees[static_cast<std::size_t>(ConditionOf(c.flags))].RemoveChain(static_cast<std::int32_t>(k));
    const std::int32_t parent = Parent(c);
    if (parent != 0) {
      parentTrees[parent].RemoveChain(static_cast<std::int32_t>(k));
      --unrankedInner[static_cast<std::size_t>(parent)];
    }
    if (IsOpen(c)) {
      if (e.position == 1) ReverseChain(c);
      reference_ = StrokeEnd(c.last);
    } else {
      c.first = e.stroke;
      reference_ = StrokeStart(e.stroke);
    }
    ranked[k] = true;
    order.push_back(k);
  };
  // A holder whose inner chains are all cut: its own entry by the scan's rules.
  const auto ownEntry = [&](std::size_t k) {
    scratch.clear();
    entriesOf(k, scratch);
    std::int64_t best = 0;
    std::size_t pick = 0;
    bool bestLine = false;
    for (std::size_t i = 0; i < scratch.size(); ++i) {
      Tick();
      const std::int64_t d = OrderDistance(priorityCode, rotationCode, reference_, scratch[i].p);
      const bool tieWin = scratch[i].closedLine && d == best && !bestLine;
      if (i == 0 || d < best || tieWin) {
        best = d;
        pick = i;
        bestLine = scratch[i].line;
      }
    }
    return scratch[pick];
  };
  for (std::int32_t condition = 0; condition <= highestCondition_; ++condition) {
    std::int32_t filter = 0;
    for (;;) {
      Tick();
      EntryTree& tree = filter == 0 ? conditionTrees[static_cast<std::size_t>(condition)]
                                    : parentTrees[filter];
      const EntryTree::Found found = tree.Nearest(priorityCode, rotationCode, reference_);
      if (found.found) {
        const auto b = static_cast<std::size_t>(found.entry.chain);
        filter = Parent(chains_[b]);
        if (unrankedInner[b + 1] > 0) {
          filter = static_cast<std::int32_t>(b + 1);
          continue;
        }
        rank(b, found.entry);
        continue;
      }
      if (filter == 0) break;
      const auto holder = static_cast<std::size_t>(filter - 1);
      filter = Parent(chains_[holder]);
      if (ranked[holder]) continue;
      const EntryTree::Entry own = ownEntry(holder);
      rank(holder, own);
    }
  }
  std::vector<Chain> rearranged;
  rearranged.reserve(order.size());
  for (std::size_t k : order) {
    Tick();
    rearranged.push_back(chains_[k]);
  }
  chains_ = std::move(rearranged);
  // The trees hold a few blocks each, and there may be one for every holding chain.
  for (auto it = parentTrees.begin(); it != parentTrees.end();) {
    Tick();
    it = parentTrees.erase(it);
  }
  for (auto it = perParent.begin(); it != perParent.end();) {
    Tick();
    it = perParent.erase(it);
  }
  for (EntryTree& tree : conditionTrees) {
    Tick();
    tree = EntryTree();
  }
  Poll();
}

void CutSorter::Release() {
  for (ObjectRecord& record : records_) {
    Tick();
    std::vector<std::int32_t>().swap(record.coordinates);
  }
  // Giving back tens of megabytes to the system takes milliseconds each.
  records_ = std::vector<ObjectRecord>();
  Poll();
  strokes_ = std::vector<Stroke>();
  Poll();
  chains_ = std::vector<Chain>();
  Poll();
  points_.Release();
  Poll();
  ends_.Clear();
  positionOf_ = std::vector<std::int32_t>();
  Poll();
  begun_ = false;
  ordered_ = false;
  walkLeft_ = 0;
}

int CutSorter::BeginChain(int k) {
  walkLeft_ = 0;
  if (!ordered_ || k < 0 || static_cast<std::size_t>(k) >= chains_.size()) return -1;
  const Chain& c = chains_[static_cast<std::size_t>(k)];
  int count = 0;
  std::int32_t s = c.first;
  for (;;) {
    ++count;
    if (s == c.last) break;
    s = strokes_[static_cast<std::size_t>(s)].next;
    if (s == c.first) break;
  }
  walkStroke_ = c.first;
  walkLeft_ = count;
  walkFirst_ = true;
  return count;
}

bool CutSorter::NextItem(EngineItem& item) {
  if (walkLeft_ <= 0) return false;
  const std::int32_t s = walkStroke_;
  const Stroke& st = strokes_[static_cast<std::size_t>(s)];
  item.objectIndex = records_[static_cast<std::size_t>(st.record)].objectIndex;
  item.reversed = Reversed(st) ? 1 : 0;
  item.joined = !walkFirst_ && ManhattanDistance(StrokeStart(s), walkEnd_) <= spacing_ ? 1 : 0;
  walkEnd_ = StrokeEnd(s);
  walkFirst_ = false;
  walkStroke_ = st.next;
  --walkLeft_;
  return true;
}

}  // namespace morvik
