// Ellipse geometry.
#include "model/ellipse.h"

#include <cmath>
#include <utility>

#include "model/cut_object_list.h"

namespace morvik {

namespace {
constexpr double kTwoPi = 2.0 * kPi;
}  // namespace

Point Ellipse::PointAt(double t) const { return PointAt(std::cos(t), std::sin(t)); }

Point Ellipse::PointAt(double c, double s) const {
  // The minor axis is the major axis turned a quarter counter-clockwise, times the ratio.
  return Point{centre.x + majorAxis.x * c - axisRatio * majorAxis.y * s,
               centre.y + majorAxis.y * c + axisRatio * majorAxis.x * s};
}

double Ellipse::LargerSemiAxis() const {
  const double major = std::hypot(majorAxis.x, majorAxis.y);
  const double minor = major * std::fabs(axisRatio);
  return minor > major ? minor : major;
}

double Ellipse::ParameterSweep() const {
  const double sweep = CounterClockwiseSweep(startParam, endParam, kTwoPi);
  return sweep == 0.0 ? kTwoPi : sweep;
}

AngleSteps Ellipse::Steps(double stepDegrees) const {
  // Parameters beyond a turn start at the same place as their remainder.
  const double start = std::fabs(startParam) < kTwoPi ? startParam : std::fmod(startParam, kTwoPi);
  return AngleSteps(start / kDegToRad, ParameterSweep() / kDegToRad, stepDegrees);
}

void Ellipse::AppendOutline(std::vector<Point>& points, const CurveStep& step) const {
  const AngleSteps steps = Steps(step.For(LargerSemiAxis()));
  StepTurns turns(steps, 0, step.rule == CurveStep::Rule::Screen);
  for (std::int64_t i = 0; i < steps.Count(); ++i, turns.Next())
    points.push_back(PointAt(turns.Cos(), turns.Sin()));
  points.push_back(PointAt(steps.End() * kDegToRad));
}

Bounds Ellipse::ComputeBounds() const {
  const AngleSteps steps = Steps(1.0);
  Bounds box = kEmptyScanBounds;
  auto visit = [&](std::int64_t i) { Include(box, PointAt(steps.At(i) * kDegToRad)); };
  const std::int64_t last = steps.Count() - 1;
  visit(0);
  if (last != 0) visit(last);
  Include(box, PointAt(steps.End() * kDegToRad));
  // x(t) and y(t) are sinusoids of t; their stepped extremes lie at the positions nearest to
  // their peaks, half a turn apart, or at the ends.
  const double peakX = std::atan2(-axisRatio * majorAxis.y, majorAxis.x) / kDegToRad;
  const double peakY = std::atan2(axisRatio * majorAxis.x, majorAxis.y) / kDegToRad;
  if (std::isfinite(peakX) && std::isfinite(peakY)) {
    steps.ForNearestPositions(peakX, 180.0, 0, last, visit);
    steps.ForNearestPositions(peakY, 180.0, 0, last, visit);
  } else {
    for (std::int64_t i = 1; i < last; ++i) visit(i);
  }
  FinishScanBounds(box);
  return box;
}

double Ellipse::Distance(double x, double y, double toleranceX, double toleranceY) const {
  std::vector<Point> points;
  AppendOutline(points, CurveStep::OneDegree());
  return ChordDistance(points, x, y, toleranceX, toleranceY);
}

bool Ellipse::MiddleOfCut(Point& middle) const {
  const AngleSteps steps = Steps(1.0);
  middle = PointAt((steps.Start() + steps.Sweep() / 2) * kDegToRad);
  return true;
}

void Ellipse::CopyMoved(const Ellipse& source, Point offset) {
  CopyAttributes(source);
  centre = {source.centre.x + offset.x, source.centre.y + offset.y};
  majorAxis = source.majorAxis;
  axisRatio = source.axisRatio;
  startParam = source.startParam;
  endParam = source.endParam;
}

namespace {
// The polar angle (degrees, in the ellipse's own frame) of the point at eccentric parameter
// p (radians): the plotter's elliptical arcs are given by polar angles.
double PolarDegrees(double a, double b, double p) {
  return std::atan2(b * std::sin(p), a * std::cos(p)) / kDegToRad;
}

double IntoOneTurn(double degrees) {
  double t = std::fmod(degrees, 360.0);
  if (t < 0) t += 360.0;
  if (t >= 360.0) t -= 360.0;
  return t;
}
}  // namespace

void Ellipse::PolarAngles(double& t1, double& t2) const {
  const double a = std::hypot(majorAxis.x, majorAxis.y);
  const double b = a * axisRatio;
  // The sweep the drawing shows, from the start parameter.
  const AngleSteps sweep = Steps(1.0);
  const double p1 = sweep.Start() * kDegToRad;
  const double p2 = (sweep.Start() + sweep.Sweep()) * kDegToRad;
  t1 = IntoOneTurn(PolarDegrees(a, b, p1));
  if (ParameterSweep() >= kTwoPi) {
    t2 = t1 + 360.0;
    return;
  }
  t2 = IntoOneTurn(PolarDegrees(a, b, p2));
  if (t1 > t2) t2 += 360.0;
}

}  // namespace morvik
