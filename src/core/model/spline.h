// A B-spline given by its control points and knot vector (DXF SPLINE).
#pragma once

#include <vector>

#include "model/cut_object.h"

namespace morvik {

class Spline : public CutObject {
 public:
  std::int32_t Kind() const override { return kKindSpline; }
  std::unique_ptr<CutObject> Clone() const override { return std::make_unique<Spline>(*this); }
  // The flattening (forward). The angle steps do not apply to splines; for the screen, each
  // span keeps only every so many of its points, as far apart as its chords may be while
  // staying within the step's tolerance of the curve.
  void AppendOutline(std::vector<Point>& points, const CurveStep& step) const override;
  // Copies the layer name, colour number and the curve with its points moved by `offset`.
  void CopyMoved(const Spline& source, Point offset);

  // The curve point at parameter t in span k (de Boor, knot indices shifted up by one).
  Point DeBoorPoint(double t, int k) const;
  // Appends the points of span k, counting up (forward) or down, skipping a point equal to
  // the previous one. Spans whose data the arrays do not hold are skipped.
  void FlattenSpan(int k, bool forward, std::vector<Point>& points) const;
  // The span range drawn: first..last inclusive, empty when last < first.
  long long FirstSpan() const { return static_cast<long long>(degree) - 1; }
  long long LastSpan() const;

  std::int32_t splineFlags = 0;
  std::int32_t degree = 0;
  double tolerance1 = 1e-7;
  double tolerance2 = 1e-7;
  double tolerance3 = 1e-7;
  std::vector<Point> controlPoints;
  std::vector<Point> fitPoints;  // stored only
  std::vector<double> knots;

 protected:
  double Distance(double x, double y, double toleranceX, double toleranceY) const override;
  Bounds ComputeBounds() const override;
  bool MiddleOfCut(Point& middle) const override;

 private:
  // Span k, forward, with only every so many of its points (as far apart as chords within
  // `toleranceMm` of the curve may be) and its end.
  void FlattenSpanForScreen(int k, double toleranceMm, std::vector<Point>& points) const;
};

}  // namespace morvik
