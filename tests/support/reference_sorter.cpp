// The straightforward cut-order engine, kept as the oracle of the indexed one.
#include "reference_sorter.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace morvik::reference {

void ReferenceSorter::Begin(std::int32_t objectCount, std::int32_t spacing,
                            std::int32_t chainDistance) {
  intake_.Begin(objectCount);
  chains_.clear();
  spacing_ = std::max(spacing, 0);
  chainDistance_ = std::max(chainDistance, 0);
  overall_ = StepBox{};
  highestCondition_ = 0;
  begun_ = true;
  ordered_ = false;
  walkChain_ = nullptr;
}

std::int32_t ReferenceSorter::AddRecord(ObjectRecord record) {
  return intake_.AddRecord(std::move(record));
}

EngineResult ReferenceSorter::MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  return intake_.MoveTo(condition, p, record);
}

EngineResult ReferenceSorter::LineTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  return intake_.LineTo(condition, p, record);
}

EngineResult ReferenceSorter::Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                                     std::int32_t record) {
  return intake_.Circle(condition, centre, radius, record);
}

EngineResult ReferenceSorter::Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                                  std::int32_t startAngle, std::int32_t endAngle,
                                  std::int32_t record) {
  return intake_.Arc(condition, centre, radius, startAngle, endAngle, record);
}

EngineResult ReferenceSorter::Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                                     std::int32_t record) {
  return intake_.Spline(condition, points, record);
}

EngineResult ReferenceSorter::Ellipse(std::int32_t condition, StepPoint centre,
                                      std::int32_t majorHalfAxis, std::int32_t minorHalfAxis,
                                      std::int32_t startAngle, std::int32_t endAngle,
                                      std::int32_t rotation, std::int32_t record) {
  return intake_.Ellipse(condition, centre, majorHalfAxis, minorHalfAxis, startAngle, endAngle,
                         rotation, record);
}

void ReferenceSorter::TurnRound(Chain& c) {
  std::reverse(c.pieces.begin(), c.pieces.end());
  for (Piece& p : c.pieces) p.reversed = !p.reversed;
}

void ReferenceSorter::Append(Chain& to, Chain& from) {
  to.pieces.insert(to.pieces.end(), from.pieces.begin(), from.pieces.end());
  from.pieces.clear();
  from.merged = true;
}

void ReferenceSorter::Prepend(Chain& to, Chain& from) {
  to.pieces.insert(to.pieces.begin(), from.pieces.begin(), from.pieces.end());
  from.pieces.clear();
  from.merged = true;
}

void ReferenceSorter::FileStroke(std::int32_t stroke) {
  const std::int32_t condition = StrokeIntake::ConditionOf(intake_.StrokeAt(stroke).flags);
  const StepPoint a = intake_.FedStart(stroke);
  const StepPoint b = intake_.FedEnd(stroke);
  Chain single;
  single.condition = condition;
  single.pieces.push_back(Piece{stroke, false});
  if (a == b) {
    single.closed = true;
    chains_.push_back(std::move(single));
    return;
  }
  // The first open chain, in the order the chains were made, that has an end on an end of
  // the stroke takes it: at its end before its start, the stroke's start before its end.
  for (std::size_t k = 0; k < chains_.size(); ++k) {
    Chain& c = chains_[k];
    if (!Open(c) || c.condition != condition) continue;
    bool atEnd = true;
    if (End(c) == a) {
    } else if (End(c) == b) {
      TurnRound(single);
    } else if (Start(c) == b) {
      atEnd = false;
    } else if (Start(c) == a) {
      TurnRound(single);
      atEnd = false;
    } else {
      continue;
    }
    if (atEnd) {
      Append(c, single);
    } else {
      Prepend(c, single);
    }
    if (Start(c) == End(c)) {
      c.closed = true;
    } else {
      Grow(k, atEnd, 0);
    }
    return;
  }
  chains_.push_back(std::move(single));
}

