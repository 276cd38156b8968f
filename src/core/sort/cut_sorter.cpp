// The indexed cut-order engine.
#include "sort/cut_sorter.h"

#include "sort/end_grid.h"
#include "sort/nesting_index.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace morvik {

namespace {

// The chains feeding starts with room for; merged-away ones are dropped when it is full.
constexpr std::size_t kChainBlock = 20480;

}  // namespace

void CutSorter::Begin(std::int32_t objectCount, std::int32_t spacing, std::int32_t chainDistance) {
  Release();  // whatever a previous run left
  intake_.Begin(objectCount);
  chainCapacity_ = kChainBlock;
  chains_.reserve(chainCapacity_);
  spacing_ = std::max(spacing, 0);
  chainDistance_ = std::max(chainDistance, 0);
  threshold_ = 1;
  overall_ = StepBox{};
  highestCondition_ = 0;
  reference_ = StepPoint{};
  begun_ = true;
  ordered_ = false;
  SetPhase(SortPhase::Feed);
  walkLeft_ = 0;
  waitingFirst_ = 0;
  waitingCount_ = 0;
}

std::int32_t CutSorter::AddRecord(ObjectRecord record) {
  return intake_.AddRecord(record);
}

EngineResult CutSorter::MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  return intake_.MoveTo(condition, p, record);
}

EngineResult CutSorter::LineTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  return intake_.LineTo(condition, p, record);
}

EngineResult CutSorter::Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                               std::int32_t record) {
  return intake_.Circle(condition, centre, radius, record);
}

EngineResult CutSorter::Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                            std::int32_t startAngle, std::int32_t endAngle, std::int32_t record) {
  return intake_.Arc(condition, centre, radius, startAngle, endAngle, record);
}

EngineResult CutSorter::Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                               std::int32_t record) {
  return intake_.Spline(condition, points, record);
}

EngineResult CutSorter::Ellipse(std::int32_t condition, StepPoint centre,
                                std::int32_t majorHalfAxis, std::int32_t minorHalfAxis,
                                std::int32_t startAngle, std::int32_t endAngle,
                                std::int32_t rotation, std::int32_t record) {
  return intake_.Ellipse(condition, centre, majorHalfAxis, minorHalfAxis, startAngle, endAngle,
                         rotation, record);
}

std::size_t CutSorter::EndKeyHash::operator()(const EndKey& k) const {
  std::uint64_t h = static_cast<std::uint32_t>(k.x);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.y);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.condition);
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// Ends are filed by point and condition and refer to the chain's creation number, which stays
// valid when Compact moves the chain.
void CutSorter::AddEnd(std::size_t chain, bool atEnd) {
  const Chain& c = chains_[chain];
  const StepPoint p = atEnd ? c.end : c.start;
  ends_.Insert(EndKey{p.x, p.y, ConditionOf(c.flags)}, EndRef{c.id, atEnd ? 1 : 0}, pump_);
}

// Builds the key from the chain's present end point, so it must run before a splice changes that
// point; afterwards the old entry would not be found.
void CutSorter::RemoveEnd(std::size_t chain, bool atEnd) {
  const Chain& c = chains_[chain];
  const StepPoint p = atEnd ? c.end : c.start;
  ends_.Remove(EndKey{p.x, p.y, ConditionOf(c.flags)}, EndRef{c.id, atEnd ? 1 : 0});
}

