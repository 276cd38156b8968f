// The cut-order engine used by the sort: the results of the straightforward engine, chain for
// chain and tie for tie, with every all-pairs search replaced by an index (a hash table of
// chain ends while feeding, a grid per joining stage, a box tree for nesting, point trees for
// the ranking), so that big drawings sort in near-linear time.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sort/flat_table.h"
#include "sort/point_store.h"
#include "sort/sort_engine.h"
#include "sort/sort_geometry.h"

namespace morvik {

class CutSorter final : public SortEngine {
 public:
  void Begin(std::int32_t objectCount, std::int32_t spacing,
             std::int32_t chainDistance) override;
  std::int32_t AddRecord(ObjectRecord record) override;
  int MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) override;
  int LineTo(std::int32_t condition, StepPoint p, std::int32_t record) override;
  int Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
             std::int32_t record) override;
  int Arc(std::int32_t condition, StepPoint centre, std::int32_t radius, std::int32_t startAngle,
          std::int32_t endAngle, std::int32_t record) override;
  int Spline(std::int32_t condition, const std::vector<StepPoint>& points,
             std::int32_t record) override;
  int Ellipse(std::int32_t condition, StepPoint centre, std::int32_t majorHalfAxis,
              std::int32_t minorHalfAxis, std::int32_t startAngle, std::int32_t endAngle,
              std::int32_t rotation, std::int32_t record) override;
  int Order(int priorityCode, int rotationCode) override;
  int BeginChain(int k) override;
  bool NextItem(EngineItem& item) override;
  // Ends the run: frees its stores, ticking the pump on the way (a million object records
  // take a while to give back). Begin starts a new run.
  void Release();

 private:
  // Stroke flag word: bits 0..18 point count, 19..22 kind, 23..30 condition, 31 reversed.
  struct Stroke {
    std::uint32_t firstPoint = 0;
    std::int32_t next = 0;  // stroke numbers from 1; a stroke alone links to itself
    std::int32_t prev = 0;
    std::uint32_t flags = 0;
    std::int32_t record = -1;
    StepBox box;  // the geometry as cut
  };
  // Chain flag word: bits 0..22 parent chain number + 1 (0 none), 23..30 condition.
  // last == 0: closed (a ring); first == last == 0: merged away, dropped at compaction.
  // Until the extents are taken, start and end are the chain's end points; afterwards they
  // are the corners of its box.
  struct Chain {
    StepPoint start;
    StepPoint end;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t scratch = 0;
    std::uint32_t flags = 0;
    std::int32_t id = 0;  // creation number: the ends index of feeding refers to it
  };

  static std::uint32_t Count(const Stroke& s) { return s.flags & 0x7FFFFu; }
  static std::uint32_t Kind(const Stroke& s) { return (s.flags >> 19) & 0xFu; }
  static std::int32_t ConditionOf(std::uint32_t flags) {
    return static_cast<std::int32_t>((flags >> 23) & 0xFFu);
  }
  static bool Reversed(const Stroke& s) { return (s.flags & 0x80000000u) != 0; }
  static bool IsOpen(const Chain& c) { return c.last != 0; }
  static std::int32_t Parent(const Chain& c) { return static_cast<std::int32_t>(c.flags & 0x7FFFFFu); }

  StepPoint PointAt(const Stroke& s, std::uint32_t i) const { return points_[s.firstPoint + i]; }
  // The first and last point in the direction the stroke is cut.
  StepPoint StrokeStart(std::int32_t s) const;
  StepPoint StrokeEnd(std::int32_t s) const;
  bool WithinThreshold(StepPoint a, StepPoint b) const {
    return ManhattanDistance(a, b) + 1 <= threshold_;
  }

  // Drops an unfinished stroke of `record` that did not fit, with its points.
  void DropCurrentStroke();
  // Starts the current stroke at the next free point (room reserved before); its number.
  std::int32_t NewStroke(StrokeKind kind, std::int32_t condition, std::int32_t record);
  void FinishStroke();
  void NewChain(std::int32_t stroke, std::int32_t condition, bool closed);
  void Compact();
  void ReverseChain(Chain& c);
  // Splices chain j's strokes after chain i's end or before its start.
  void SpliceAtEnd(Chain& i, Chain& j);
  void SpliceAtStart(Chain& i, Chain& j);
  // Ends of open chains while feeding, keyed by point and condition; kind 0 start, 1 end.
  struct EndKey {
    std::int32_t x, y, condition;
    friend bool operator==(const EndKey&, const EndKey&) = default;
  };
  struct EndKeyHash {
    std::size_t operator()(const EndKey& k) const;
  };
  struct EndRef {
    std::int32_t chain;  // the chain's creation number, in the same order as its position
    std::int32_t kind;
    friend bool operator==(const EndRef&, const EndRef&) = default;
  };
  void AddEnd(std::size_t chain, bool atEnd);
  void RemoveEnd(std::size_t chain, bool atEnd);
  // Joining with identical points while feeding (threshold 1).
  void JoinExact(std::size_t i, bool atEnd);
  // One joining stage at the present threshold over all chains.
  void JoinStage();
  // Closes a chain whose end a join has brought within reach of its start; true when it did.
  bool CloseIfJoinedRound(Chain& c) const;
  // More than one stroke, or one whose box is wider than the spacing (|dx| + |dy|).
  bool GoesSomewhere(const Chain& c) const;
  void CloseNearlyClosed();
  void TakeExtents();
  void FindParents();
  void RankStandard();
  void RankNearest(int priorityCode, int rotationCode);

  FlatTable<EndKey, EndRef, EndKeyHash> ends_;
  // While feeding: the present position of every chain by creation number. Compaction keeps
  // the order, so creation numbers compare as positions do, and only this table changes.
  std::vector<std::int32_t> positionOf_;
  PointStore points_;
  std::vector<Stroke> strokes_;  // [0] unused: stroke numbers start at 1
  std::vector<Chain> chains_;
  std::vector<ObjectRecord> records_;
  std::size_t chainCapacity_ = 0;
  std::int32_t spacing_ = 0;
  std::int32_t chainDistance_ = 0;
  std::int64_t threshold_ = 1;  // distance limit + 1; 1 = only identical points
  char pen_ = 'U';              // U up, D drawing, A after an arc, S spline, E ellipse
  std::int32_t condition_ = -1;
  std::int32_t record_ = -1;
  StepPoint pending_;
  StepPoint position_;
  std::int32_t current_ = 0;  // the stroke being built, 0 none
  StepBox overall_;
  std::int32_t highestCondition_ = 0;
  StepPoint reference_;
  bool begun_ = false;
  bool ordered_ = false;

  // The walk of BeginChain / NextItem.
  std::int32_t walkStroke_ = 0;
  int walkLeft_ = 0;
  bool walkFirst_ = true;
  StepPoint walkEnd_;
};

}  // namespace morvik
