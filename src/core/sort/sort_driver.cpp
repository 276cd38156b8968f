// The sort driver: conversions to steps, the sort modes and the emission of groups.
#include "sort/sort_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

namespace {

// Tenths of a degree, rounded to the nearest, halves up, of an angle brought into [0, 360)
// first. Truncating angle * 10 + 0.5 of the angle as it stands would move every negative
// angle that is exact in tenths up by one (-90 degrees to 270.1), so that an arc or ellipse
// ending there misses, by a step or more, the line that meets it; reducing first also keeps
// any multiple of a turn from changing the result or overflowing.
std::int32_t Tenths(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  auto tenths = static_cast<std::int32_t>(std::trunc(a * 10.0 + 0.5));
  if (tenths >= 3600) tenths -= 3600;
  return tenths;
}

// The engine's thousandths of a degree for a sweep from `start`, in [0, 360), to `end`, at
// most a turn after it (degrees): both rounded as Tenths does, so the end never falls before
// the start, a sweep just short of a turn does not round to nothing, and a full turn stays a
// full turn.
void SweepThousandths(double start, double end, std::int32_t& startOut, std::int32_t& endOut) {
  auto s = static_cast<std::int32_t>(std::trunc(start * 10.0 + 0.5));
  auto e = end - start < 360.0 ? static_cast<std::int32_t>(std::trunc(end * 10.0 + 0.5)) : s + 3600;
  if (s >= 3600) {
    s -= 3600;
    e -= 3600;
  }
  startOut = s * 100;
  endOut = e * 100;
}

}  // namespace

// At 100 percent with steps of 100 micrometres this is 100 * 10 * 0.01 = 10 steps per millimetre;
// at 50 percent with 25 micrometres it is 20. A step size of zero or less counts as 100, which
// also keeps the division defined.
double SortDriver::StepsPerMillimetre(std::int32_t scalePercent, std::int32_t stepMicrometres) {
  if (stepMicrometres <= 0) stepMicrometres = 100;
  return scalePercent * (1000.0 / stepMicrometres) * 0.01;
}

// Only these three exact values count as rotated; 360 or -90, for instance, give 0 like no
// rotation.
int SortDriver::RotationCode(std::int32_t rotation) {
  switch (rotation) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
  }
}

SortPriority SortDriver::PriorityCode(std::int32_t groupPriority) {
  if (groupPriority >= 0 && groupPriority <= 30) return SortPriority::Feed;
  if (groupPriority >= 71 && groupPriority <= 100) return SortPriority::Distance;
  return SortPriority::Standard;
}

void SortDriver::ApplyCutSpecification(CutObjectList& objects,
                                       const CutSpecification& cutSpecification, SortPump* pump) {
  SetPumpPhase(pump, SortPhase::Prepare);
  // One pass over the objects instead of one per row: applying the rows in order leaves
  // every object with the mark of the last row of its layer or colour.
  const bool byLayer = cutSpecification.cutMethod == kCutMethodLayer;
  std::unordered_map<std::uint32_t, std::int32_t> marks;
  for (const CutSpecRow& row : byLayer ? cutSpecification.layerRows : cutSpecification.colourRows) {
    marks[byLayer ? static_cast<std::uint32_t>(row.key) : row.colour] = row.checked;
  }
  if (marks.empty()) return;
  for (std::size_t i = 0; i < objects.Count(); ++i) {
    TickPump(pump);
    CutObject& object = objects.At(i);
    const auto it =
        marks.find(byLayer ? static_cast<std::uint32_t>(object.layerIndex) : object.colour);
    if (it != marks.end()) object.enabled = it->second;
  }
}

bool SortDriver::ToSteps(Point p, StepPoint& out) {
  // trunc toward zero of the shifted millimetres times F.
  const double x = std::trunc((p.x - scale_.shiftX) * scale_.f);
  const double y = std::trunc((p.y - scale_.shiftY) * scale_.f);
  if (!(std::fabs(x) <= kMaxSteps) || !(std::fabs(y) <= kMaxSteps)) {
    outOfRange_ = true;
    return false;
  }
  out = StepPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  return true;
}

