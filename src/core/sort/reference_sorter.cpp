// The straightforward cut-order engine, kept as the oracle of the indexed one.
#include "sort/reference_sorter.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace morvik::reference {

namespace {

// Stroke flags pack the point count into bits 0 to 18, the kind from bit 19, the condition from
// bit 23 and the direction into bit 31. Chain flags keep the condition at the same place but use
// the bits below it for the parent number.
constexpr std::uint32_t kReversedBit = 0x80000000u;
constexpr std::uint32_t kMaxStrokePoints = 0x7FFFFu;  // what 19 bits of point count hold
constexpr std::size_t kChainBlock = 20480;
// A compaction that frees fewer chains than this also raises the capacity by kChainBlock, so a
// nearly full list is not compacted again after a handful of new chains.
constexpr std::size_t kChainsFreedEnough = 641;

// Negative and too high conditions both end up under the highest one, so such objects are ranked
// last instead of being refused.
std::int32_t FiledCondition(std::int32_t condition) {
  return condition < 0 || condition > kHighestCondition ? kHighestCondition : condition;
}

std::uint32_t ConditionBits(std::int32_t condition) {
  return static_cast<std::uint32_t>(condition) << 23;
}

}  // namespace

// Starts a new run and drops everything of the last one. Negative spacing and chain distance count
// as 0, which switches off the joining stage that uses them.
void ReferenceSorter::Begin(std::int32_t objectCount, std::int32_t spacing,
                            std::int32_t chainDistance) {
  points_.Clear();
  strokes_.clear();
  chains_.clear();
  records_.clear();
  const std::size_t objects = objectCount > 0 ? static_cast<std::size_t>(objectCount) : 0;
  strokes_.reserve(((objects + 63) / 64 + 1) * 64 + 1);
  // Stroke 0 is a placeholder, which frees the number 0 to mean "no stroke" in current_ and
  // "closed" in a chain's last.
  strokes_.emplace_back();
  chainCapacity_ = kChainBlock;
  chains_.reserve(chainCapacity_);
  spacing_ = std::max(spacing, 0);
  chainDistance_ = std::max(chainDistance, 0);
  // Distances are compared as distance + 1, so a threshold of 1 lets only equal points meet while
  // strokes are being fed.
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
  walkLeft_ = 0;
}

// Returns the number that the drawing calls take as `record`. NextItem indexes records_ with it
// unchecked, so it has to come from this run.
std::int32_t ReferenceSorter::AddRecord(ObjectRecord record) {
  record.condition = FiledCondition(record.condition);
  records_.push_back(std::move(record));
  return static_cast<std::int32_t>(records_.size() - 1);
}

// Reversing a stroke only flips its flag bit; the points stay in place and the two ends swap roles
// here and in StrokeEnd.
StepPoint ReferenceSorter::StrokeStart(std::int32_t s) const {
  const Stroke& st = strokes_[static_cast<std::size_t>(s)];
  return Reversed(st) ? PointAt(st, Count(st) - 1) : PointAt(st, 0);
}

StepPoint ReferenceSorter::StrokeEnd(std::int32_t s) const {
  const Stroke& st = strokes_[static_cast<std::size_t>(s)];
  return Reversed(st) ? PointAt(st, 0) : PointAt(st, Count(st) - 1);
}

// Opens a stroke with a point count of 0 at the store's next position. Callers reserve points
// first, because Reserve may skip to a new page and firstPoint would then be wrong. strokes_ may
// be reallocated here, so references to strokes must be taken afterwards.
std::int32_t ReferenceSorter::NewStroke(StrokeKind kind, std::int32_t condition,
                                        std::int32_t record) {
  // Stroke storage grows in blocks of 512 whenever fewer than 16 are free.
  if (strokes_.capacity() - strokes_.size() < 16) strokes_.reserve(strokes_.capacity() + 512);
  Stroke s;
  s.firstPoint = points_.Size();
  s.flags = (static_cast<std::uint32_t>(kind) << 19) | ConditionBits(condition);
  s.record = record;
  strokes_.push_back(s);
  const auto number = static_cast<std::int32_t>(strokes_.size() - 1);
  // A lone stroke is a ring of one. The splices and ReverseChain rely on the links forming a ring
  // at all times.
  strokes_.back().next = number;
  strokes_.back().prev = number;
  current_ = number;
  condition_ = condition;
  record_ = record;
  return number;
}