void CutSorter::NewChain(std::int32_t stroke, std::int32_t condition, bool closed) {
  if (chains_.size() >= chainCapacity_) {
    const std::size_t before = chains_.size();
    Compact();  // renumbers the chains; the ends keep their creation numbers
    // Where it freed less than a quarter, the room grows by a quarter: every compaction is
    // then followed by at least a quarter as many new chains as it walked over, and all of
    // them together walk a few times the run's chains, not the square of their number over
    // the block. (Doubling would leave up to half the room unused, in the largest array of
    // the feeding, and hold both arrays while it moves them.)
    if (chains_.size() > before - before / 4) {
      chainCapacity_ = before + before / 4;
      chains_.reserve(chainCapacity_);
    }
  }
  Chain c;
  c.start = StrokeStart(stroke);
  c.end = StrokeEnd(stroke);
  c.first = stroke;
  c.last = closed ? 0 : stroke;
  c.flags = StrokeIntake::ConditionBits(condition) | 1u;
  c.id = static_cast<std::int32_t>(positionOf_.size());
  positionOf_.push_back(static_cast<std::int32_t>(chains_.size()));
  chains_.push_back(c);
  if (!closed) {
    AddEnd(chains_.size() - 1, false);
    AddEnd(chains_.size() - 1, true);
  }
}

void CutSorter::FileStroke(std::int32_t s) {
  // The table of a million ends is far larger than the cache and a stroke's ends land in it
  // anywhere: its two probes would each wait for memory.
  const std::int32_t condition = ConditionOf(StrokeAt(s).flags);
  const StepPoint a = StrokeStart(s);
  const StepPoint b = StrokeEnd(s);
  ends_.Prefetch(EndKey{a.x, a.y, condition});
  ends_.Prefetch(EndKey{b.x, b.y, condition});
  if (waitingCount_ == kStrokesWaiting) {
    const std::int32_t oldest = waiting_[waitingFirst_];
    waiting_[waitingFirst_] = s;
    waitingFirst_ = (waitingFirst_ + 1) % kStrokesWaiting;
    FileNow(oldest);
    return;
  }
  waiting_[(waitingFirst_ + waitingCount_) % kStrokesWaiting] = s;
  ++waitingCount_;
}

void CutSorter::FileWaiting() {
  while (waitingCount_ > 0) {
    const std::int32_t s = waiting_[waitingFirst_];
    waitingFirst_ = (waitingFirst_ + 1) % kStrokesWaiting;
    --waitingCount_;
    FileNow(s);
  }
}

void CutSorter::FileNow(std::int32_t s) {
  const std::int32_t condition = ConditionOf(StrokeAt(s).flags);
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
      if (k < 0 || r.Chain() < k) k = r.Chain();
    });
  }
  if (k < 0) {
    NewChain(s, condition, false);
    return;
  }
  const auto ck = static_cast<std::size_t>(positionOf_[static_cast<std::size_t>(k)]);
  Stroke& st = StrokeAt(s);
  Chain& c = chains_[ck];
  bool atEnd = true;
  if (c.end == a) {
  } else if (c.end == b) {
    st.flags ^= StrokeIntake::kReversedBit;
  } else if (c.start == b) {
    atEnd = false;
  } else {
    st.flags ^= StrokeIntake::kReversedBit;
    atEnd = false;
  }
  RemoveEnd(ck, atEnd);
  Chain single;
  single.first = s;
  single.last = s;
  single.flags = 1u;
  single.start = StrokeStart(s);
  single.end = StrokeEnd(s);
  if (atEnd) {
    SpliceAtEnd(c, single);
  } else {
    SpliceAtStart(c, single);
  }
  if (c.end == c.start) {
    RemoveEnd(ck, !atEnd);
    CloseRing(c);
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
      if (r.Chain() <= self) return;
      if (winner < 0 || r.Chain() < winner || (r.Chain() == winner && r.Kind() < kind)) {
        winner = r.Chain();
        kind = r.Kind();
      }
    });
    if (winner < 0) return;
    const auto w = static_cast<std::size_t>(positionOf_[static_cast<std::size_t>(winner)]);
    RemoveEnd(w, false);
    RemoveEnd(w, true);
    RemoveEnd(i, atEnd);
    Absorb(i, atEnd, w, kind);
    if (chains_[i].end == chains_[i].start) {
      RemoveEnd(i, !atEnd);
      CloseRing(chains_[i]);  // completed by the join: closed at once, as a stroke closes it
      return;
    }
    AddEnd(i, atEnd);
  }
}

