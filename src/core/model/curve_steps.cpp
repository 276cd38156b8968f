// Chord stepping of arcs.
#include "model/curve_steps.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {
// No curve gets more chords than this, however fine its step; it bounds the work that
// absurd radii or zooms in a file could cause.
constexpr double kMaxSteps = 360000.0;

// CAD programs write a whole turn rounded to their decimals (6.28318530718 radians,
// 360.0000001 degrees). A ten-millionth of a turn is far above that rounding, and short of
// the finest plotter step (0.01 mm) on a curve of up to 10 m radius, so no cut the
// operator could see is lost by closing such a gap.
constexpr double kWholeTurnTolerance = 1e-7;
}  // namespace

double CounterClockwiseSweep(double start, double end, double turn) {
  const double sweep = end - start;
  if (!std::isfinite(sweep)) return sweep;
  const double turns = std::round(sweep / turn);
  if (turns != 0.0 && std::fabs(sweep - turns * turn) <= kWholeTurnTolerance * turn) return turn;
  double within = std::fmod(sweep, turn);
  if (within < 0.0) within += turn;
  if (within >= turn) within -= turn;  // a tiny negative remainder can round up to a turn
  return within;
}

double DrawingStepDegrees(double zoom, double radius) {
  const double step = 2.25 / std::sqrt(zoom * radius * 0.001);
  if (std::isnan(step) || step <= 0.0) return 1.0;
  if (step > 2.0) return 2.0;
  const double finest = 360.0 / kMaxSteps;
  return step < finest ? finest : step;
}

double StepWithinTolerance(double radius, double tolerance) {
  if (!(radius > 0.0) || !(tolerance > 0.0) || !std::isfinite(radius) ||
      !std::isfinite(tolerance)) {
    return 0.0;
  }
  // A chord of angle a lies at most r (1 - cos(a / 2)) inside its circle, at its middle.
  const double cosine = 1.0 - tolerance / radius;
  if (cosine <= std::cos(kCoarsestScreenStep / 2 * kDegToRad)) return kCoarsestScreenStep;
  return 2.0 * std::acos(cosine) / kDegToRad;
}

double ScreenStepDegrees(double zoom, double radius) {
  const double step = DrawingStepDegrees(zoom, radius);
  // Device units per millimetre are zoom * 1000.
  const double coarser =
      StepWithinTolerance(std::fabs(radius) * zoom * 1000.0, kScreenChordTolerance);
  return coarser > step ? coarser : step;
}

double CurveStep::ToleranceMm() const {
  if (rule != Rule::Screen) return 0.0;
  const double unitsPerMm = zoom * 1000.0;
  if (!(unitsPerMm > 0.0) || !std::isfinite(unitsPerMm)) return 0.0;
  const double tolerance = kScreenChordTolerance / unitsPerMm;
  return std::isfinite(tolerance) ? tolerance : 0.0;
}

AngleSteps::AngleSteps(double start, double sweep, double step)
    : start_(start), sweep_(sweep), step_(step), direction_(sweep < 0 ? -1.0 : 1.0), count_(1) {
  if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(step) || step <= 0) {
    sweep_ = std::isfinite(start) ? 0.0 : sweep_;
    count_ = 1;
    return;
  }
  // Positions i with i * step < |sweep|; the end itself closes the curve.
  const double steps = std::ceil(std::fabs(sweep) / step);
  count_ = steps < 1.0 ? 1 : static_cast<std::int64_t>(steps > kMaxSteps ? kMaxSteps : steps);
}

StepTurns::StepTurns(const AngleSteps& steps, std::int64_t first, bool byTurning)
    : steps_(steps), i_(first), byTurning_(byTurning) {
  if (byTurning_) {
    const double d = steps.Delta() * kDegToRad;
    stepCos_ = std::cos(d);
    stepSin_ = std::sin(d);
  }
  Exact();
}

void StepTurns::Exact() {
  const double a = steps_.At(i_) * kDegToRad;
  c_ = std::cos(a);
  s_ = std::sin(a);
}

void StepTurns::Next() {
  ++i_;
  if (!byTurning_ || i_ % 16 == 0) {
    Exact();
    return;
  }
  const double c = c_ * stepCos_ - s_ * stepSin_;
  s_ = s_ * stepCos_ + c_ * stepSin_;
  c_ = c;
}

void AppendCirclePoints(std::vector<Point>& points, Point centre, double radius,
                        const AngleSteps& steps, std::int64_t first, bool withEnd,
                        const CurveStep& step) {
  if (first < steps.Count()) {
    StepTurns turns(steps, first, step.rule == CurveStep::Rule::Screen);
    for (std::int64_t i = first; i < steps.Count(); ++i, turns.Next()) {
      points.push_back(Point{centre.x + radius * turns.Cos(), centre.y + radius * turns.Sin()});
    }
  }
  if (withEnd) points.push_back(CirclePoint(centre, radius, steps.End()));
}

bool StepBetweenIsNoExtreme(Point centre, double radius, double before, double step, double after) {
  // Far from the origin against its size, a circle's points round too coarsely for the
  // comparison below; too near its neighbour, a point may round either way of it.
  const double size = std::fabs(radius);
  if (!(size > 0.0) || !(std::fabs(centre.x) <= 1e6 * size && std::fabs(centre.y) <= 1e6 * size))
    return false;
  if (!(std::fabs(step - before) >= 1e-3 && std::fabs(after - step) >= 1e-3)) return false;
  // No multiple of 90 degrees within the angles, widened by a tenth of a degree.
  const double lo = std::min(before, after) - 0.1;
  const double hi = std::max(before, after) + 0.1;
  return std::floor(hi / 90.0) * 90.0 < lo;
}

void IncludeCircleExtremes(Bounds& box, Point centre, double radius, const AngleSteps& steps,
                           std::int64_t first, bool withEnd) {
  const std::int64_t last = steps.Count() - 1;
  auto visit = [&](std::int64_t i) { Include(box, CirclePoint(centre, radius, steps.At(i))); };
  if (last >= first) {
    visit(first);
    // The last position lies between the one before it and the end, which is included.
    if (last != first && !(withEnd && StepBetweenIsNoExtreme(centre, radius, steps.At(last - 1),
                                                             steps.At(last), steps.End()))) {
      visit(last);
    }
    // x is extreme where the angle passes 0 or 180 degrees, y where it passes 90 or 270.
    steps.ForNearestPositions(0.0, 90.0, first, last, visit);
  }
  if (withEnd) Include(box, CirclePoint(centre, radius, steps.End()));
}

}  // namespace morvik
