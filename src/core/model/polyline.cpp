// Polyline geometry and bulge arcs.
#include "model/polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/cut_object_list.h"

namespace morvik {

namespace {

Point At(const Vertex& v) { return Point{v.x, v.y}; }
}  // namespace

namespace {

// The circle of BulgeArcOf alone, without its angles.
bool BulgeCircleOf(Point a, Point b, double bulge, BulgeArc& arc) {
  if (bulge == 0.0 || !std::isfinite(bulge)) return false;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double chord = std::hypot(dx, dy);
  if (chord == 0.0 || !std::isfinite(chord)) return false;
  // The centre lies on the chord's perpendicular bisector, (1 - b^2) / (2 b) half-chords to
  // the left of a->b; the radius is chord (1 + b^2) / (4 |b|).
  const double offset = (1.0 - bulge * bulge) / (2.0 * bulge) / 2.0;
  const Point centre{(a.x + b.x) / 2 - dy * offset, (a.y + b.y) / 2 + dx * offset};
  const double radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius)) return false;
  arc.centre = centre;
  arc.radius = radius;
  return true;
}

void BulgeAnglesOf(Point a, double bulge, BulgeArc& arc) {
  arc.startDegrees = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x) / kDegToRad;
  arc.sweepDegrees = 4.0 * std::atan(bulge) / kDegToRad;
}

}  // namespace

bool BulgeArcOf(Point a, Point b, double bulge, BulgeArc& arc) {
  if (!BulgeCircleOf(a, b, bulge, arc)) return false;
  BulgeAnglesOf(a, bulge, arc);
  return true;
}

std::size_t Polyline::SegmentCount() const {
  if (vertices.empty()) return 0;
  return IsClosed() ? vertices.size() : vertices.size() - 1;
}

void Polyline::AppendOutline(std::vector<Point>& points, const CurveStep& step) const {
  if (vertices.empty()) return;
  points.push_back(At(vertices[0]));
  const std::size_t n = vertices.size();
  // Each curve is capped at a number of chords, but a polyline holds many curves: its bulges
  // together get no more chords than one curve may have, shared out by their sweeps, so that
  // absurd bulges in a few bytes cannot cost seconds and hundreds of megabytes in one drawing
  // pass. Real polylines, whose bulges sweep a few turns in all, never come near it.
  constexpr double kChordBudget = 360000.0;
  double sweeps = 0.0;
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    BulgeArc arc;
    if (BulgeArcOf(At(vertices[i]), At(vertices[(i + 1) % n]), vertices[i].bulge, arc)) {
      sweeps += std::fabs(arc.sweepDegrees);
    }
  }
  const double finest = sweeps / kChordBudget;
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    const Vertex& v = vertices[i];
    const Point a = At(v);
    const Point b = At(vertices[(i + 1) % n]);
    BulgeArc arc;
    if (BulgeArcOf(a, b, v.bulge, arc)) {
      // The chord points between the two vertices; the vertices themselves stay exact.
      const double degrees = std::max(step.For(arc.radius), finest);
      AppendCirclePoints(points, arc.centre, arc.radius,
                         AngleSteps(arc.startDegrees, arc.sweepDegrees, degrees), 1, false, step);
    }
    points.push_back(b);
  }
}

Bounds Polyline::ComputeBounds() const {
  Bounds box = kEmptyScanBounds;
  const std::size_t n = vertices.size();
  for (const Vertex& v : vertices) Include(box, At(v));
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    const Point a = At(vertices[i]);
    BulgeArc arc;
    if (!BulgeCircleOf(a, At(vertices[(i + 1) % n]), vertices[i].bulge, arc)) continue;
    // Every stepped point lies on the circle, give or take a rounding far below the margin:
    // a circle well inside the box cannot widen it, and needs no angles.
    const double reach =
        arc.radius + std::max({std::fabs(arc.centre.x), std::fabs(arc.centre.y), arc.radius}) * 1e-9;
    if (arc.centre.x - reach > box.minX && arc.centre.x + reach < box.maxX &&
        arc.centre.y - reach > box.minY && arc.centre.y + reach < box.maxY) {
      continue;
    }
    BulgeAnglesOf(a, vertices[i].bulge, arc);
    IncludeCircleExtremes(box, arc.centre, arc.radius,
                          AngleSteps(arc.startDegrees, arc.sweepDegrees, 1.0), 1, false);
  }
  FinishScanBounds(box);
  return box;
}

double Polyline::Distance(double x, double y, double toleranceX, double toleranceY) const {
  double best = std::numeric_limits<double>::infinity();
  const std::size_t n = vertices.size();
  for (std::size_t i = 0; i < SegmentCount(); ++i) {
    const Point a = At(vertices[i]);
    const Point b = At(vertices[(i + 1) % n]);
    BulgeArc arc;
    if (BulgeArcOf(a, b, vertices[i].bulge, arc)) {
      best =
          std::fmin(best, std::fabs(arc.radius - std::hypot(x - arc.centre.x, y - arc.centre.y)));
      continue;
    }
    if (x < std::fmin(a.x, b.x) - toleranceX || x > std::fmax(a.x, b.x) + toleranceX ||
        y < std::fmin(a.y, b.y) - toleranceY || y > std::fmax(a.y, b.y) + toleranceY) {
      continue;
    }
    best = std::fmin(best, DistanceToLine(a, b, x, y));
  }
  return best;
}

bool Polyline::MiddleOfCut(Point&) const {
  return false;  // polylines are never cut divided
}

void Polyline::CopyMoved(const Polyline& source, Point offset) {
  CopyAttributes(source);
  polylineFlags = source.polylineFlags;
  vertices = source.vertices;
  for (Vertex& v : vertices) {
    v.x += offset.x;
    v.y += offset.y;
  }
}

}  // namespace morvik