// The current stroke is the newest in strokes_ and belongs to no chain yet, so removing the last
// element and its points undoes it completely.
void ReferenceSorter::DropCurrentStroke() {
  if (current_ == 0) return;
  points_.Truncate(strokes_[static_cast<std::size_t>(current_)].firstPoint);
  strokes_.pop_back();
  current_ = 0;
  pen_ = 'U';
}

// Only notes where the next line starts; the stroke being drawn is finished later, by the next
// primitive or by Order. A move to the present position under the same record and condition
// changes nothing, so a line run goes on through it.
int ReferenceSorter::MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  condition = FiledCondition(condition);
  if (position_ == p && record == record_ && condition == condition_) return kEngineOk;
  pending_ = p;
  position_ = p;
  pen_ = 'U';
  record_ = record;
  condition_ = condition;
  return kEngineOk;
}

int ReferenceSorter::LineTo(std::int32_t condition, StepPoint p, std::int32_t record) {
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
    // The count sits in the low 19 bits, so one point more than 524,287 would carry into the kind.
    // A run that cannot grow is dropped whole, not cut short.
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

// Stored as right, left, right: the equal first and last points make FinishStroke file the circle
// as a closed chain of its own. Centre (100, 50) with radius 20 gives (120, 50), (80, 50), (120,
// 50) and a box from (80, 30) to (120, 70).
int ReferenceSorter::Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                            std::int32_t record) {
  condition = FiledCondition(condition);
  FinishStroke();
  if (!points_.Reserve(4, false)) {
    pen_ = 'U';
    return kEngineNoPage;
  }
  // Widened to 64 bits so that neither the sums with the centre nor the negation can overflow
  // before SaturateSteps limits them.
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

int ReferenceSorter::Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                         std::int32_t startAngle, std::int32_t endAngle, std::int32_t record) {
  condition = FiledCondition(condition);
  FinishStroke();
  if (!points_.Reserve(4, false)) {
    pen_ = 'U';
    return kEngineNoPage;
  }
  const StepPoint a = ArcPoint(centre, radius, startAngle);
  // The angles are added as doubles because their sum could overflow 32 bits.
  const StepPoint m = ArcPoint(centre, radius, (static_cast<double>(startAngle) + endAngle) / 2.0);
  const StepPoint b = ArcPoint(centre, radius, endAngle);
  NewStroke(kStrokeArc, condition, record);
  points_.Append(a);
  points_.Append(m);
  points_.Append(b);
  Stroke& s = strokes_.back();
  s.flags += 3;
  // The three stored points need not reach the arc's extremes, so the box is computed from the arc
  // itself.
  s.box = ArcBox(centre, radius, startAngle, endAngle);
  position_ = b;
  pen_ = 'A';
  return kEngineOk;
}

