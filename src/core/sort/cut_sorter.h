// The cut-order engine used by the sort: the results of the straightforward engine, chain for
// chain and tie for tie, with every all-pairs search replaced by an index (a hash table of
// chain ends while feeding, a grid per joining stage, a box tree for nesting, point trees for
// the ranking), so that big drawings sort in near-linear time.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sort/entry_tree.h"
#include "sort/flat_table.h"
#include "sort/sort_engine.h"
#include "sort/sort_geometry.h"
#include "sort/stroke_intake.h"

namespace morvik {

class CutSorter final : public SortEngine, private StrokeIntake::Sink {
 public:
  CutSorter() : intake_(*this) {}

  void Begin(std::int32_t objectCount, std::int32_t spacing, std::int32_t chainDistance) override;
  std::int32_t AddRecord(ObjectRecord record) override;
  EngineResult MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) override;
  EngineResult LineTo(std::int32_t condition, StepPoint p, std::int32_t record) override;
  EngineResult Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                      std::int32_t record) override;
  EngineResult Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                   std::int32_t startAngle, std::int32_t endAngle, std::int32_t record) override;
  EngineResult Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                      std::int32_t record) override;
  EngineResult Ellipse(std::int32_t condition, StepPoint centre, std::int32_t majorHalfAxis,
                       std::int32_t minorHalfAxis, std::int32_t startAngle, std::int32_t endAngle,
                       std::int32_t rotation, std::int32_t record) override;
  int Order(SortPriority priority, int rotationCode) override;
  int BeginChain(int k) override;
  bool NextItem(EngineItem& item) override;
  // Ends the run: frees its stores, ticking the pump on the way (a million object records
  // take a while to give back). Begin starts a new run.
  void Release();

 private:
  using Stroke = StrokeIntake::Stroke;
  // Chain flag word: bits 0..22 while feeding and joining the number of strokes (stopping at
  // the top), afterwards the parent chain number + 1 (0 none); 23..30 condition; 31 flipped.
  // last == 0: closed (a ring); first == last == 0: merged away, dropped at compaction.
  // Until the extents are taken, start and end are the chain's end points; afterwards they
  // are the corners of its box. The strokes of a chain are linked through next and prev, cut
  // in the order of next; in a flipped chain in the order of prev, each stroke the other way
  // round from what its reversed bit says. first and last are in cutting order. An open
  // chain's links beyond its two end strokes are left as they were (a splice need not touch
  // the far end of either chain); a closed chain's strokes form a ring.
  struct Chain {
    StepPoint start;
    StepPoint end;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint32_t flags = 0;
    std::int32_t id = 0;  // creation number: the ends index of feeding refers to it
  };
  struct Ranking;

  static std::int32_t ConditionOf(std::uint32_t flags) { return StrokeIntake::ConditionOf(flags); }
  static bool IsOpen(const Chain& c) { return c.last != 0; }
  static std::int32_t Parent(const Chain& c) {
    return static_cast<std::int32_t>(c.flags & kLowBits);
  }
  static constexpr std::uint32_t kLowBits = 0x7FFFFFu;
  static constexpr std::uint32_t kFlippedBit = 0x80000000u;
  static bool Flipped(const Chain& c) { return (c.flags & kFlippedBit) != 0; }
  static std::uint32_t StrokeCount(const Chain& c) { return c.flags & kLowBits; }
  // The stroke cut after s in chain c.
  std::int32_t NextIn(const Chain& c, std::int32_t s) const {
    return Flipped(c) ? StrokeAt(s).prev : StrokeAt(s).next;
  }
  // Whether stroke s of chain c is cut against the direction it was fed in.
  bool CutReversed(const Chain& c, std::int32_t s) const {
    return StrokeIntake::Reversed(StrokeAt(s)) != Flipped(c);
  }
  StepPoint CutStart(const Chain& c, std::int32_t s) const {
    return CutReversed(c, s) ? intake_.FedEnd(s) : intake_.FedStart(s);
  }
  StepPoint CutEnd(const Chain& c, std::int32_t s) const {
    return CutReversed(c, s) ? intake_.FedStart(s) : intake_.FedEnd(s);
  }

  Stroke& StrokeAt(std::int32_t s) { return intake_.StrokeAt(s); }
  const Stroke& StrokeAt(std::int32_t s) const { return intake_.StrokeAt(s); }
  StepPoint StrokeStart(std::int32_t s) const { return intake_.StrokeStart(s); }
  StepPoint StrokeEnd(std::int32_t s) const { return intake_.StrokeEnd(s); }
  bool IsLine(std::int32_t s) const { return StrokeIntake::Kind(StrokeAt(s)) == kStrokeLine; }
  bool WithinThreshold(StepPoint a, StepPoint b) const {
    return ManhattanDistance(a, b) + 1 <= threshold_;
  }

  // A complete stroke from the intake. It is filed a few strokes later, in the order they
  // come, once the slots of the end table its ends lead to have been asked for in the cache.
  void FileStroke(std::int32_t stroke) override;
  // Files the strokes still waiting.
  void FileWaiting();
  // A ring of its own, or joined to the first open chain with an end on one of its ends, or
  // a new open chain.
  void FileNow(std::int32_t stroke);
  void NewChain(std::int32_t stroke, std::int32_t condition, bool closed);
  void Compact();
  // Turns the chain round: only its ends and its flipped bit change.
  static void ReverseChain(Chain& c);
  // Turns the links and reversed bits of every stroke round and the flipped bit with them:
  // the chain is cut as before.
  void Reorient(Chain& c);
  // Splices chain j's strokes after chain i's end or before its start. The two chains'
  // flipped bits are made equal first, by reorienting the one with fewer strokes.
  void SpliceAtEnd(Chain& i, Chain& j);
  void MatchFrames(Chain& i, Chain& j);
  // Adds j's strokes to i's count and marks j merged away.
  static void TakeStrokes(Chain& i, Chain& j);
  void SpliceAtStart(Chain& i, Chain& j);
  // Ends of open chains while feeding, keyed by point and condition; kind 0 start, 1 end.
  struct EndKey {
    std::int32_t x, y, condition;
    friend bool operator==(const EndKey&, const EndKey&) = default;
  };
  struct EndKeyHash {
    std::size_t operator()(const EndKey& k) const;
  };
  // A chain's creation number (in the same order as its position) and the kind of the end,
  // in one word: the table holds an entry for every open end while feeding.
  struct EndRef {
    EndRef(std::int32_t chain, std::int32_t kind) : code(chain * 2 + kind) {}
    EndRef() = default;
    std::int32_t Chain() const { return code >> 1; }
    std::int32_t Kind() const { return code & 1; }
    std::int32_t code = 0;
    friend bool operator==(const EndRef&, const EndRef&) = default;
  };
  void AddEnd(std::size_t chain, bool atEnd);
  void RemoveEnd(std::size_t chain, bool atEnd);
  // Joining with identical points while feeding (threshold 1).
  void JoinExact(std::size_t i, bool atEnd);
  // One joining stage at the present threshold over all chains.
  void JoinStage();
  // Splices chain w into chain i at i's end or start, turning w round as the end it joins
  // by (kind 0 its start, 1 its end) requires.
  void Absorb(std::size_t i, bool atEnd, std::size_t w, std::int32_t kind);
  // Closes a chain whose end a join has brought within reach of its start; true when it did.
  bool CloseIfJoinedRound(Chain& c);
  // Links the chain's last stroke to its first and marks it closed.
  void CloseRing(Chain& c);
  // More than one stroke, or one whose box is wider than the spacing (|dx| + |dy|).
  bool GoesSomewhere(const Chain& c) const;
  void CloseNearlyClosed();
  void TakeExtents();
  void FindParents();
  void RankStandard();
  void RankNearest(SortPriority priority, int rotationCode);
  // The entries of chain k, in the order the scan offers them (see EntryTree).
  void EntriesOf(std::size_t k, std::vector<EntryTree::Entry>& out);
  // The trees of the entries by condition and by holding chain.
  void BuildRankTrees(Ranking& ranking);
  // Ranks chain k next, entered at e.
  void RankChain(Ranking& ranking, std::size_t k, const EntryTree::Entry& e);
  // A holder whose inner chains are all cut: its own entry by the scan's rules.
  EntryTree::Entry OwnEntry(Ranking& ranking, std::size_t k);
  // Ranks the chains of one condition, inner chains before the chains that hold them.
  void RankCondition(Ranking& ranking, std::int32_t condition);
  // Puts the chains in ranked order and frees the trees.
  void FinishRanking(Ranking& ranking);

  StrokeIntake intake_;
  FlatTable<EndKey, EndRef, EndKeyHash> ends_;
  // While feeding: the present position of every chain by creation number. Compaction keeps
  // the order, so creation numbers compare as positions do, and only this table changes.
  std::vector<std::int32_t> positionOf_;
  static constexpr std::size_t kStrokesWaiting = 8;
  std::int32_t waiting_[kStrokesWaiting] = {};
  std::size_t waitingFirst_ = 0;
  std::size_t waitingCount_ = 0;
  std::vector<Chain> chains_;
  std::size_t chainCapacity_ = 0;
  std::int32_t spacing_ = 0;
  std::int32_t chainDistance_ = 0;
  std::int64_t threshold_ = 1;  // distance limit + 1; 1 = only identical points
  StepBox overall_;
  std::int32_t highestCondition_ = 0;
  StepPoint reference_;
  bool begun_ = false;
  bool ordered_ = false;

  // The walk of BeginChain / NextItem.
  bool walkFlipped_ = false;
  std::int32_t walkStroke_ = 0;
  int walkLeft_ = 0;
  bool walkFirst_ = true;
  StepPoint walkEnd_;
};

}  // namespace morvik
