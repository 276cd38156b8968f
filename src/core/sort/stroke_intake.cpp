// The engines' shared stroke intake.
#include "sort/stroke_intake.h"

#include <utility>

namespace morvik {

namespace {

// One point more would carry out of the count into the kind bits above it.
constexpr std::uint32_t kMaxStrokePoints = 0x7FFFFu;  // what 19 bits of point count hold

// Negative and too large conditions both land on the highest one. Each primitive does this first,
// so that the comparison with condition_ sees the same number that is put into the flags.
std::int32_t FiledCondition(std::int32_t condition) {
  return condition < 0 || condition > kHighestCondition ? kHighestCondition : condition;
}

}  // namespace

// Has to run before the first primitive, also after Release: it puts back the unused stroke 0,
// without which the first stroke would get the number that means "none".
void StrokeIntake::Begin(std::int32_t objectCount) {
  points_.Clear();
  strokes_.clear();
  recordObjects_.clear();
  const std::size_t objects = objectCount > 0 ? static_cast<std::size_t>(objectCount) : 0;
  // Rounds up to blocks of 64 with a spare block and stroke 0: 100 objects give (2 + 1) * 64 + 1 =
  // 193. More strokes than that are no error, as NewStroke grows the store.
  strokes_.reserve(((objects + 63) / 64 + 1) * 64 + 1);
  recordObjects_.reserve(objects);
  strokes_.emplace_back();
  pen_ = PenState::Up;
  condition_ = -1;
  record_ = -1;
  pending_ = StepPoint{};
  position_ = StepPoint{-99999, -99999};
  current_ = 0;
}

// Assigning an empty vector drops the old storage, which clear() would keep.
void StrokeIntake::Release(SortPump* pump) {
  // Giving back tens of megabytes to the system takes milliseconds each.
  recordObjects_ = std::vector<std::int32_t>();
  PollPump(pump);
  strokes_ = std::vector<Stroke>();
  PollPump(pump);
  points_.Release();
  PollPump(pump);
  current_ = 0;
}

std::int32_t StrokeIntake::AddRecord(const ObjectRecord& record) {
  // Only the object's number is ever read back; the coordinates would hold a block of their
  // own for every object fed.
  recordObjects_.push_back(record.objectIndex);
  return static_cast<std::int32_t>(recordObjects_.size() - 1);
}

// The caller has filed the previous stroke and reserved the points. The count in the flags starts
// at 0, and the caller raises it as it appends.
std::int32_t StrokeIntake::NewStroke(StrokeKind kind, std::int32_t condition, std::int32_t record) {
  // Stroke storage grows in blocks of 512 whenever fewer than 16 are free.
  if (strokes_.capacity() - strokes_.size() < 16) strokes_.reserve(strokes_.capacity() + 512);
  Stroke s;
  s.firstPoint = points_.Size();
  s.flags = (static_cast<std::uint32_t>(kind) << 19) | ConditionBits(condition);
  // Kept with the stroke itself: the chains are walked in cutting order, in which a lookup
  // by record would land somewhere else in a table of a million for every stroke.
  if (record >= 0 && static_cast<std::size_t>(record) < recordObjects_.size())
    s.object = recordObjects_[static_cast<std::size_t>(record)];
  strokes_.push_back(s);
  const auto number = static_cast<std::int32_t>(strokes_.size() - 1);
  strokes_.back().next = number;
  strokes_.back().prev = number;
  current_ = number;
  condition_ = condition;
  record_ = record;
  return number;
}

// Works because the stroke being built is the last one in both stores: cutting the points at its
// first one and popping one stroke removes exactly what it added. The sink is not told of it.
void StrokeIntake::DropCurrentStroke() {
  if (current_ == 0) return;
  points_.Truncate(strokes_[static_cast<std::size_t>(current_)].firstPoint);
  strokes_.pop_back();
  current_ = 0;
  pen_ = PenState::Up;
}

void StrokeIntake::Flush() {
  if (current_ == 0) return;
  const std::int32_t s = current_;
  // Cleared before the call, so a stroke cannot be filed twice.
  current_ = 0;
  sink_.FileStroke(s);
}

// Only notes where a line may start; no stroke is made or filed until a primitive follows.
EngineResult StrokeIntake::MoveTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  condition = FiledCondition(condition);
  // A move to where the pen already stands, for the same object and condition, does not break the
  // run: a line to (10,0), a move to (10,0) and a line to (10,5) stay one stroke.
  if (position_ == p && record == record_ && condition == condition_) return EngineResult::Ok;
  pending_ = p;
  position_ = p;
  pen_ = PenState::Up;
  record_ = record;
  condition_ = condition;
  return EngineResult::Ok;
}

