// A chain of vertices joined by straight or arc segments (DXF bulges).
#pragma once

#include <vector>

#include "model/cut_object.h"

namespace morvik {

struct Vertex {
  double x = 0.0;
  double y = 0.0;
  // tan(theta / 4) of the segment to the next vertex, theta its included angle; positive is
  // counter-clockwise, 0 straight. The last vertex's bulge belongs to the closing segment.
  double bulge = 0.0;
  friend bool operator==(const Vertex&, const Vertex&) = default;
};

// The circle a bulge segment lies on, with the signed sweep from its first vertex.
struct BulgeArc {
  Point centre;
  double radius = 0.0;
  double startDegrees = 0.0;
  double sweepDegrees = 0.0;  // negative runs clockwise
};

// False when the segment a-b is to be treated as straight: no bulge, a zero-length chord,
// or a bulge so extreme that its circle cannot be represented.
bool BulgeArcOf(Point a, Point b, double bulge, BulgeArc& arc);

class Polyline : public CutObject {
 public:
  std::int32_t Kind() const override { return kKindPolyline; }
  std::unique_ptr<CutObject> Clone() const override { return std::make_unique<Polyline>(*this); }
  void AppendOutline(std::vector<Point>& points, const CurveStep& step) const override;
  // Copies the layer name, colour number, flags and the vertices moved by `offset`.
  void CopyMoved(const Polyline& source, Point offset);

  bool IsClosed() const { return (polylineFlags & 1) != 0; }
  // Number of segments drawn: one per vertex pair, plus the closing one when closed.
  std::size_t SegmentCount() const;

  std::int32_t polylineFlags = 0;
  std::vector<Vertex> vertices;

 protected:
  double Distance(double x, double y, double toleranceX, double toleranceY) const override;
  Bounds ComputeBounds() const override;
  bool MiddleOfCut(Point& middle) const override;
};

}  // namespace morvik