void CutSorter::MatchFrames(Chain& i, Chain& j) {
  // Only the smaller chain's strokes are walked: a stroke walked is then in a chain at least
  // twice as long as before, so no stroke is walked more than a few times in a run.
  if (Flipped(i) == Flipped(j)) return;
  Reorient(StrokeCount(j) <= StrokeCount(i) ? j : i);
}

void CutSorter::TakeStrokes(Chain& i, Chain& j) {
  const std::uint32_t count = std::min<std::uint32_t>(StrokeCount(i) + StrokeCount(j), kLowBits);
  i.flags = (i.flags & ~kLowBits) | count;
  j.first = 0;
  j.last = 0;
}

void CutSorter::SpliceAtEnd(Chain& i, Chain& j) {
  MatchFrames(i, j);
  // In a flipped chain the link to the stroke cut next is prev.
  const bool flipped = Flipped(i);
  const auto next = [flipped](Stroke& st) -> std::int32_t& { return flipped ? st.prev : st.next; };
  const auto prev = [flipped](Stroke& st) -> std::int32_t& { return flipped ? st.next : st.prev; };
  next(StrokeAt(i.last)) = j.first;
  prev(StrokeAt(j.first)) = i.last;
  i.last = j.last;
  i.end = j.end;
  TakeStrokes(i, j);
}

void CutSorter::SpliceAtStart(Chain& i, Chain& j) {
  MatchFrames(i, j);
  const bool flipped = Flipped(i);
  const auto next = [flipped](Stroke& st) -> std::int32_t& { return flipped ? st.prev : st.next; };
  const auto prev = [flipped](Stroke& st) -> std::int32_t& { return flipped ? st.next : st.prev; };
  next(StrokeAt(j.last)) = i.first;
  prev(StrokeAt(i.first)) = j.last;
  i.first = j.first;
  i.start = j.start;
  TakeStrokes(i, j);
}

void CutSorter::ReverseChain(Chain& c) {
  // Cutting along the other link turns every stroke round with the chain.
  c.flags ^= kFlippedBit;
  if (c.last != 0) {
    std::swap(c.first, c.last);
  }
  std::swap(c.start, c.end);
}

void CutSorter::Reorient(Chain& c) {
  // Swapping the two links of every stroke and its reversed bit, with the chain's flipped
  // bit, leaves the cut as it was. Only open chains are spliced, so only they are reoriented.
  const bool flipped = Flipped(c);
  std::int32_t s = c.first;
  for (;;) {
    Tick();
    Stroke& st = StrokeAt(s);
    std::swap(st.next, st.prev);
    st.flags ^= StrokeIntake::kReversedBit;
    if (s == c.last) break;
    s = flipped ? st.next : st.prev;  // the link it was cut along before
  }
  c.flags ^= kFlippedBit;
}

void CutSorter::CloseRing(Chain& c) {
  if (Flipped(c)) {
    StrokeAt(c.last).prev = c.first;
    StrokeAt(c.first).next = c.last;
  } else {
    StrokeAt(c.last).next = c.first;
    StrokeAt(c.first).prev = c.last;
  }
  c.last = 0;
}

void CutSorter::Compact() {
  std::size_t out = 0;
  for (std::size_t k = 0; k < chains_.size(); ++k) {
    Tick();
    if (chains_[k].first == 0 && chains_[k].last == 0) continue;
    chains_[out] = chains_[k];
    if (!positionOf_.empty())
      positionOf_[static_cast<std::size_t>(chains_[out].id)] = static_cast<std::int32_t>(out);
    ++out;
  }
  chains_.resize(out);
}

void CutSorter::Absorb(std::size_t i, bool atEnd, std::size_t w, std::int32_t kind) {
  Chain& cw = chains_[w];
  if (atEnd) {
    if (kind != 0) ReverseChain(cw);
    SpliceAtEnd(chains_[i], cw);
  } else {
    if (kind == 0) ReverseChain(cw);
    SpliceAtStart(chains_[i], cw);
  }
}

