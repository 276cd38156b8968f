// Arc angles.
#include "model/arc.h"

#include <cmath>
#include <utility>

#include "model/curve_steps.h"
#include "model/cut_object_list.h"

namespace morvik {

namespace {

// Brings an arc's angles into a start within one turn and an end counted on from it, from which
// Steps and MiddleOfCut take the step angles and the middle point of the cut.
double IntoOneTurn(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;  // fmod of a tiny negative value can round up to 360
  return a;
}
}  // namespace

void Arc::NormalisedAngles(double& start, double& end) const {
  start = IntoOneTurn(startAngle);
  end = start + CounterClockwiseSweep(startAngle, endAngle, 360.0);
}

AngleSteps Arc::Steps(double stepDegrees) const {
  double start;
  double end;
  NormalisedAngles(start, end);
  return AngleSteps(start, end - start, stepDegrees);
}

void Arc::CopyMovedWithAngles(const Arc& source, Point offset) {
  CopyMoved(source, offset);
  startAngle = source.startAngle;
  endAngle = source.endAngle;
}

bool Arc::MiddleOfCut(Point& middle) const {
  double start;
  double end;
  NormalisedAngles(start, end);
  // The end may pass 360, which keeps the middle on the arc: from 350 to 10 gives 350 and 370, so
  // 360, where the raw angles would average 180.
  middle = CirclePoint(centre, radius, (start + end) / 2);
  return true;
}

}  // namespace morvik
