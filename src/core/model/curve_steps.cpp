// Chord stepping of arcs.
#include "model/curve_steps.h"

#include <cmath>

namespace morvik {

namespace {
// No curve gets more chords than this, however fine its step; it bounds the work that
// absurd radii or zooms in a file could cause.
constexpr double kMaxSteps = 360000.0;
}  // namespace

double DrawingStepDegrees(double zoom, double radius) {
  const double step = 2.25 / std::sqrt(zoom * radius * 0.001);
  if (std::isnan(step) || step <= 0.0) return 1.0;
  if (step > 2.0) return 2.0;
  const double finest = 360.0 / kMaxSteps;
  return step < finest ? finest : step;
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

void AppendCirclePoints(std::vector<Point>& points, Point centre, double radius,
                        const AngleSteps& steps, std::int64_t first, bool withEnd) {
  for (std::int64_t i = first; i < steps.Count(); ++i) {
    points.push_back(CirclePoint(centre, radius, steps.At(i)));
  }
  if (withEnd) points.push_back(CirclePoint(centre, radius, steps.End()));
}

void IncludeCircleExtremes(Bounds& box, Point centre, double radius, const AngleSteps& steps,
                           std::int64_t first, bool withEnd) {
  const std::int64_t last = steps.Count() - 1;
  auto visit = [&](std::int64_t i) { Include(box, CirclePoint(centre, radius, steps.At(i))); };
  if (last >= first) {
    visit(first);
    if (last != first) visit(last);
    // x is extreme where the angle passes 0 or 180 degrees, y where it passes 90 or 270.
    steps.ForNearestPositions(0.0, 90.0, first, last, visit);
  }
  if (withEnd) Include(box, CirclePoint(centre, radius, steps.End()));
}

}  // namespace morvik