void CutSorter::JoinStage() {
  if (threshold_ - 1 < 1) return;
  EndGrid grid(threshold_, pump_);
  const std::size_t n = chains_.size();
  grid.Build([this, n](const auto& visit) {
    for (std::size_t k = 0; k < n; ++k) {
      const Chain& c = chains_[k];
      if (!IsOpen(c)) continue;
      const std::int32_t condition = ConditionOf(c.flags);
      visit(c.start, static_cast<std::int32_t>(k), 0, condition);
      visit(c.end, static_cast<std::int32_t>(k), 1, condition);
    }
  });
  std::vector<bool> absorbed(n, false);
  // Joins chain i at one side until nothing is within reach or it has closed.
  const auto join = [&](std::size_t i, bool atEnd) {
    for (;;) {
      Tick();
      const Chain& ci = chains_[i];
      const StepPoint p = atEnd ? ci.end : ci.start;
      const EndGrid::Hit hit =
          grid.Take(p, ConditionOf(ci.flags), static_cast<std::int32_t>(i), absorbed);
      if (hit.chain < 0) return;
      const auto w = static_cast<std::size_t>(hit.chain);
      absorbed[w] = true;
      // The splice waits for the stroke at w's joining end and the next query for the cells
      // round the end w brings: both are asked for at once instead of one after the other.
      const Chain& cw = chains_[w];
      grid.PrefetchCell(hit.kind == 0 ? cw.end : cw.start, ConditionOf(ci.flags));
      intake_.PrefetchStroke(hit.kind == 0 ? cw.first : cw.last);
      Absorb(i, atEnd, w, hit.kind);
      if (CloseIfJoinedRound(chains_[i])) return;
    }
  };
  // The cells of the chains a few ahead, then their ends, are asked for before they are
  // needed; a chain absorbed meanwhile is simply not asked for.
  constexpr std::size_t kCellsAhead = 16;
  constexpr std::size_t kEndsAhead = 8;
  const auto ahead = [&](std::size_t k, bool ends) {
    if (k >= n || !IsOpen(chains_[k])) return;
    const Chain& c = chains_[k];
    const std::int32_t condition = ConditionOf(c.flags);
    if (ends) {
      grid.PrefetchEnds(c.start, condition);
      grid.PrefetchEnds(c.end, condition);
    } else {
      grid.PrefetchCell(c.start, condition);
      grid.PrefetchCell(c.end, condition);
    }
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Tick();
    ahead(i + kCellsAhead, false);
    ahead(i + kEndsAhead, true);
    if (!IsOpen(chains_[i])) continue;
    join(i, true);
    if (!IsOpen(chains_[i])) continue;
    join(i, false);
  }
}

bool CutSorter::CloseIfJoinedRound(Chain& c) {
  // A contour that a join has just completed is closed at once: left open, it would take the
  // next open neighbour within reach, such as a letter's hole.
  if (!WithinThreshold(c.end, c.start)) return false;
  CloseRing(c);
  return true;
}

bool CutSorter::GoesSomewhere(const Chain& c) const {
  if (c.first != c.last) return true;
  const StepBox& box = StrokeAt(c.first).box;
  const std::int64_t extent = static_cast<std::int64_t>(box.maxX) - box.minX +
                              (static_cast<std::int64_t>(box.maxY) - box.minY);
  return extent > spacing_;
}