void ReferenceSorter::Grow(std::size_t i, bool atEnd, std::int64_t limit) {
  for (;;) {
    const StepPoint p = atEnd ? End(chains_[i]) : Start(chains_[i]);
    std::size_t winner = chains_.size();
    bool byStart = false;
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t j = i + 1; j < chains_.size(); ++j) {
      const Chain& c = chains_[j];
      if (!Open(c) || c.condition != chains_[i].condition) continue;
      const std::int64_t toStart = ManhattanDistance(p, Start(c));
      if (toStart <= limit && toStart < nearest) {
        nearest = toStart;
        winner = j;
        byStart = true;
      }
      const std::int64_t toEnd = ManhattanDistance(p, End(c));
      if (toEnd <= limit && toEnd < nearest) {
        nearest = toEnd;
        winner = j;
        byStart = false;
      }
    }
    if (winner == chains_.size()) return;
    Chain& taken = chains_[winner];
    // The taken chain must meet this one with the end it was found by.
    if (atEnd != byStart) TurnRound(taken);
    if (atEnd) {
      Append(chains_[i], taken);
    } else {
      Prepend(chains_[i], taken);
    }
    Chain& grown = chains_[i];
    if (Near(Start(grown), End(grown), limit)) {
      grown.closed = true;  // round by this join: no further neighbour may be taken
      return;
    }
  }
}

void ReferenceSorter::JoinAll(std::int64_t limit) {
  const std::size_t n = chains_.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (Open(chains_[i])) Grow(i, true, limit);
    if (Open(chains_[i])) Grow(i, false, limit);
  }
}

void ReferenceSorter::CloseRings(std::int64_t limit) {
  for (Chain& c : chains_) {
    if (!Open(c) || !Near(Start(c), End(c), limit)) continue;
    // A lone stroke that never leaves the spacing is a short stub, not a ring.
    if (c.pieces.size() == 1) {
      const StepBox& box = intake_.StrokeAt(c.pieces.front().stroke).box;
      const std::int64_t width = static_cast<std::int64_t>(box.maxX) - box.minX;
      const std::int64_t height = static_cast<std::int64_t>(box.maxY) - box.minY;
      if (width + height <= spacing_) continue;
    }
    c.closed = true;
  }
}

void ReferenceSorter::Tidy() {
  std::erase_if(chains_, [](const Chain& c) { return c.merged; });
}

void ReferenceSorter::MeasureBoxes() {
  overall_ = StepBox{};
  highestCondition_ = 0;
  for (Chain& c : chains_) {
    c.box = StepBox{};
    for (const Piece& p : c.pieces) c.box.Include(intake_.StrokeAt(p.stroke).box);
    overall_.Include(c.box);
    highestCondition_ = std::max(highestCondition_, c.condition);
  }
}

void ReferenceSorter::FindHolders() {
  // A chain's holder is the smallest other box of its condition that holds its box and is
  // not the same box; of two equally small ones the first.
  for (Chain& inner : chains_) {
    inner.parent = -1;
    for (std::size_t q = 0; q < chains_.size(); ++q) {
      const Chain& outer = chains_[q];
      if (&outer == &inner || outer.condition != inner.condition) continue;
      if (!outer.box.Contains(inner.box) || outer.box == inner.box) continue;
      const bool smaller =
          inner.parent < 0 ||
          (chains_[static_cast<std::size_t>(inner.parent)].box.Contains(outer.box) &&
           chains_[static_cast<std::size_t>(inner.parent)].box != outer.box);
      if (smaller) inner.parent = static_cast<std::int32_t>(q);
    }
  }
}

int ReferenceSorter::Order(SortPriority priority, int rotationCode) {
  if (!begun_ || ordered_) return -1;
  intake_.Flush();
  ordered_ = true;
  Tidy();
  if (spacing_ > 0) {
    CloseRings(spacing_);
    JoinAll(spacing_);
    Tidy();
  }
  if (chainDistance_ > spacing_) {
    JoinAll(chainDistance_);
    CloseRings(chainDistance_);
    Tidy();
  }
  MeasureBoxes();
  if (priority == SortPriority::Standard) {
    std::stable_sort(chains_.begin(), chains_.end(),
                     [](const Chain& a, const Chain& b) { return a.condition < b.condition; });
  } else {
    FindHolders();
    RankNearest(priority, rotationCode);
  }
  intake_.ForgetPosition();
  return static_cast<int>(chains_.size());
}

