// The abstract cut object: one geometric primitive the blade follows, with its flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/canvas.h"
#include "model/curve_steps.h"
#include "model/cut_order.h"
#include "model/draw_context.h"
#include "model/geometry.h"

namespace morvik {

enum ObjectKind : std::int32_t {
  kKindLine = 0,
  kKindPolyline = 1,
  kKindArc = 2,
  kKindCircle = 3,
  kKindEllipse = 4,
  kKindSpline = 5,
};

// Every kind derives from this. Geometry is in drawing millimetres, y up; angles of arcs in
// degrees counter-clockwise from +x; ellipse parameters in radians. Objects are owned by their
// CutObjectList and never removed from it.
class CutObject {
 public:
  virtual ~CutObject() = default;

  virtual std::int32_t Kind() const = 0;
  virtual std::unique_ptr<CutObject> Clone() const = 0;

  // Computes `bounds` from the geometry (curves stepped at 1 degree); call after loading.
  void RecalcBounds() { bounds = ComputeBounds(); }
  // Copies the layer name and the colour number.
  virtual void CopyAttributes(const CutObject& other);

  // Draws an active object through the context's mapping and clip and returns 1, or returns
  // 0 for an inactive object. `flags` (its cut item's) say where the cut ends, which the
  // context's arrows show; they change nothing else. Writes nothing into the object.
  int Draw(Canvas& device, const DrawContext& context, CutFlags flags = {}) const;
  // Draw in two steps, for a view that keeps the outlines while its zoom stays: the device
  // points of the outline in this context (before arrow heads and clip), appended to `out`;
  // then the drawing from those points, exactly as Draw draws with the same context.
  void AppendDeviceOutline(const DrawContext& context, std::vector<DevicePoint>& out) const;
  int DrawDeviceOutline(Canvas& device, const DrawContext& context, const DevicePoint* points,
                        std::size_t count, CutFlags flags = {}) const;

  // True when the active object's bounds lie inside the rectangle (corners in any order)
  // widened by the tolerances. Millimetres.
  virtual bool InRect(double x1, double y1, double x2, double y2, double toleranceX,
                      double toleranceY) const;
  // True when (x, y) is within toleranceX of the active object's outline; the distance goes to
  // `distance` when given. Millimetres.
  virtual bool HitTest(double x, double y, double* distance, double toleranceX,
                       double toleranceY) const;

  bool IsActive() const { return enabled != 0 && deleted == 0; }

  // The points of the outline in drawing order, curves stepped as `step` says; a spline
  // gives its flattening. Used by drawing, bounds, hit tests and the simulation.
  virtual void AppendOutline(std::vector<Point>& points, const CurveStep& step) const = 0;

  std::string layerName;
  std::int32_t colourNumber = 256;
  std::int32_t layerIndex = 0;
  Rgb colour = 0;
  std::int32_t enabled = 1;
  // The object's own direction flags as its CUT record stores them, kept so that a file
  // saves as it was read; drawing and output take the flags of the object's cut item.
  std::int32_t reversed = 0;
  std::int32_t selected = 0;
  std::int32_t deleted = 0;
  std::int32_t divided = 0;
  Bounds bounds;

 protected:
  CutObject() = default;
  CutObject(const CutObject&) = default;
  CutObject& operator=(const CutObject&) = default;

  // The kind's distance from (x, y) to its outline, for HitTest; the base test passed.
  virtual double Distance(double x, double y, double toleranceX, double toleranceY) const = 0;
  // Bounds from the outline at 1 degree; kinds may compute the same result faster.
  virtual Bounds ComputeBounds() const;
  // Point where a divided cut meets in the middle, for its arrow heads; the outline midpoint
  // by default.
  virtual bool MiddleOfCut(Point& middle) const;
};

// Bounds of a list of points with the start values 2147483647 / -2147483648 and the final
// swap, as every curved kind computes them.
Bounds BoundsOfPoints(const std::vector<Point>& points);

// Swaps per axis where min > max afterwards.
void FinishScanBounds(Bounds& box);

// Distance from (x, y) to the polyline through `points`, counting a chord only when the point
// lies in the chord's box widened by the tolerances; stops at 0. Returns +inf when no chord
// counts.
double ChordDistance(const std::vector<Point>& points, double x, double y, double toleranceX,
                     double toleranceY);

// Distance from (x, y) to the infinite line through a and b (to a when they coincide).
double DistanceToLine(Point a, Point b, double x, double y);

}  // namespace morvik