void CutSorter::CloseNearlyClosed() {
  // A single piece that never leaves the spacing (a short line at the end of a letter) is
  // no ring: closing it would keep it from the contour it belongs to.
  for (Chain& c : chains_) {
    Tick();
    if (IsOpen(c) && WithinThreshold(c.end, c.start) && GoesSomewhere(c)) CloseRing(c);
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
      const Stroke& st = StrokeAt(s);
      box.Include(st.box);
      const std::int32_t next = NextIn(c, s);
      if (s == c.last || next == c.first) break;
      s = next;
    }
    c.start = StepPoint{box.minX, box.minY};
    c.end = StepPoint{box.maxX, box.maxY};
    overall_.Include(box);
    highestCondition_ = std::max(highestCondition_, ConditionOf(c.flags));
  }
}

void CutSorter::FindParents() {
  const auto boxOf = [](const Chain& c) { return StepBox{c.start.x, c.start.y, c.end.x, c.end.y}; };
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

int CutSorter::Order(SortPriority priority, int rotationCode) {
  if (!begun_ || ordered_) return -1;
  intake_.Flush();
  FileWaiting();
  SetPhase(SortPhase::Join);
  ends_.Clear();  // only feeding needs the chain ends
  positionOf_.clear();
  positionOf_.shrink_to_fit();
  ordered_ = true;
  Compact();
  // Feeding's room for chains doubles as it fills: what the joins need is the chains left.
  chains_.shrink_to_fit();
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
  if (priority == SortPriority::Distance || priority == SortPriority::Feed) {
    // The boxes are for the nesting and the ranking from a corner: the standard order,
    // by condition in the order formed, needs neither.
    SetPhase(SortPhase::Extents);
    TakeExtents();
    SetPhase(SortPhase::Nesting);
    FindParents();
    SetPhase(SortPhase::Rank);
    switch (rotationCode) {
      case 1: reference_ = StepPoint{0, overall_.maxY}; break;
      case 2: reference_ = StepPoint{overall_.maxX, overall_.maxY}; break;
      case 3: reference_ = StepPoint{overall_.maxX, 0}; break;
      default: reference_ = StepPoint{0, 0}; break;
    }
    RankNearest(priority, rotationCode);
  } else {
    SetPhase(SortPhase::Rank);
    RankStandard();
  }
  intake_.ForgetPosition();
  threshold_ = static_cast<std::int64_t>(spacing_) + 1;
  return static_cast<int>(chains_.size());
}

void CutSorter::RankStandard() {
  // A stable sort keeps the existing order among chains of one condition.
  std::stable_sort(chains_.begin(), chains_.end(), [this](const Chain& a, const Chain& b) {
    Tick();
    return ConditionOf(a.flags) < ConditionOf(b.flags);
  });
}

// The state of one nearest-first ranking: the entries of the unranked chains in trees by
// condition and by holding chain, and the chains ranked so far.
struct CutSorter::Ranking {
  SortPriority priority = SortPriority::Distance;
  int rotationCode = 0;
  std::vector<bool> ranked;
  std::vector<std::size_t> order;
  std::vector<EntryTree> conditionTrees;
  std::unordered_map<std::int32_t, EntryTree> parentTrees;  // by holder's chain number + 1
  std::unordered_map<std::int32_t, std::vector<EntryTree::Entry>> perParent;
  std::vector<std::int32_t> unrankedInner;  // by chain number + 1
  std::vector<EntryTree::Entry> scratch;
};

void CutSorter::EntriesOf(std::size_t k, std::vector<EntryTree::Entry>& out) {
  // An open chain's entry counts as a line when the stroke it starts with is a line.
  const Chain& c = chains_[k];
  const auto chain = static_cast<std::int32_t>(k);
  if (IsOpen(c)) {
    out.push_back(
        EntryTree::Entry{CutStart(c, c.first), chain, 0, c.first, false, IsLine(c.first)});
    out.push_back(EntryTree::Entry{CutEnd(c, c.last), chain, 1, c.last, false, IsLine(c.last)});
    return;
  }
  std::int32_t s = c.first;
  std::int32_t position = 0;
  do {
    Tick();
    const bool line = IsLine(s);
    out.push_back(EntryTree::Entry{CutStart(c, s), chain, position++, s, line, line});
    s = NextIn(c, s);
  } while (s != c.first);
}

void CutSorter::BuildRankTrees(Ranking& ranking) {
  const std::size_t n = chains_.size();
  std::vector<std::vector<EntryTree::Entry>> perCondition(
      static_cast<std::size_t>(highestCondition_) + 1);
  ranking.unrankedInner.assign(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    Tick();
    ranking.scratch.clear();
    EntriesOf(k, ranking.scratch);
    auto& all = perCondition[static_cast<std::size_t>(ConditionOf(chains_[k].flags))];
    all.insert(all.end(), ranking.scratch.begin(), ranking.scratch.end());
    const std::int32_t parent = Parent(chains_[k]);
    if (parent != 0) {
      auto& group = ranking.perParent[parent];
      group.insert(group.end(), ranking.scratch.begin(), ranking.scratch.end());
      ++ranking.unrankedInner[static_cast<std::size_t>(parent)];
    }
  }
  ranking.conditionTrees.resize(perCondition.size());
  for (std::size_t c = 0; c < perCondition.size(); ++c) {
    ranking.conditionTrees[c].Build(std::move(perCondition[c]), pump_);
  }
  for (auto& [parent, entries] : ranking.perParent) {
    Tick();
    ranking.parentTrees[parent].Build(std::move(entries), pump_);
  }
}

void CutSorter::RankChain(Ranking& ranking, std::size_t k, const EntryTree::Entry& e) {
  Chain& c = chains_[k];
  ranking.conditionTrees[static_cast<std::size_t>(ConditionOf(c.flags))].RemoveChain(
      static_cast<std::int32_t>(k));
  const std::int32_t parent = Parent(c);
  if (parent != 0) {
    ranking.parentTrees[parent].RemoveChain(static_cast<std::int32_t>(k));
    --ranking.unrankedInner[static_cast<std::size_t>(parent)];
  }
  if (IsOpen(c)) {
    if (e.position == 1) ReverseChain(c);
    reference_ = CutEnd(c, c.last);
  } else {
    c.first = e.stroke;
    reference_ = CutStart(c, e.stroke);
  }
  ranking.ranked[k] = true;
  ranking.order.push_back(k);
}

EntryTree::Entry CutSorter::OwnEntry(Ranking& ranking, std::size_t k) {
  std::vector<EntryTree::Entry>& entries = ranking.scratch;
  entries.clear();
  EntriesOf(k, entries);
  std::int64_t best = 0;
  std::size_t pick = 0;
  bool bestLine = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Tick();
    const std::int64_t d =
        OrderDistance(ranking.priority, ranking.rotationCode, reference_, entries[i].p);
    const bool tieWin = entries[i].closedLine && d == best && !bestLine;
    if (i == 0 || d < best || tieWin) {
      best = d;
      pick = i;
      bestLine = entries[i].line;
    }
  }
  return entries[pick];
}

