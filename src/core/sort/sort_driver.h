// The sort driver: turns the document's objects into a cutting order through a sort engine,
// mode by mode and row by row.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "conditions/condition_assignment.h"
#include "conditions/condition_table.h"
#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/left_out_objects.h"
#include "model/progress.h"
#include "sort/sort_engine.h"
#include "sort/sort_mode.h"
#include "sort/sort_pump.h"
#include "sort/sort_settings.h"
#include "sort/travel_search.h"

namespace morvik {

// Everything a rebuild reads besides the objects and the CutSpecification.
struct SortRequest {
  SortSettings settings;
  std::int32_t scalePercent = 100;     // the output scale
  std::int32_t rotation = 0;           // the output rotation, degrees
  std::int32_t stepMicrometres = 100;  // the plotter step: 100, 50, 25 or 10
};

class SortDriver {
 public:
  // Steps stay within this size so that every sum and doubling inside the engine fits 32 bits;
  // an object reaching beyond it is left out of the run.
  static constexpr std::int32_t kMaxSteps = (1 << 29) - 1;

  // `pump` (not owned; nullptr for none) is ticked throughout the rebuild, the engine's run
  // included.
  SortDriver(SortEngine& engine, Progress& progress, SortPump* pump = nullptr)
      : engine_(engine), progress_(progress), pump_(pump) {
    engine_.SetPump(pump_);
  }

  // F: plotter steps per drawing millimetre.
  static double StepsPerMillimetre(std::int32_t scalePercent, std::int32_t stepMicrometres);
  // 90 -> 1, 180 -> 2, 270 -> 3, else 0.
  static int RotationCode(std::int32_t rotation);
  // 0..30 feed direction, 31..70 standard, 71..100 distance; outside 0..100 standard.
  static SortPriority PriorityCode(std::int32_t groupPriority);

  // Copies the rows' check marks into the objects' enabled flags: by layer index for the
  // layer method, by RGB colour otherwise, rows in their order (the last row of a key wins).
  static void ApplyCutSpecification(CutObjectList& objects,
                                    const CutSpecification& cutSpecification,
                                    SortPump* pump = nullptr);

  // A new cutting order for the objects; `removed` is carried over. `table` is prepared from
  // the cutSpecification here (its setting files are read anew).
  CutOrder Rebuild(const CutObjectList& objects, const CutSpecification& cutSpecification,
                   ConditionTable& table, const SortRequest& request, const CutGroup& removed);
  // The enabled, not deleted objects the last Rebuild fed to the engine but found in none of
  // its groups, by reason.
  const LeftOutObjects& LeftOut() const { return leftOut_; }

  // Asked while the travel search runs: true ends it, keeping the order it has found so far.
  void SetStop(std::function<bool()> stop) { stop_ = std::move(stop); }
  // A bound on the travel search in moves weighed instead of its time limit (0: the time
  // limit), for runs that must not depend on the machine's speed.
  void SetTravelEvaluationLimit(std::int64_t limit) { travelEvaluations_ = limit; }
  // What the last Rebuild's travel search did; nothing when it did not run.
  const std::optional<TravelSearchResult>& TravelResult() const { return travelResult_; }

 private:
  struct Scale {
    double f = 1.0;
    double shiftX = 0.0;  // subtracted from x: the drawing's minimum x when negative, else 0
    double shiftY = 0.0;
  };

  // One engine run over the objects `take` accepts; appends its groups to `order`.
  template <typename Take>
  void Run(const CutObjectList& objects, const ConditionTable& table,
           const CutSpecification& cutSpecification, bool allOneCondition, const Take& take,
           CutOrder& order);
  // Feeds one object; false when it was left out.
  bool Feed(const CutObject& object, std::int32_t index, std::int32_t condition);
  // False, noting outOfRange_, when the value is beyond what the engine's steps hold.
  bool ToSteps(Point p, StepPoint& out);
  bool LengthToSteps(double length, std::int32_t& out);

  SortEngine& engine_;
  Progress& progress_;
  SortPump* pump_;
  Scale scale_;
  std::int32_t spacingSteps_ = 0;
  std::int32_t chainSteps_ = 0;
  SortPriority priority_ = SortPriority::Standard;
  int rotationCode_ = 0;
  bool outOfRange_ = false;  // the object being fed has a value beyond the steps' range
  LeftOutObjects leftOut_;
  std::function<bool()> stop_;
  std::int64_t travelEvaluations_ = 0;
  std::optional<TravelSearch> travel_;  // during a Rebuild with the search on
  std::optional<TravelSearchResult> travelResult_;
  Point travelStart_;  // where the head stands before the first group, millimetres
};

}  // namespace morvik
