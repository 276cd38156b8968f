// Shortens the blade-up travel of a ranked cutting order by local search: groups moved
// (or-opt), stretches of groups turned round (2-opt) and closed contours entered at another of
// their items, each move taken only when it shortens the travel and keeps the order's rules.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/geometry.h"
#include "sort/sort_engine.h"
#include "sort/sort_pump.h"

namespace morvik {

struct TravelSearchOptions {
  using Clock = std::chrono::steady_clock;

  // The ranking's priority: distance and feed direction keep every contour after the
  // contours inside it; feed direction also lets no move add travel against the feed.
  SortPriority priority = SortPriority::Distance;
  int rotationCode = 0;  // the output rotation's code, 0..3: which axis the medium feeds along
  double stepsPerMillimetre = 10.0;
  // Steps (|dx| + |dy|): a contour closed again at a new entry continues without a lift when
  // its old end lies within `spacingSteps` of its old start; a group whose last item ends
  // within `closingSteps` of its first item's start is a closed contour.
  std::int32_t spacingSteps = 5;
  std::int32_t closingSteps = 50;
  // The spacing in drawing millimetres: the output cuts on, without lifting, to a start that
  // lies this near where the blade stands.
  double joinMillimetres = 0.5;
  // The search ends at the first of: no move left that shortens the travel, `timeLimit`
  // after its first run began (zero: none), `evaluationLimit` moves weighed (0: no limit;
  // the bound tests use, since it does not depend on the machine's speed), or `stop`
  // answering true.
  Clock::duration timeLimit{};
  bool hasDeadline = false;  // set by the search from timeLimit
  Clock::time_point deadline{};
  std::int64_t evaluationLimit = 0;
  std::function<bool()> stop;
  SortPump* pump = nullptr;  // ticked throughout; not owned
};

struct TravelSearchResult {
  double travelBefore = 0.0;  // blade-up millimetres between the groups searched, and inside them
  double travelAfter = 0.0;
  std::int64_t moves = 0;        // moves taken
  std::int64_t evaluations = 0;  // moves weighed
  bool ended = false;            // stopped by the deadline, the evaluation limit or `stop`
};

// One search over the groups of a sort, run by run as the driver emits them.
class TravelSearch {
 public:
  explicit TravelSearch(TravelSearchOptions options) : options_(std::move(options)) {}

  // Improves groups[first, end) in place; groups of one condition (`conditionOf` of their
  // first item's object) stay together and in their order. The head starts from the end of
  // groups[first - 1], or from `start` (millimetres) when first is 0. Every group keeps its
  // items and their joins; only where a closed contour is entered changes inside a group.
  void ImproveRun(std::vector<CutGroup>& groups, std::size_t first,
                  const std::vector<std::int32_t>& conditionOf, const CutObjectList& objects,
                  Point start);

  const TravelSearchResult& Result() const { return result_; }

 private:
  TravelSearchOptions options_;
  TravelSearchResult result_;
  bool started_ = false;
};

// Where an item's cut begins and ends (millimetres), as the output cuts it; false for an
// object without an outline.
bool TravelEnds(const CutObject& object, bool reversed, Point& start, Point& end);

}  // namespace morvik
