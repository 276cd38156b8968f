// The straightforward cut-order engine: every chain compared with every other. It is the
// oracle the indexed CutSorter is tested against, and it is too slow for big drawings. Only
// the stroke intake is shared with CutSorter; chains here are plain lists of strokes, joined,
// nested and ranked by exhaustive scans written for this engine alone.
#pragma once

#include <cstdint>
#include <vector>

#include "sort/sort_engine.h"
#include "sort/sort_geometry.h"
#include "sort/stroke_intake.h"

namespace morvik::reference {

class ReferenceSorter final : public SortEngine, private StrokeIntake::Sink {
 public:
  ReferenceSorter() : intake_(*this) {}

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

 private:
  // One stroke of a chain, in the direction it is cut.
  struct Piece {
    std::int32_t stroke = 0;
    bool reversed = false;
  };
  struct Chain {
    std::vector<Piece> pieces;  // in cutting order; a closed chain's last leads to its first
    std::int32_t condition = 0;
    bool closed = false;
    bool merged = false;       // taken into an earlier chain; gone at the next tidy
    std::int32_t parent = -1;  // the chain whose box holds this one, -1 none
    StepBox box;
  };

  StepPoint Start(const Piece& p) const {
    return p.reversed ? intake_.FedEnd(p.stroke) : intake_.FedStart(p.stroke);
  }
  StepPoint End(const Piece& p) const {
    return p.reversed ? intake_.FedStart(p.stroke) : intake_.FedEnd(p.stroke);
  }
  StepPoint Start(const Chain& c) const { return Start(c.pieces.front()); }
  StepPoint End(const Chain& c) const { return End(c.pieces.back()); }
  bool Near(StepPoint a, StepPoint b, std::int64_t limit) const {
    return ManhattanDistance(a, b) <= limit;
  }
  bool Live(const Chain& c) const { return !c.merged; }
  bool Open(const Chain& c) const { return !c.merged && !c.closed; }

  void FileStroke(std::int32_t stroke) override;
  static void TurnRound(Chain& c);
  // Moves the pieces of `from` onto the end (or the start) of `to`; `from` is merged away.
  static void Append(Chain& to, Chain& from);
  static void Prepend(Chain& to, Chain& from);
  // Takes into chain i, at its end or start, the nearest later open chain of its condition
  // within `limit`, again and again until none is left or the chain has closed.
  void Grow(std::size_t i, bool atEnd, std::int64_t limit);
  void JoinAll(std::int64_t limit);
  void CloseRings(std::int64_t limit);
  void Tidy();
  void MeasureBoxes();
  void FindHolders();
  void RankNearest(SortPriority priority, int rotationCode);

  StrokeIntake intake_;
  std::vector<Chain> chains_;
  std::int32_t spacing_ = 0;
  std::int32_t chainDistance_ = 0;
  StepBox overall_;
  std::int32_t highestCondition_ = 0;
  bool begun_ = false;
  bool ordered_ = false;

  // The walk of BeginChain / NextItem.
  const Chain* walkChain_ = nullptr;
  std::size_t walkNext_ = 0;
  StepPoint walkEnd_;
};

}  // namespace morvik::reference