void CutSorter::RankCondition(Ranking& ranking, std::int32_t condition) {
  std::int32_t filter = 0;  // a holder's chain number + 1; 0 for the whole condition
  for (;;) {
    Tick();
    EntryTree& tree = filter == 0 ? ranking.conditionTrees[static_cast<std::size_t>(condition)]
                                  : ranking.parentTrees[filter];
    const EntryTree::Found found = tree.Nearest(ranking.priority, ranking.rotationCode, reference_);
    if (found.found) {
      const auto b = static_cast<std::size_t>(found.entry.chain);
      filter = Parent(chains_[b]);
      if (ranking.unrankedInner[b + 1] > 0) {
        filter = static_cast<std::int32_t>(b + 1);
        continue;
      }
      RankChain(ranking, b, found.entry);
      continue;
    }
    if (filter == 0) break;
    const auto holder = static_cast<std::size_t>(filter - 1);
    filter = Parent(chains_[holder]);
    if (ranking.ranked[holder]) continue;
    const EntryTree::Entry own = OwnEntry(ranking, holder);
    RankChain(ranking, holder, own);
  }
}

void CutSorter::FinishRanking(Ranking& ranking) {
  std::vector<Chain> rearranged;
  rearranged.reserve(ranking.order.size());
  for (std::size_t k : ranking.order) {
    Tick();
    rearranged.push_back(chains_[k]);
  }
  chains_ = std::move(rearranged);
  // The trees hold a few blocks each, and there may be one for every holding chain.
  for (auto it = ranking.parentTrees.begin(); it != ranking.parentTrees.end();) {
    Tick();
    it = ranking.parentTrees.erase(it);
  }
  for (auto it = ranking.perParent.begin(); it != ranking.perParent.end();) {
    Tick();
    it = ranking.perParent.erase(it);
  }
  for (EntryTree& tree : ranking.conditionTrees) {
    Tick();
    tree = EntryTree();
  }
  Poll();
}

