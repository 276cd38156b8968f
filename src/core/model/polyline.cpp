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

namespace {

// True when the bulge arc from a to b lies well inside `box`, so that no stepped point of it
// can widen the box. Its circle is judged from a radius through a square root instead of
// hypot: within a few roundings of BulgeCircleOf's and widened far beyond them, so that every
// circle passing here passes ComputeBounds' own test too. An arc of half a turn or less lies
// between its chord and the chord moved by its sagitta (|bulge| half-chords) to the side it
// bulges to, which holds the flat arcs of small bulges whose circles reach far beyond, and
// the arcs that bulge inwards from a vertex near the edge. False when it cannot tell (chords
// too long or too short to square).
bool BulgeArcWellInside(Point a, Point b, double bulge, const Bounds& box) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double chord2 = dx * dx + dy * dy;
  if (!(chord2 >= 1e-200 && chord2 <= 1e200)) return false;
  // As BulgeCircleOf: the centre the same bits, the radius from the squared chord.
  const double offset = (1.0 - bulge * bulge) / (2.0 * bulge) / 2.0;
  const Point centre{(a.x + b.x) / 2 - dy * offset, (a.y + b.y) / 2 + dx * offset};
  const double radius =
      std::sqrt(chord2) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge)) * (1.0 + 1e-12);
  const double margin = std::max({std::fabs(centre.x), std::fabs(centre.y), radius}) * 1e-9;
  if (std::fabs(bulge) <= 1.0) {
    // The arc lies in the rectangle of the chord and of the chord moved by the sagitta to
    // the side it bulges to: right of a -> b for a positive bulge.
    const double vx = bulge * dy / 2;
    const double vy = -bulge * dx / 2;
    const double minX = std::min(a.x, b.x) + std::min(vx, 0.0) - margin;
    const double maxX = std::max(a.x, b.x) + std::max(vx, 0.0) + margin;
    const double minY = std::min(a.y, b.y) + std::min(vy, 0.0) - margin;
    const double maxY = std::max(a.y, b.y) + std::max(vy, 0.0) + margin;
    if (minX > box.minX && maxX < box.maxX && minY > box.minY && maxY < box.maxY) return true;
  }
  const double reach = radius + margin;
  return centre.x - reach > box.minX && centre.x + reach < box.maxX &&
         centre.y - reach > box.minY && centre.y + reach < box.maxY;
}

// True when every point within `distance` of p lies strictly inside `box`.
bool WellInside(Point p, double distance, const Bounds& box) {
  return p.x - distance > box.minX && p.x + distance < box.maxX && p.y - distance > box.minY &&
         p.y + distance < box.maxY;
}

// Includes in `box` the stepped points of the bulge arc from a to b (both already in it)
// that can widen it: those IncludeCircleExtremes visits, less the ones that lie well inside.
// Each of them lies close to a point known without its sine and cosine: the first and last
// steps within one step's chord of the vertices, the points nearest to 0, 90, 180 and 270
// degrees within half a step's chord of the circle's own extremes. Every point left out is
// strictly inside the box, so the box is the same bits as the outline's.
void IncludeBulgeExtremes(Bounds& box, const BulgeArc& arc, Point a, Point b) {
  const AngleSteps steps(arc.startDegrees, arc.sweepDegrees, 1.0);
  const std::int64_t first = 1;
  const std::int64_t last = steps.Count() - 1;
  if (last < first) return;
  const Point c = arc.centre;
  const double r = arc.radius;
  // Far above the rounding of the points and of the circle through the vertices.
  const double margin = std::max({std::fabs(c.x), std::fabs(c.y), r}) * 1e-9;
  // Chords of one step (1 degree) and of half a step, rounded up.
  const double stepChord = r * 0.0175 + margin;
  const double halfStepChord = r * 0.0088 + margin;
  const auto visit = [&](std::int64_t i) { Include(box, CirclePoint(c, r, steps.At(i))); };
  // The first and last positions also lie between a vertex and the position next to them.
  if (!WellInside(a, stepChord, box) &&
      !(last > first &&
        StepBetweenIsNoExtreme(c, r, steps.At(0), steps.At(first), steps.At(first + 1)))) {
    visit(first);
  }
  if (last != first && !WellInside(b, stepChord, box) &&
      !(last - 1 > first &&
        StepBetweenIsNoExtreme(c, r, steps.At(last - 1), steps.At(last), steps.End()))) {
    visit(last);
  }
  steps.ForNearestPositions(0.0, 90.0, first, last, [&](std::int64_t i) {
    // Bulge arcs start within half a turn of 0 and sweep less than a turn: the angle lies
    // within -540 .. 540 degrees, so the shifted quotient truncates to its floor.
    const auto quarter = static_cast<std::int64_t>(steps.At(i) / 90.0 + 1000.5) % 4;
    const Point extreme = quarter == 0   ? Point{c.x + r, c.y}
                          : quarter == 1 ? Point{c.x, c.y + r}
                          : quarter == 2 ? Point{c.x - r, c.y}
                                         : Point{c.x, c.y - r};
    if (!WellInside(extreme, halfStepChord, box)) visit(i);
  });
}

}  // namespace

Bounds Polyline::ComputeBounds() const {
  Bounds box = kEmptyScanBounds;
  const std::size_t n = vertices.size();
  // As Include, without a branch for each side; and most polylines have no bulge at all.
  bool bulges = false;
  for (const Vertex& v : vertices) {
    box.minX = std::min(box.minX, v.x);
    box.maxX = std::max(box.maxX, v.x);
    box.minY = std::min(box.minY, v.y);
    box.maxY = std::max(box.maxY, v.y);
    bulges |= v.bulge != 0.0;
  }
  const std::size_t segments = bulges ? SegmentCount() : 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const double bulge = vertices[i].bulge;
    if (bulge == 0.0) continue;
    const Point a = At(vertices[i]);
    const Point b = At(vertices[i + 1 < n ? i + 1 : 0]);
    if (BulgeArcWellInside(a, b, bulge, box)) continue;
    BulgeArc arc;
    if (!BulgeCircleOf(a, b, bulge, arc)) continue;
    // Every stepped point lies on the circle, give or take a rounding far below the margin:
    // a circle well inside the box cannot widen it, and needs no angles.
    const double reach =
        arc.radius +
        std::max({std::fabs(arc.centre.x), std::fabs(arc.centre.y), arc.radius}) * 1e-9;
    if (arc.centre.x - reach > box.minX && arc.centre.x + reach < box.maxX &&
        arc.centre.y - reach > box.minY && arc.centre.y + reach < box.maxY) {
      continue;
    }
    BulgeAnglesOf(a, bulge, arc);
    IncludeBulgeExtremes(box, arc, a, b);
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
