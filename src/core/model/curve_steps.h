// Stepping circular and elliptical arcs into chord points, and their exact stepped bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry.h"

namespace morvik {

// The curve step for drawing at `zoom` device units per 0.001 mm: 2.25 / sqrt(zoom * r * 0.001)
// degrees for radius r, at most 2, 1 when the formula breaks down (0, NaN), and never so fine
// that a curve needs more than 360000 chords.
double DrawingStepDegrees(double zoom, double radius);

// How far, in device units, a chord drawn on screen may stray from its curve. Within half a
// unit the chords meet the same pixels a finer stepping would, give or take one along the
// curve; a quarter keeps the pictures closer to those of a fine stepping at little cost,
// since the smallest curves are held by kCoarsestScreenStep anyway.
inline constexpr double kScreenChordTolerance = 0.25;

// The coarsest angle step (degrees) at which every chord of a circle of `radius` device units
// stays within `tolerance` of the circle, but never coarser than kCoarsestScreenStep; 0 when
// the radius or tolerance is no finite positive number (no coarser step is safe then).
double StepWithinTolerance(double radius, double tolerance);

// Even a curve of a few pixels keeps this many degrees a chord at most, so that it still
// shows as round and its chords stay short against the pixel grid.
inline constexpr double kCoarsestScreenStep = 45.0;

// The drawing step with a level of detail for the screen: DrawingStepDegrees, made coarser
// where a curve is so small on screen that chords of the coarser step still lie within
// kScreenChordTolerance of it.
double ScreenStepDegrees(double zoom, double radius);

// How finely curves are stepped: at 1 degree (bounds, hit tests), for drawing at a zoom by
// the drawing step, or for the screen, where small curves get the coarser step of
// ScreenStepDegrees and splines leave out the points their chords do not need.
struct CurveStep {
  enum class Rule { OneDegree, Zoom, Screen };
  Rule rule = Rule::OneDegree;
  double zoom = 0.0;
  static CurveStep OneDegree() { return CurveStep{}; }
  static CurveStep ForZoom(double z) { return CurveStep{Rule::Zoom, z}; }
  static CurveStep ForScreen(double z) { return CurveStep{Rule::Screen, z}; }
  double For(double radius) const {
    switch (rule) {
      case Rule::Zoom: return DrawingStepDegrees(zoom, radius);
      case Rule::Screen: return ScreenStepDegrees(zoom, radius);
      default: return 1.0;
    }
  }
  // The chord tolerance in millimetres when points may be left out for the screen; 0 when
  // every point of the flattening counts.
  double ToleranceMm() const;
};

// A curve swept from `start` by `sweep` (both in degrees, sweep signed: negative runs
// clockwise) in steps of `step` degrees. Position i lies at start + sign(sweep) * i * step for
// 0 <= i < Count(), and the end of the sweep closes the curve. Non-finite input gives a
// curve of its start only.
class AngleSteps {
 public:
  AngleSteps(double start, double sweep, double step);
  std::int64_t Count() const { return count_; }
  double At(std::int64_t i) const { return start_ + direction_ * (static_cast<double>(i) * step_); }
  double End() const { return start_ + sweep_; }
  // The signed angle from one position to the next.
  double Delta() const { return direction_ * step_; }
  double Start() const { return start_; }
  double Sweep() const { return sweep_; }
  // Visits, for every place strictly between positions `first` and `last` where the angle
  // passes `target` + k * `period` degrees, the position nearest to it (both neighbours when
  // the two are all but equally near). A sinusoid of the angle takes its stepped extremes
  // there or at the two ends.
  template <typename F>
  void ForNearestPositions(double target, double period, std::int64_t first, std::int64_t last,
                           F&& visit) const;

 private:
  double start_;
  double sweep_;
  double step_;
  double direction_;
  std::int64_t count_;
};

// The sweep of a curve that runs counter-clockwise from `start` to `end` (degrees or radians,
// `turn` a whole turn in the same unit): a non-zero whole number of turns, within the
// rounding of a file's decimals, is one full turn (`turn`); any other sweep is brought into
// [0, turn), so equal ends give 0. The sweep is taken before either end is reduced: reducing
// the ends on their own turns 0 -> 360 and 0 -> 2 pi written as 6.28318530718 into nothing.
double CounterClockwiseSweep(double start, double end, double turn);

inline Point CirclePoint(Point centre, double radius, double degrees) {
  const double a = degrees * kDegToRad;
  return Point{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// The cosines and sines of the positions of `steps`, one after the other from `first`. For
// the screen they come from turning the previous one by the step, which costs a few
// multiplications instead of a sine and a cosine; every 16th is computed afresh, so that the
// rounding cannot build up (it stays within 1e-14 of the radius). Otherwise each is exact.
class StepTurns {
 public:
  StepTurns(const AngleSteps& steps, std::int64_t first, bool byTurning);
  double Cos() const { return c_; }
  double Sin() const { return s_; }
  void Next();

 private:
  void Exact();
  const AngleSteps& steps_;
  std::int64_t i_;
  bool byTurning_;
  double c_ = 1.0;
  double s_ = 0.0;
  double stepCos_ = 1.0;
  double stepSin_ = 0.0;
};

// Appends the circle points of positions first..Count()-1 and, when `withEnd`, the end (the
// end always exact). `step` says whether the points may come from StepTurns' turning.
void AppendCirclePoints(std::vector<Point>& points, Point centre, double radius,
                        const AngleSteps& steps, std::int64_t first, bool withEnd,
                        const CurveStep& step = CurveStep::OneDegree());

// True when the circle point at angle `step` (degrees) cannot be extreme in either coordinate
// beside its neighbours at `before` and `after`: between them both coordinates move one way
// only, so it lies strictly between theirs. False when the rounding of the points could
// decide it (angles within a thousandth of a degree, a circle tiny against its distance from
// the origin).
bool StepBetweenIsNoExtreme(Point centre, double radius, double before, double step, double after);

// Includes in `box` exactly the extremes of what AppendCirclePoints would append, without
// visiting every position.
void IncludeCircleExtremes(Bounds& box, Point centre, double radius, const AngleSteps& steps,
                           std::int64_t first, bool withEnd);

template <typename F>
void AngleSteps::ForNearestPositions(double target, double period, std::int64_t first,
                                     std::int64_t last, F&& visit) const {
  if (last - first < 2) return;
  const double a = At(first);
  const double b = At(last);
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  double k = std::ceil((lo - target) / period);
  // Callers sweep at most one turn, so a handful of crossings; the limit guards the loop.
  for (int guard = 0; guard < 16; ++guard, ++k) {
    const double angle = target + k * period;
    if (!(angle <= hi)) break;
    const double position = (angle - start_) * direction_ / step_;
    // Far outside the positions only when the start angle is so large that the steps are
    // lost in its rounding; nothing is to be found there.
    if (!(position > static_cast<double>(first) - 2 && position < static_cast<double>(last) + 2))
      continue;
    const double below = std::floor(position);
    const double fraction = position - below;
    auto visitInside = [&](double p) {
      const auto i = static_cast<std::int64_t>(p);
      if (i > first && i < last) visit(i);
    };
    if (fraction < 0.5 - 1e-6) {
      visitInside(below);
    } else if (fraction > 0.5 + 1e-6) {
      visitInside(below + 1);
    } else {
      visitInside(below);
      visitInside(below + 1);
    }
  }
}

}  // namespace morvik
