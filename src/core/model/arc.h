// A circular arc, counter-clockwise from `startAngle` to `endAngle` (degrees).
#pragma once

#include "model/circle.h"

namespace morvik {

class Arc : public Circle {
 public:
  std::int32_t Kind() const override { return kKindArc; }
  std::unique_ptr<CutObject> Clone() const override { return std::make_unique<Arc>(*this); }
  // Copies as the circle does, and also the two angles.
  void CopyMovedWithAngles(const Arc& source, Point offset);

  // The start brought into [0, 360) and the end the arc's counter-clockwise sweep after it,
  // at most a full turn (0 -> 360 and 90 -> 450 are full circles): the sweep the arc is
  // drawn, bounded, sorted and cut with. Equal angles give an empty sweep.
  void NormalisedAngles(double& start, double& end) const;

  double startAngle = 0.0;
  double endAngle = 0.0;

 protected:
  bool MiddleOfCut(Point& middle) const override;
  AngleSteps Steps(double stepDegrees) const override;
};

}  // namespace morvik