void ReferenceSorter::RankNearest(SortPriority priority, int rotationCode) {
  // The walk starts at the corner of the drawing the rotation puts at the plotter's origin.
  StepPoint from{0, 0};
  if (rotationCode == 1) from = StepPoint{0, overall_.maxY};
  if (rotationCode == 2) from = StepPoint{overall_.maxX, overall_.maxY};
  if (rotationCode == 3) from = StepPoint{overall_.maxX, 0};
  struct Entry {
    std::size_t chain = 0;
    std::size_t piece = 0;  // closed chains: the piece entered
    bool atEnd = false;     // open chains: entered at the end
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    bool line = false;
    bool found = false;
  };
  const auto isLine = [this](const Piece& p) {
    return StrokeIntake::Kind(intake_.StrokeAt(p.stroke)) == kStrokeLine;
  };
  // Offers every entry of chain k. An open chain is entered at either end, and the entry
  // counts as a line when the piece it starts with is one; a closed chain at the start of
  // any piece, a line winning a tie against an entry that is none.
  const auto offer = [&](std::size_t k, Entry& best) {
    const Chain& c = chains_[k];
    if (!c.closed) {
      const std::int64_t atStart = OrderDistance(priority, rotationCode, from, Start(c));
      if (atStart < best.distance)
        best = Entry{k, 0, false, atStart, isLine(c.pieces.front()), true};
      const std::int64_t atEnd = OrderDistance(priority, rotationCode, from, End(c));
      if (atEnd < best.distance) best = Entry{k, 0, true, atEnd, isLine(c.pieces.back()), true};
      return;
    }
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const std::int64_t d = OrderDistance(priority, rotationCode, from, Start(c.pieces[i]));
      const bool line = isLine(c.pieces[i]);
      if (d < best.distance || (d == best.distance && line && !best.line)) {
        best = Entry{k, i, false, d, line, true};
      }
    }
  };
  std::vector<bool> done(chains_.size(), false);
  std::vector<Chain> ranked;
  ranked.reserve(chains_.size());
  const auto take = [&](const Entry& e) {
    Chain& c = chains_[e.chain];
    if (!c.closed) {
      if (e.atEnd) TurnRound(c);
      from = End(c);
    } else {
      std::rotate(c.pieces.begin(), c.pieces.begin() + static_cast<std::ptrdiff_t>(e.piece),
                  c.pieces.end());
      from = Start(c);
    }
    done[e.chain] = true;
    ranked.push_back(c);
  };
  const auto holdsUncut = [&](std::size_t holder) {
    for (std::size_t k = 0; k < chains_.size(); ++k) {
      if (!done[k] && chains_[k].parent == static_cast<std::int32_t>(holder)) return true;
    }
    return false;
  };
  for (std::int32_t condition = 0; condition <= highestCondition_; ++condition) {
    // Among the chains of `within` (a holder; -1 for all of the condition) the nearest entry
    // wins; a chain that still holds uncut chains is gone into first, and a holder is cut
    // once nothing it holds is left.
    std::int32_t within = -1;
    for (;;) {
      Entry best;
      for (std::size_t k = 0; k < chains_.size(); ++k) {
        if (done[k] || chains_[k].condition != condition) continue;
        if (within >= 0 && chains_[k].parent != within) continue;
        offer(k, best);
      }
      if (best.found) {
        if (holdsUncut(best.chain)) {
          within = static_cast<std::int32_t>(best.chain);
          continue;
        }
        within = chains_[best.chain].parent;
        take(best);
        continue;
      }
      if (within < 0) break;
      const auto holder = static_cast<std::size_t>(within);
      within = chains_[holder].parent;
      if (done[holder]) continue;
      Entry own;
      offer(holder, own);
      take(own);
    }
  }
  chains_ = std::move(ranked);
}

int ReferenceSorter::BeginChain(int k) {
  walkChain_ = nullptr;
  if (!ordered_ || k < 0 || static_cast<std::size_t>(k) >= chains_.size()) return -1;
  walkChain_ = &chains_[static_cast<std::size_t>(k)];
  walkNext_ = 0;
  return static_cast<int>(walkChain_->pieces.size());
}

bool ReferenceSorter::NextItem(EngineItem& item) {
  if (walkChain_ == nullptr || walkNext_ >= walkChain_->pieces.size()) return false;
  const Piece& p = walkChain_->pieces[walkNext_];
  item.objectIndex = intake_.ObjectIndexOf(p.stroke);
  item.reversed = p.reversed ? 1 : 0;
  item.joined = walkNext_ > 0 && ManhattanDistance(Start(p), walkEnd_) <= spacing_ ? 1 : 0;
  walkEnd_ = End(p);
  ++walkNext_;
  return true;
}

}  // namespace morvik::reference