int ReferenceSorter::Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                            std::int32_t record) {
  condition = FiledCondition(condition);
  // Returns before FinishStroke, so an empty spline leaves a line run in progress untouched.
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

// The start and end points take the first and last slots, where StrokeStart and StrokeEnd look.
// The four slots between them hold parameters, not positions, so they must stay out of the box.
int ReferenceSorter::Ellipse(std::int32_t condition, StepPoint centre, std::int32_t majorHalfAxis,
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

// Files one stroke as a chain. A full list is compacted first, which renumbers chains, so callers
// must not hold a chain index across this call. With 20,480 chains of which 600 are emptied,
// 19,880 remain and the capacity becomes 40,960.
void ReferenceSorter::NewChain(std::int32_t stroke, std::int32_t condition, bool closed) {
  if (chains_.size() >= chainCapacity_) {
    const std::size_t before = chains_.size();
    Compact();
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
  chains_.push_back(c);
}

// Files the current stroke: closed on its own if its ends meet, otherwise attached to the first
// open chain of its condition that shares an end point, otherwise as a new chain. Order must call
// this before it raises the threshold.
void ReferenceSorter::FinishStroke() {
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
  Stroke& st = strokes_[static_cast<std::size_t>(s)];
  for (std::size_t k = 0; k < chains_.size(); ++k) {
    Chain& c = chains_[k];
    if (!IsOpen(c) || ConditionOf(c.flags) != condition) continue;
    bool atEnd = true;
    // The four cases are append, append turned round, prepend, and prepend turned round. With a
    // chain from (0, 0) to (10, 0) and a stroke from (20, 0) to (10, 0), the ends coincide, so the
    // stroke is reversed and the chain then ends at (20, 0).
    if (c.end == a) {
    } else if (c.end == b) {
      st.flags ^= kReversedBit;
    } else if (c.start == b) {
      atEnd = false;
    } else if (c.start == a) {
      st.flags ^= kReversedBit;
      atEnd = false;
    } else {
      continue;
    }
    // The stroke is wrapped as a temporary chain so that the splices can take it. Its ends are
    // read after the flip above and so follow the new direction.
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
      c.last = 0;  // the links already form the ring
    } else {
      // Only the end that has just moved can meet a new neighbour. Searching behind k is enough
      // for that point: an earlier open chain touching the stroke would have been chosen by the
      // loop above.
      Join(k, atEnd);
    }
    return;
  }
  NewChain(s, condition, false);
}

// Appends j to i by opening both rings and linking them into one, with j's last stroke leading
// back to i's first. No directions change, so j must already run away from the joint.
void ReferenceSorter::SpliceAtEnd(Chain& i, Chain& j) {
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
  // Both ends at 0 mark an emptied slot. It stays in place so that chain indexes hold until
  // Compact; a closed chain differs by keeping its first.
  j.first = 0;
  j.last = 0;
}

void ReferenceSorter::SpliceAtStart(Chain& i, Chain& j) {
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

// Turns a chain from 4, 7, 9 into 9, 7, 4 and flips each stroke's direction with it. A closed
// chain keeps its first stroke and its last of 0.
void ReferenceSorter::ReverseChain(Chain& c) {
  // The strokes always form a ring through next and prev, so swapping the two links of
  // every stroke turns the whole chain round.
  std::int32_t s = c.first;
  do {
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

// Removes emptied slots and keeps the others in order. Parent numbers are chain positions, so this
// must be finished before FindParents.
void ReferenceSorter::Compact() {
  std::size_t out = 0;
  for (std::size_t k = 0; k < chains_.size(); ++k) {
    if (chains_[k].first == 0 && chains_[k].last == 0) continue;
    chains_[out++] = chains_[k];
  }
  chains_.resize(out);
}

// Extends chain i at one end, again and again, with the nearest open chain of its condition within
// the threshold, until none is left or the chain closes. Only later chains are searched, and the
// chain taken leaves an empty slot.
void ReferenceSorter::Join(std::size_t i, bool atEnd) {
  for (;;) {
    Chain& ci = chains_[i];
    const StepPoint p = atEnd ? ci.end : ci.start;
    const std::int32_t condition = ConditionOf(ci.flags);
    std::size_t winner = 0;
    bool winnerStart = false;
    // One above the largest accepted value means nothing found. Comparing with "less than" gives
    // ties to the lower chain number, and within one chain to its start.
    std::int64_t best = threshold_ + 1;
    for (std::size_t j = i + 1; j < chains_.size(); ++j) {
      const Chain& cj = chains_[j];
      if (!IsOpen(cj) || ConditionOf(cj.flags) != condition) continue;
      const std::int64_t ds = ManhattanDistance(p, cj.start) + 1;
      if (ds <= threshold_ && ds < best) {
        best = ds;
        winner = j;
        winnerStart = true;
      }
      const std::int64_t de = ManhattanDistance(p, cj.end) + 1;
      if (de <= threshold_ && de < best) {
        best = de;
        winner = j;
        winnerStart = false;
      }
    }
    if (best > threshold_) return;
    Chain& cw = chains_[winner];
    if (atEnd) {
      // The neighbour has to begin at the joint when appended and end there when prepended, so it
      // is turned round if it was met by the wrong end.
      if (!winnerStart) ReverseChain(cw);
      SpliceAtEnd(chains_[i], cw);
    } else {
      if (winnerStart) ReverseChain(cw);
      SpliceAtStart(chains_[i], cw);
    }
    // Round by this join: a ring from now on, before any other neighbour can be taken.
    Chain& joined = chains_[i];
    if (WithinThreshold(joined.start, joined.end)) {
      joined.last = 0;
      return;
    }
  }
}

// Extends each open chain first at its end, then at its start. Looking only at later chains covers
// all pairs, since earlier chains have already searched this one. Join may close the chain, hence
// the second check.
void ReferenceSorter::JoinStage() {
  const std::size_t n = chains_.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!IsOpen(chains_[i])) continue;
    Join(i, true);
    if (!IsOpen(chains_[i])) continue;
    Join(i, false);
  }
}

void ReferenceSorter::CloseNearlyClosed() {
  for (Chain& c : chains_) {
    if (!IsOpen(c) || !WithinThreshold(c.end, c.start)) continue;
    // One stroke whose whole box lies within the spacing goes nowhere: it stays open.
    if (c.first == c.last) {
      const StepBox& box = strokes_[static_cast<std::size_t>(c.first)].box;
      // With a spacing of 5, a box of 3 by 2 has extent 5 and stays open, while 3 by 3 has extent
      // 6 and may close. The chain distance stage uses the same spacing limit.
      const std::int64_t extent = ManhattanDistance(StepPoint{box.minX, box.minY}, StepPoint{box.maxX, box.maxY});
      if (extent <= spacing_) continue;
    }
    c.last = 0;
  }
}

// Replaces every chain's start and end points with the lower and upper corners of its box. From
// here on they no longer say where a chain begins, so all joining must be done; ranking reads the
// end points from the strokes instead.
void ReferenceSorter::TakeExtents() {
  overall_ = StepBox{};
  highestCondition_ = 0;
  for (Chain& c : chains_) {
    StepBox box;
    std::int32_t s = c.first;
    for (;;) {
      const Stroke& st = strokes_[static_cast<std::size_t>(s)];
      box.Include(st.box);
      // An open chain stops at its last stroke. A closed one has last 0, which matches no stroke,
      // and stops when the ring returns to the first.
      if (s == c.last || st.next == c.first) break;
      s = st.next;
    }
    c.start = StepPoint{box.minX, box.minY};
    c.end = StepPoint{box.maxX, box.maxY};
    overall_.Include(box);
    highestCondition_ = std::max(highestCondition_, ConditionOf(c.flags));
  }
}

// Gives each chain the tightest box of its condition that holds its own, judged by boxes alone and
// not by outlines. It must run before RankNearest, whose reversals swap the corners.
void ReferenceSorter::FindParents() {
  const auto boxOf = [](const Chain& c) {
    return StepBox{c.start.x, c.start.y, c.end.x, c.end.y};
  };
  for (std::size_t p = 0; p < chains_.size(); ++p) {
    const StepBox inner = boxOf(chains_[p]);
    const std::int32_t condition = ConditionOf(chains_[p].flags);
    std::size_t parent = chains_.size();
    for (std::size_t q = 0; q < chains_.size(); ++q) {
      if (q == p || ConditionOf(chains_[q].flags) != condition) continue;
      const StepBox outer = boxOf(chains_[q]);
      // Equal boxes do not hold each other; otherwise two chains would each be the other's parent
      // and the ranking could not leave the pair.
      if (!outer.Contains(inner) || outer == inner) continue;
      if (parent == chains_.size()) {
        parent = q;
        continue;
      }
      const StepBox current = boxOf(chains_[parent]);
      // For boxes 0 to 100, 10 to 50 and 20 to 30 on both axes, the innermost first takes the
      // largest and then changes to the middle one, which lies inside it.
      if (current.Contains(outer) && current != outer) parent = q;
    }
    // Stored as position + 1, so that 0 can mean no parent.
    const std::uint32_t number = parent == chains_.size() ? 0u : static_cast<std::uint32_t>(parent + 1);
    chains_[p].flags = (chains_[p].flags & ~0x7FFFFFu) | number;
  }
}

// Ends the feeding, joins the chains in up to two stages and ranks them. Returns the number of
// chains, or -1 without a Begin or on a second call, since the chains' ends have been overwritten
// by then.
int ReferenceSorter::Order(int priorityCode, int rotationCode) {
  if (!begun_ || ordered_) return -1;
  FinishStroke();
  ordered_ = true;
  Compact();
  if (spacing_ > 0) {
    // The + 1 matches the distance + 1 in Join: a spacing of 5 gives 6, which accepts a gap of 5
    // and rejects one of 6.
    threshold_ = static_cast<std::int64_t>(spacing_) + 1;
    // Nearly closed outlines are closed before joining, so a neighbour within the spacing cannot
    // be attached to them. The wider stage below joins first and closes afterwards.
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
  TakeExtents();
  if (priorityCode == kPriorityDistance || priorityCode == kPriorityFeed) {
    FindParents();
    switch (rotationCode) {
      case 1: reference_ = StepPoint{0, overall_.maxY}; break;
      case 2: reference_ = StepPoint{overall_.maxX, overall_.maxY}; break;
      case 3: reference_ = StepPoint{overall_.maxX, 0}; break;
      default: reference_ = StepPoint{0, 0}; break;
    }
    RankNearest(priorityCode, rotationCode);
  } else {
    RankStandard();
  }
  position_ = StepPoint{-999999, -999999};
  threshold_ = static_cast<std::int64_t>(spacing_) + 1;
  return static_cast<int>(chains_.size());
}

// The sort is stable, so chains of one condition keep the order in which they were filed and
// joined.
void ReferenceSorter::RankStandard() {
  std::stable_sort(chains_.begin(), chains_.end(), [](const Chain& a, const Chain& b) {
    return ConditionOf(a.flags) < ConditionOf(b.flags);
  });
}

// Repeatedly takes the chain whose entry is nearest to the reference point, condition by
// condition, and moves that point to where the chain is left. Inner chains go before their holder.
// Chains stay in their slots until the end, because parent numbers and `ranked` refer to those
// positions.
void ReferenceSorter::RankNearest(int priorityCode, int rotationCode) {
  const std::size_t n = chains_.size();
  std::vector<bool> ranked(n, false);
  std::vector<std::size_t> order;
  order.reserve(n);
  struct Entry {
    std::size_t chain = 0;
    std::int32_t stroke = 0;  // closed chains: the stroke entered
    bool atEnd = false;       // open chains: entered at the end
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    bool line = false;
    bool found = false;
  };
  const auto isLine = [this](std::int32_t s) {
    return Kind(strokes_[static_cast<std::size_t>(s)]) == kStrokeLine;
  };
  // Offers every entry of chain k to `best`. An open chain's entry counts as a line when the
  // stroke it starts with is a line: its first stroke, or its last when entered at the end.
  const auto offer = [&](std::size_t k, Entry& best) {
    const Chain& c = chains_[k];
    if (IsOpen(c)) {
      const std::int64_t ds = OrderDistance(priorityCode, rotationCode, reference_, StrokeStart(c.first));
      if (ds < best.distance) best = Entry{k, c.first, false, ds, isLine(c.first), true};
      const std::int64_t de = OrderDistance(priorityCode, rotationCode, reference_, StrokeEnd(c.last));
      if (de < best.distance) best = Entry{k, c.last, true, de, isLine(c.last), true};
      return;
    }
    std::int32_t s = c.first;
    do {
      const std::int64_t d = OrderDistance(priorityCode, rotationCode, reference_, StrokeStart(s));
      const bool line = isLine(s);
      // At equal distance an entry on a line replaces one that is not a line, so the order in
      // which the ring is walked matters only between equals.
      if (d < best.distance || (d == best.distance && line && !best.line)) {
        best = Entry{k, s, false, d, line, true};
      }
      s = strokes_[static_cast<std::size_t>(s)].next;
    } while (s != c.first);
  };
  const auto rank = [&](const Entry& e) {
    Chain& c = chains_[e.chain];
    if (IsOpen(c)) {
      if (e.atEnd) ReverseChain(c);
      reference_ = StrokeEnd(c.last);
    } else {
      // A closed chain can start at any stroke, so moving first is enough, and it is left at the
      // point where it was entered.
      c.first = e.stroke;
      reference_ = StrokeStart(e.stroke);
    }
    ranked[e.chain] = true;
    order.push_back(e.chain);
  };
  for (std::int32_t condition = 0; condition <= highestCondition_; ++condition) {
    std::int32_t filter = 0;  // a chain number + 1; 0 lets every chain qualify
    for (;;) {
      Entry best;
      for (std::size_t k = 0; k < n; ++k) {
        if (ranked[k] || ConditionOf(chains_[k].flags) != condition) continue;
        if (filter != 0 && Parent(chains_[k]) != filter) continue;
        offer(k, best);
      }
      if (best.found) {
        // Staying with the parent of the chosen chain finishes its siblings before anything else.
        // If A holds B and B holds C, finding A narrows the search to B and then to C; as each
        // level runs out its holder follows, giving C, B, A.
        filter = Parent(chains_[best.chain]);
        const auto number = static_cast<std::int32_t>(best.chain + 1);
        bool hasInner = false;
        for (std::size_t k = 0; k < n && !hasInner; ++k) {
          hasInner = !ranked[k] && Parent(chains_[k]) == number;
        }
        if (hasInner) {
          filter = number;  // the inner chains are cut before the one that holds them
          continue;
        }
        rank(best);
        continue;
      }
      if (filter == 0) break;
      const auto holder = static_cast<std::size_t>(filter - 1);
      if (ranked[holder]) {  // cannot happen: a holder is ranked only after its inner chains
        filter = Parent(chains_[holder]);
        continue;
      }
      // The holder's entry is chosen anew, because the reference point has moved while its inner
      // chains were ranked.
      Entry own;
      offer(holder, own);
      rank(own);
      filter = Parent(chains_[holder]);
    }
  }
  // The copied chains keep parent numbers that refer to the old positions, so these must not be
  // used after this.
  std::vector<Chain> rearranged;
  rearranged.reserve(order.size());
  for (std::size_t k : order) rearranged.push_back(chains_[k]);
  chains_ = std::move(rearranged);
}

// Prepares the walk that NextItem continues and returns its number of strokes. Clearing walkLeft_
// first means that after a refused index NextItem yields nothing.
int ReferenceSorter::BeginChain(int k) {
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

// Steps through the chain by the count from BeginChain, since the ring of links itself has no end.
bool ReferenceSorter::NextItem(EngineItem& item) {
  if (walkLeft_ <= 0) return false;
  const std::int32_t s = walkStroke_;
  const Stroke& st = strokes_[static_cast<std::size_t>(s)];
  item.objectIndex = records_[static_cast<std::size_t>(st.record)].objectIndex;
  item.reversed = Reversed(st) ? 1 : 0;
  // Only gaps within the spacing count as joined. With a spacing of 5 and a chain distance of 20,
  // strokes 12 apart can share a chain, yet the second is reported as not joined.
  item.joined = !walkFirst_ && ManhattanDistance(StrokeStart(s), walkEnd_) <= spacing_ ? 1 : 0;
  walkEnd_ = StrokeEnd(s);
  walkFirst_ = false;
  walkStroke_ = st.next;
  --walkLeft_;
  return true;
}

}  // namespace morvik::reference