bool SortDriver::LengthToSteps(double length, std::int32_t& out) {
  const double v = std::trunc(length * scale_.f);
  if (!(std::fabs(v) <= kMaxSteps)) {
    outOfRange_ = true;
    return false;
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

bool SortDriver::Feed(const CutObject& object, std::int32_t index, std::int32_t condition) {
  ObjectRecord record;
  record.objectIndex = index;
  record.kind = object.Kind();
  record.condition = condition;
  std::vector<StepPoint> points;
  switch (object.Kind()) {
    case kKindLine: {
      const auto& line = static_cast<const Line&>(object);
      StepPoint a, b;
      if (!ToSteps(line.start, a) || !ToSteps(line.end, b)) return false;
      record.coordinates = {a.x, a.y, b.x, b.y};
      const std::int32_t r = engine_.AddRecord(std::move(record));
      return engine_.MoveTo(condition, a, r) == EngineResult::Ok &&
             engine_.LineTo(condition, b, r) == EngineResult::Ok;
    }
    case kKindPolyline: {
      const auto& polyline = static_cast<const Polyline&>(object);
      if (polyline.vertices.empty()) return false;
      for (const Vertex& v : polyline.vertices) {
        TickPump(pump_);
        StepPoint p;
        if (!ToSteps(Point{v.x, v.y}, p)) return false;
        points.push_back(p);
        record.coordinates.push_back(p.x);
        record.coordinates.push_back(p.y);
      }
      const std::int32_t r = engine_.AddRecord(std::move(record));
      // Bulges are not followed: the engine chains and orders by the vertices.
      if (engine_.MoveTo(condition, points[0], r) != EngineResult::Ok) return false;
      for (std::size_t i = 1; i < points.size(); ++i) {
        TickPump(pump_);
        if (engine_.LineTo(condition, points[i], r) != EngineResult::Ok) return false;
      }
      return !polyline.IsClosed() || engine_.LineTo(condition, points[0], r) == EngineResult::Ok;
    }
    case kKindArc: {
      const auto& arc = static_cast<const Arc&>(object);
      StepPoint c;
      std::int32_t radius = 0;
      if (!ToSteps(arc.centre, c) || !LengthToSteps(arc.radius, radius)) return false;
      if (!std::isfinite(arc.startAngle) || !std::isfinite(arc.endAngle)) return false;
      // The sweep the drawing shows: 0 -> 360 stays a full turn.
      double from = 0.0, to = 0.0;
      arc.NormalisedAngles(from, to);
      std::int32_t start = 0, end = 0;
      SweepThousandths(from, to, start, end);
      record.coordinates = {c.x, c.y, radius, start, end};
      const std::int32_t r = engine_.AddRecord(std::move(record));
      return engine_.Arc(condition, c, radius, start, end, r) == EngineResult::Ok;
    }
    case kKindCircle: {
      const auto& circle = static_cast<const Circle&>(object);
      StepPoint c;
      std::int32_t radius = 0;
      if (!ToSteps(circle.centre, c) || !LengthToSteps(circle.radius, radius)) return false;
      record.coordinates = {c.x, c.y, radius};
      const std::int32_t r = engine_.AddRecord(std::move(record));
      return engine_.Circle(condition, c, radius, r) == EngineResult::Ok;
    }
    case kKindEllipse: {
      const auto& ellipse = static_cast<const Ellipse&>(object);
      const double a = std::hypot(ellipse.majorAxis.x, ellipse.majorAxis.y);
      const double b = a * ellipse.axisRatio;
      StepPoint c;
      std::int32_t aSteps = 0, bSteps = 0;
      if (!ToSteps(ellipse.centre, c) || !LengthToSteps(a, aSteps) || !LengthToSteps(b, bSteps)) {
        return false;
      }
      if (!std::isfinite(ellipse.startParam) || !std::isfinite(ellipse.endParam)) return false;
      // The angles of the start and end points seen from the centre in the ellipse's axes,
      // over the sweep the drawing shows.
      double from = 0.0, to = 0.0;
      ellipse.PolarAngles(from, to);
      std::int32_t start = 0, end = 0;
      SweepThousandths(from, to, start, end);
      const std::int32_t rotation =
          Tenths(std::atan2(ellipse.majorAxis.y, ellipse.majorAxis.x) / kDegToRad) * 100;
      record.coordinates = {c.x, c.y, aSteps, bSteps, start, end, rotation};
      const std::int32_t r = engine_.AddRecord(std::move(record));
      return engine_.Ellipse(condition, c, aSteps, bSteps, start, end, rotation, r) ==
             EngineResult::Ok;
    }
    case kKindSpline: {
      const auto& spline = static_cast<const Spline&>(object);
      if (spline.controlPoints.empty()) return false;
      for (const Point& p : spline.controlPoints) {
        TickPump(pump_);
        StepPoint s;
        if (!ToSteps(p, s)) return false;
        points.push_back(s);
      }
      if ((spline.splineFlags & 1) != 0) points.push_back(points[0]);  // closed
      for (const StepPoint& p : points) {
        record.coordinates.push_back(p.x);
        record.coordinates.push_back(p.y);
      }
      const std::int32_t r = engine_.AddRecord(std::move(record));
      return engine_.Spline(condition, points, r) == EngineResult::Ok;
    }
    default: return false;
  }
}

template <typename Take>
void SortDriver::Run(const CutObjectList& objects, const ConditionTable& table,
                     const CutSpecification& cutSpecification, bool allOneCondition,
                     const Take& take, CutOrder& order) {
  engine_.Begin(static_cast<std::int32_t>(objects.Count()), spacingSteps_, chainSteps_);
  std::vector<std::int32_t> fed;
  // The travel search keeps the groups of each condition together.
  std::vector<std::int32_t> conditionOf(travel_ ? objects.Count() : 0);
  for (std::size_t i = 0; i < objects.Count(); ++i) {
    TickPump(pump_);
    const CutObject& object = objects.At(i);
    if (!object.IsActive() || !take(object)) continue;
    std::int32_t condition = 1;
    if (!allOneCondition) {
      const std::int32_t key =
          cutSpecification.cutMethod == kCutMethodLayer ? object.layerIndex : object.colourNumber;
      condition = table.Lookup(key).conditionNumber;
      // No media in the first slot: filed last, under the highest condition.
      if (condition < 0 || condition > kHighestCondition) condition = kHighestCondition;
    }
    outOfRange_ = false;
    if (travel_) conditionOf[i] = condition;
    if (Feed(object, static_cast<std::int32_t>(i), condition)) {
      fed.push_back(static_cast<std::int32_t>(i));
    } else {
      ++(outOfRange_ ? leftOut_.outOfRange : leftOut_.notSorted);
    }
    progress_.Step();
  }
  const int chains = engine_.Order(priority_, rotationCode_);
  SetPumpPhase(pump_, SortPhase::Emit);
  bool complete = chains >= 0;
  const std::size_t firstGroup = order.groups.size();
  std::vector<bool> emitted(objects.Count());
  for (int k = 0; k < chains; ++k) {
    TickPump(pump_);
    const int strokes = engine_.BeginChain(k);
    if (strokes < 0) {
      complete = false;
      break;
    }
    CutGroup group;
    group.items.reserve(static_cast<std::size_t>(strokes));
    EngineItem item;
    while (engine_.NextItem(item)) {
      TickPump(pump_);
      group.items.push_back(CutItem{item.objectIndex, item.reversed, item.joined, 0});
      if (item.objectIndex >= 0 && static_cast<std::size_t>(item.objectIndex) < emitted.size()) {
        emitted[static_cast<std::size_t>(item.objectIndex)] = true;
      }
      progress_.Step();
    }
    if (!group.items.empty()) order.groups.push_back(std::move(group));
  }
  if (travel_) travel_->ImproveRun(order.groups, firstGroup, conditionOf, objects, travelStart_);
  // An object fed whole that no group holds made no stroke: all its points fell on one step.
  for (const std::int32_t i : fed) {
    if (emitted[static_cast<std::size_t>(i)]) continue;
    ++(complete ? leftOut_.tooShort : leftOut_.notSorted);
  }
}

CutOrder SortDriver::Rebuild(const CutObjectList& objects, const CutSpecification& cutSpecification,
                             ConditionTable& table, const SortRequest& request,
                             const CutGroup& removed) {
  CutOrder order;
  order.removed = removed;
  leftOut_ = {};
  table.Prepare(cutSpecification);
  if (table.PassCount() == 0) return order;
  table.BuildForPass(0);

  scale_.f = StepsPerMillimetre(request.scalePercent, request.stepMicrometres);
  scale_.shiftX = objects.extMin.x < 0.0 ? objects.extMin.x : 0.0;
  scale_.shiftY = objects.extMin.y < 0.0 ? objects.extMin.y : 0.0;
  const SortSettings& settings = request.settings;
  // trunc toward zero; spacing is in tenths of a millimetre, the chain line in millimetres.
  spacingSteps_ = static_cast<std::int32_t>(
      std::trunc(std::fmin(settings.spacing * scale_.f * 0.1, kMaxSteps)));
  chainSteps_ =
      static_cast<std::int32_t>(std::trunc(std::fmin(settings.chainLine * scale_.f, kMaxSteps)));
  rotationCode_ = RotationCode(request.rotation);
  priority_ = PriorityCode(settings.groupPriority);

  travel_.reset();
  travelResult_.reset();
  if (settings.optimiseTravel != 0 && settings.sortMode != kSortModeUnsorted) {
    TravelSearchOptions options;
    options.priority = priority_;
    options.rotationCode = rotationCode_;
    options.stepsPerMillimetre = scale_.f;
    options.spacingSteps = spacingSteps_;
    options.closingSteps = std::max(spacingSteps_, chainSteps_);
    options.joinMillimetres = settings.spacing * 0.1;
    options.evaluationLimit = travelEvaluations_;
    if (travelEvaluations_ == 0)
      options.timeLimit = std::chrono::seconds(TravelSecondsInRange(settings.travelSeconds));
    options.stop = stop_;
    options.pump = pump_;
    travel_.emplace(std::move(options));
    // The ranking's reference point, where the head starts.
    travelStart_ = Point{rotationCode_ == 2 || rotationCode_ == 3 ? objects.extMax.x : scale_.shiftX,
                         rotationCode_ == 1 || rotationCode_ == 2 ? objects.extMax.y : scale_.shiftY};
  }

  ProgressScope scope(progress_, "Sorting", 100, 2 * static_cast<std::int64_t>(objects.Count()));
  switch (settings.sortMode) {
    case kSortModeUnsorted:
      SetPumpPhase(pump_, SortPhase::Emit);
      for (std::size_t i = 0; i < objects.Count(); ++i) {
        TickPump(pump_);
        if (!objects.At(i).IsActive()) continue;
        CutGroup group;
        group.items.push_back(CutItem{static_cast<std::int32_t>(i), 0, 0, 0});
        order.groups.push_back(std::move(group));
        progress_.Step();
      }
      break;
    case kSortModeLayer:
    case kSortModeColor: {
      const bool byLayer = settings.sortMode == kSortModeLayer;
      const auto& rows = byLayer ? cutSpecification.layerRows : cutSpecification.colourRows;
      // A key met again in a later row has been cut already: feeding its objects twice
      // would put them into two groups.
      std::vector<std::int32_t> done;
      for (const CutSpecRow& row : rows) {
        bool seen = false;
        for (std::int32_t key : done) seen = seen || key == row.key;
        if (seen) continue;
        done.push_back(row.key);
        Run(
            objects, table, cutSpecification, false,
            [&](const CutObject& o) {
              return (byLayer ? o.layerIndex : o.colourNumber) == row.key;
            },
            order);
      }
      break;
    }
    case kSortModeAll:
      Run(
          objects, table, cutSpecification, true, [](const CutObject&) { return true; }, order);
      break;
    default:  // None, and any unknown mode read from a file
      Run(
          objects, table, cutSpecification, false, [](const CutObject&) { return true; }, order);
      break;
  }
  if (travel_) {
    travelResult_ = travel_->Result();
    travel_.reset();
  }
  return order;
}

}  // namespace morvik
