// An elliptical arc given by its centre, major axis end point and axis ratio.
#pragma once

#include "model/cut_object.h"

namespace morvik {

class Ellipse : public CutObject {
 public:
  std::int32_t Kind() const override { return kKindEllipse; }
  std::unique_ptr<CutObject> Clone() const override { return std::make_unique<Ellipse>(*this); }
  void AppendOutline(std::vector<Point>& points, const CurveStep& step) const override;
  // Copies the layer name, colour number, the centre moved by `offset` and the shape.
  void CopyMoved(const Ellipse& source, Point offset);

  // The point at eccentric-anomaly parameter t (radians).
  Point PointAt(double t) const;
  // The same from the parameter's cosine and sine.
  Point PointAt(double cosine, double sine) const;
  // The larger semi-axis, which sets the drawing step.
  double LargerSemiAxis() const;
  // The parameter sweep (radians, in (0, 2 pi]) counter-clockwise from startParam: a whole
  // number of turns within rounding (0 -> 6.28318530718), or equal parameters, give the
  // whole ellipse.
  double ParameterSweep() const;
  // The polar angles (degrees, in the ellipse's own frame) of the start and end of that
  // sweep, as the plotter's elliptical arcs take them: t1 in [0, 360), t2 in [t1, t1 + 360],
  // t2 = t1 + 360 for the whole ellipse.
  void PolarAngles(double& t1, double& t2) const;

  Point centre;
  Point majorAxis;  // end point of the major axis, relative to the centre
  double axisRatio = 0.0;
  double startParam = 0.0;
  double endParam = 0.0;

 protected:
  double Distance(double x, double y, double toleranceX, double toleranceY) const override;
  Bounds ComputeBounds() const override;
  bool MiddleOfCut(Point& middle) const override;

 private:
  // The parameter sweep in degrees, from startParam (see ParameterSweep).
  AngleSteps Steps(double stepDegrees) const;
};

}  // namespace morvik
