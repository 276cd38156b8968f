// A straight cut from `start` to `end`.
#pragma once

#include "model/cut_object.h"

namespace morvik {

class Line : public CutObject {
 public:
  std::int32_t Kind() const override { return kKindLine; }
  std::unique_ptr<CutObject> Clone() const override { return std::make_unique<Line>(*this); }
  void AppendOutline(std::vector<Point>& points, const CurveStep& step) const override;
  // Copies the layer name, colour number and the end points moved by `offset`.
  void CopyMoved(const Line& source, Point offset);

  Point start;
  Point end;

 protected:
  double Distance(double x, double y, double toleranceX, double toleranceY) const override;
  Bounds ComputeBounds() const override;
  bool MiddleOfCut(Point& middle) const override;
};

}  // namespace morvik