void CutSorter::RankNearest(SortPriority priority, int rotationCode) {
  Ranking ranking;
  ranking.priority = priority;
  ranking.rotationCode = rotationCode;
  ranking.ranked.assign(chains_.size(), false);
  ranking.order.reserve(chains_.size());
  BuildRankTrees(ranking);
  for (std::int32_t condition = 0; condition <= highestCondition_; ++condition) {
    RankCondition(ranking, condition);
  }
  FinishRanking(ranking);
}

void CutSorter::Release() {
  intake_.Release(pump_);
  chains_ = std::vector<Chain>();
  Poll();
  ends_.Clear();
  positionOf_ = std::vector<std::int32_t>();
  Poll();
  begun_ = false;
  ordered_ = false;
  walkLeft_ = 0;
  waitingFirst_ = 0;
  waitingCount_ = 0;
}

int CutSorter::BeginChain(int k) {
  walkLeft_ = 0;
  if (!ordered_ || k < 0 || static_cast<std::size_t>(k) >= chains_.size()) return -1;
  // The chains are walked one after the other, but their strokes lie wherever they were fed:
  // the first stroke of a chain a few ahead, then its end points, are asked for early.
  constexpr std::size_t kStrokesAhead = 16;
  constexpr std::size_t kPointsAhead = 8;
  const auto at = static_cast<std::size_t>(k);
  if (at + kStrokesAhead < chains_.size()) intake_.PrefetchStroke(chains_[at + kStrokesAhead].first);
  if (at + kPointsAhead < chains_.size()) intake_.PrefetchEnds(chains_[at + kPointsAhead].first);
  const Chain& c = chains_[at];
  int count = 0;
  std::int32_t s = c.first;
  for (;;) {
    ++count;
    if (s == c.last) break;
    s = NextIn(c, s);
    if (s == c.first) break;
  }
  walkFlipped_ = Flipped(c);
  walkStroke_ = c.first;
  walkLeft_ = count;
  walkFirst_ = true;
  return count;
}

bool CutSorter::NextItem(EngineItem& item) {
  if (walkLeft_ <= 0) return false;
  const std::int32_t s = walkStroke_;
  item.objectIndex = intake_.ObjectIndexOf(s);
  const Stroke& st = StrokeAt(s);
  const bool reversed = StrokeIntake::Reversed(st) != walkFlipped_;
  const StepPoint fedStart = intake_.PointAt(st, 0);
  const StepPoint fedEnd = intake_.PointAt(st, StrokeIntake::Count(st) - 1);
  item.reversed = reversed ? 1 : 0;
  item.joined =
      !walkFirst_ && ManhattanDistance(reversed ? fedEnd : fedStart, walkEnd_) <= spacing_ ? 1 : 0;
  walkEnd_ = reversed ? fedStart : fedEnd;
  walkFirst_ = false;
  walkStroke_ = walkFlipped_ ? st.prev : st.next;
  --walkLeft_;
  return true;
}

}  // namespace morvik
