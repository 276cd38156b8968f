// Test drawings: one object of every kind with non-default fields, for record and drawing tests.
#pragma once

#include <memory>
#include <vector>

#include "model/arc.h"
#include "model/circle.h"
#include "model/cut_object.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik::test {

// Builds a fixed set of objects whose fields can be compared after a round trip. EveryKind fills
// in each shape first, then a final loop passes every object with its list position to
// SetBaseFields, which derives the shared fields from that number.
inline void SetBaseFields(CutObject& o, int n) {
  // Layers cycle through 0, 1 and 2, so positions 0 and 3 share layer 0.
  o.layerIndex = n % 3;
  o.colourNumber = 10 + n;
  o.colour = 0x00123456u + static_cast<Rgb>(n);
  o.enabled = n % 2;
  o.reversed = 1;
  // Just the object at position 4, the ellipse, is marked deleted.
  o.deleted = n == 4 ? 1 : 0;
  o.divided = n == 0 ? 1 : 0;
}

// Line, Polyline, Arc, Circle, Ellipse, Spline, in kind order.
inline std::vector<std::unique_ptr<CutObject>> EveryKind() {
  std::vector<std::unique_ptr<CutObject>> objects;
  auto line = std::make_unique<Line>();
  line->start = {0.5, -1.25};
  line->end = {10, 5};
  objects.push_back(std::move(line));

  auto polyline = std::make_unique<Polyline>();
  polyline->polylineFlags = 1;
  polyline->vertices = {{0, 0, 0}, {10, 0, 1}, {10, 10, -0.5}};
  objects.push_back(std::move(polyline));

  auto arc = std::make_unique<Arc>();
  arc->centre = {5, 5};
  arc->radius = 2.5;
  arc->startAngle = -90;
  arc->endAngle = 45;
  objects.push_back(std::move(arc));

  auto circle = std::make_unique<Circle>();
  circle->centre = {-3, 4};
  circle->radius = 10;
  objects.push_back(std::move(circle));

  auto ellipse = std::make_unique<Ellipse>();
  ellipse->centre = {100, 50};
  ellipse->majorAxis = {20, 10};
  ellipse->axisRatio = 0.5;
  ellipse->startParam = 0.25;
  ellipse->endParam = 6.0;
  objects.push_back(std::move(ellipse));

  auto spline = std::make_unique<Spline>();
  spline->splineFlags = 8;
  spline->degree = 3;
  spline->tolerance1 = 1e-9;
  spline->tolerance2 = 2e-9;
  spline->tolerance3 = 3e-9;
  spline->controlPoints = {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {50, -10}};
  spline->fitPoints = {{0, 0}, {50, -10}};
  // The knot count must match the curve: 5 control points + degree 3 + 1 = 9. Each end value
  // appears four times, degree + 1, which clamps the curve to its end points.
  spline->knots = {0, 0, 0, 0, 5, 10, 10, 10, 10};
  objects.push_back(std::move(spline));

  // Position decides the flags, so inserting a kind earlier in the list moves them to other
  // objects.
  for (std::size_t n = 0; n < objects.size(); ++n) {
    SetBaseFields(*objects[n], static_cast<int>(n));
    objects[n]->RecalcBounds();
  }
  return objects;
}

}  // namespace morvik::test
