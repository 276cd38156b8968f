// The cut-order engine's interface: objects go in as primitives in plotter steps, chains come
// out in cutting order. The reference sorter and the indexed CutSorter both implement it.
#pragma once

#include <cstdint>
#include <vector>

#include "sort/sort_pump.h"

namespace morvik {

// A point in whole plotter steps.
struct StepPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const StepPoint&, const StepPoint&) = default;
};

// The primitive kinds as the stroke flag words hold them (bits 19..22).
enum StrokeKind : std::uint32_t {
  kStrokeLine = 1,
  kStrokeCircle = 2,
  kStrokeArc = 3,
  kStrokeSpline = 5,
  kStrokeEllipse = 6,
};

// What the engine keeps of one object fed: the object's index in the document's list, its
// kind (the object kind, 0..5), its condition and its coordinates in steps as fed.
struct ObjectRecord {
  std::int32_t objectIndex = 0;
  std::int32_t kind = 0;
  std::int32_t condition = 0;
  std::vector<std::int32_t> coordinates;
};

// One stroke of an emitted chain.
struct EngineItem {
  std::int32_t objectIndex = 0;
  std::int32_t reversed = 0;
  std::int32_t joined = 0;
};

// Results of the primitives.
enum class EngineResult : std::int8_t {
  Ok = 0,
  NoPage = -3,  // no point page could be added; nothing was stored
};

// How Order ranks the chains: by condition only in the order formed (standard), or nearest
// first from the end of the chain cut before, plainly (distance) or with travel along the
// feed axis weighted (feed direction).
enum class SortPriority : std::uint8_t { Standard = 0, Distance = 1, Feed = 2 };

// Conditions outside 0..255 do not fit the flag words; the engines file them under 255.
inline constexpr std::int32_t kHighestCondition = 255;

class SortEngine {
 public:
  virtual ~SortEngine() = default;

  // Ticked from every long loop of the run; nullptr (the default) for none. Not owned.
  void SetPump(SortPump* pump) { pump_ = pump; }

  // Starts a run: spacing and chain distance in steps (negative counts as 0).
  virtual void Begin(std::int32_t objectCount, std::int32_t spacing,
                     std::int32_t chainDistance) = 0;
  // Keeps the record of the object whose primitives follow; returns its record number.
  virtual std::int32_t AddRecord(ObjectRecord record) = 0;

  // The primitives, each for one record. Angles in thousandths of a degree. Each returns Ok,
  // or NoPage when the points did not fit; the caller then feeds nothing more of that object
  // and the engine forgets what it stored of it.
  virtual EngineResult MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) = 0;
  virtual EngineResult LineTo(std::int32_t condition, StepPoint p, std::int32_t record) = 0;
  virtual EngineResult Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                              std::int32_t record) = 0;
  virtual EngineResult Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                           std::int32_t startAngle, std::int32_t endAngle, std::int32_t record) = 0;
  virtual EngineResult Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                              std::int32_t record) = 0;
  virtual EngineResult Ellipse(std::int32_t condition, StepPoint centre, std::int32_t majorHalfAxis,
                               std::int32_t minorHalfAxis, std::int32_t startAngle,
                               std::int32_t endAngle, std::int32_t rotation,
                               std::int32_t record) = 0;

  // Forms and orders the chains; returns their number, or -1 when the run failed.
  virtual int Order(SortPriority priority, int rotationCode) = 0;
  // Prepares to walk chain k (from 0); returns its stroke count, or -1 past the last chain.
  virtual int BeginChain(int k) = 0;
  // The next stroke of the chain begun; false after the last one.
  virtual bool NextItem(EngineItem& item) = 0;

 protected:
  void Tick() { TickPump(pump_); }
  void Poll() { PollPump(pump_); }
  void SetPhase(SortPhase phase) { SetPumpPhase(pump_, phase); }
  SortPump* pump_ = nullptr;
};

}  // namespace morvik
