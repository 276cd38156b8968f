// A full circle about `centre`.
#pragma once

#include "model/cut_object.h"

namespace morvik {

class Circle : public CutObject {
 public:
  std::int32_t Kind() const override { return kKindCircle; }
  std::unique_ptr<CutObject> Clone() const override { return std::make_unique<Circle>(*this); }
  void AppendOutline(std::vector<Point>& points, const CurveStep& step) const override;
  // Copies the layer name, colour number, the centre moved by `offset` and the radius.
  void CopyMoved(const Circle& source, Point offset);

  Point centre;
  double radius = 0.0;

 protected:
  double Distance(double x, double y, double toleranceX, double toleranceY) const override;
  Bounds ComputeBounds() const override;
  bool MiddleOfCut(Point& middle) const override;
  // The circle's sweep: 0 to 360 degrees; the Arc replaces it with its own angles.
  virtual AngleSteps Steps(double stepDegrees) const;
};

}  // namespace morvik