EngineResult StrokeIntake::LineTo(std::int32_t condition, StepPoint p, std::int32_t record) {
  condition = FiledCondition(condition);
  const bool sameObject = record == record_ && condition == condition_;
  const bool drawing = pen_ == PenState::Drawing;
  // A first step of no length is no step. Once the pen is down a point equal to the start is
  // kept: it is the closing side of a closed outline.
  if (!drawing && sameObject && p == pending_) return EngineResult::Ok;
  if (!drawing || !sameObject) {
    Flush();
    // Room is secured before the stroke is made, so a failure leaves no stroke without points.
    if (!points_.Reserve(3, false)) {
      pen_ = PenState::Up;
      return EngineResult::NoPage;
    }
    NewStroke(kStrokeLine, condition, record);
    points_.Append(pending_);
    Stroke& s = strokes_.back();
    // Counts the start point; the shared code below adds the end, so a new line stroke has two
    // points.
    s.flags += 1;
    s.box.Include(pending_);
  } else {
    const Stroke& s = strokes_[static_cast<std::size_t>(current_)];
    // A run that cannot grow is dropped whole rather than filed cut short.
    if (Count(s) >= kMaxStrokePoints || !points_.Reserve(3, true)) {
      DropCurrentStroke();
      return EngineResult::NoPage;
    }
  }
  Stroke& s = strokes_[static_cast<std::size_t>(current_)];
  points_.Append(p);
  s.flags += 1;
  s.box.Include(p);
  position_ = p;
  pen_ = PenState::Drawing;
  return EngineResult::Ok;
}

EngineResult StrokeIntake::Circle(std::int32_t condition, StepPoint centre, std::int32_t radius,
                                  std::int32_t record) {
  condition = FiledCondition(condition);
  Flush();
  if (!points_.Reserve(4, false)) {
    pen_ = PenState::Up;
    return EngineResult::NoPage;
  }
  // Widened to 64 bits so that centre plus or minus radius cannot overflow before it is saturated.
  const std::int64_t r = radius;
  const StepPoint right{SaturateSteps(centre.x + r), centre.y};
  const StepPoint left{SaturateSteps(centre.x - r), centre.y};
  NewStroke(kStrokeCircle, condition, record);
  // First and last point are equal, which closes the stroke. Centre (100,50) with radius 10 is
  // stored as (110,50), (90,50), (110,50), and its box spans 90..110 by 40..60.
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
  pen_ = PenState::Up;
  return EngineResult::Ok;
}

EngineResult StrokeIntake::Arc(std::int32_t condition, StepPoint centre, std::int32_t radius,
                               std::int32_t startAngle, std::int32_t endAngle,
                               std::int32_t record) {
  condition = FiledCondition(condition);
  Flush();
  if (!points_.Reserve(4, false)) {
    pen_ = PenState::Up;
    return EngineResult::NoPage;
  }
  const StepPoint a = ArcPoint(centre, radius, startAngle);
  // Added as doubles, the angles cannot overflow and an odd sum keeps its half.
  const StepPoint m = ArcPoint(centre, radius, (static_cast<double>(startAngle) + endAngle) / 2.0);
  const StepPoint b = ArcPoint(centre, radius, endAngle);
  NewStroke(kStrokeArc, condition, record);
  points_.Append(a);
  points_.Append(m);
  points_.Append(b);
  Stroke& s = strokes_.back();
  s.flags += 3;
  // The three stored points do not bound the arc: from 0 to 270 degrees they lie at 0, 135 and 270
  // and miss the extremes at 90 and 180.
  s.box = ArcBox(centre, radius, startAngle, endAngle);
  position_ = b;
  pen_ = PenState::AfterArc;
  return EngineResult::Ok;
}

EngineResult StrokeIntake::Spline(std::int32_t condition, const std::vector<StepPoint>& points,
                                  std::int32_t record) {
  condition = FiledCondition(condition);
  // Returns before Flush, so an empty spline leaves a line run in progress open.
  if (points.empty()) return EngineResult::Ok;
  Flush();
  // The size is checked up front because the whole count is added to the flags at once.
  if (points.size() > kMaxStrokePoints || !points_.Reserve(points.size() + 1, false)) {
    pen_ = PenState::Up;
    return EngineResult::NoPage;
  }
  NewStroke(kStrokeSpline, condition, record);
  Stroke& s = strokes_.back();
  for (const StepPoint& p : points) {
    points_.Append(p);
    s.box.Include(p);  // a B-spline lies inside the box of its control points
  }
  s.flags += static_cast<std::uint32_t>(points.size());
  position_ = points.back();
  pen_ = PenState::AfterSpline;
  return EngineResult::Ok;
}

EngineResult StrokeIntake::Ellipse(std::int32_t condition, StepPoint centre,
                                   std::int32_t majorHalfAxis, std::int32_t minorHalfAxis,
                                   std::int32_t startAngle, std::int32_t endAngle,
                                   std::int32_t rotation, std::int32_t record) {
  condition = FiledCondition(condition);
  Flush();
  if (!points_.Reserve(6, false)) {
    pen_ = PenState::Up;
    return EngineResult::NoPage;
  }
  const StepPoint a =
      EllipsePoint(centre, majorHalfAxis, minorHalfAxis, startAngle, rotation, true);
  const StepPoint b = EllipsePoint(centre, majorHalfAxis, minorHalfAxis, endAngle, rotation, false);
  // Slots 1 to 4 are not all positions, so code that walks points has to look at the kind first.
  // The ends stay in the first and last slot, where FedStart and FedEnd read them.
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
  // The box is taken without the angles, so a partial ellipse gets that of the full one; the end
  // points are then included as computed.
  s.box = EllipseBox(centre, majorHalfAxis, minorHalfAxis, rotation);
  s.box.Include(a);
  s.box.Include(b);
  position_ = b;
  pen_ = PenState::AfterEllipse;
  return EngineResult::Ok;
}

}  // namespace morvik
