// The behaviour every cut object kind shares: drawing, bounds and selection tests.
#include "model/cut_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/clip.h"

namespace morvik {

namespace {

// Added to mapped points, so the length is in device units and the strokes keep their size at any
// zoom.
constexpr double kArrowLength = 13.0;
constexpr double kArrowAngle = 30.0 * kDegToRad;

// Buffers reused across Draw calls: drawing is single-threaded and per object.
struct DrawScratch {
  std::vector<Point> outline;
  std::vector<DevicePoint> device;
  std::vector<DeviceSegment> segments;
};

// A nested call on the same thread gets the same buffers. Draw holds `device` while the outline
// and segment steps fill the other two, so each step must keep to its own.
DrawScratch& Scratch() {
  thread_local DrawScratch scratch;
  return scratch;
}

DevicePoint RoundedOffset(DevicePoint from, double angle) {
  return DevicePoint{SaturateToInt32(std::floor(from.x + kArrowLength * std::cos(angle) + 0.5)),
                     SaturateToInt32(std::floor(from.y + kArrowLength * std::sin(angle) + 0.5))};
}

// Two strokes from `tip`, each 30 degrees off the direction back towards `back`.
void AddArrowHead(std::vector<DeviceSegment>& out, DevicePoint tip, DevicePoint back) {
  // When both points coincide, atan2(0, 0) gives 0 and the head opens towards +x.
  const double direction =
      std::atan2(static_cast<double>(back.y) - tip.y, static_cast<double>(back.x) - tip.x);
  out.push_back({tip, RoundedOffset(tip, direction + kArrowAngle)});
  out.push_back({tip, RoundedOffset(tip, direction - kArrowAngle)});
}

}  // namespace

// A box that took in no point ends up spanning -2147483648 to 2147483647 here, so for an empty
// outline HitTest's bounds check rejects no ordinary point and Distance decides.
void FinishScanBounds(Bounds& box) {
  if (box.minX > box.maxX) std::swap(box.minX, box.maxX);
  if (box.minY > box.maxY) std::swap(box.minY, box.maxY);
}

Bounds BoundsOfPoints(const std::vector<Point>& points) {
  Bounds box = kEmptyScanBounds;
  for (const Point& p : points) Include(box, p);
  FinishScanBounds(box);
  return box;
}

double DistanceToLine(Point a, Point b, double x, double y) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return std::hypot(x - a.x, y - a.y);
  // The cross product is the length times the perpendicular distance: for a = (0, 0), b = (10, 0)
  // and the point (3, 4) it is 40, and 40 / 10 = 4.
  return std::fabs(dx * (y - a.y) - dy * (x - a.x)) / length;
}

double ChordDistance(const std::vector<Point>& points, double x, double y, double toleranceX,
                     double toleranceY) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point a = points[i - 1];
    const Point b = points[i];
    // DistanceToLine measures to an endless line, so this box is what ends the chord. With
    // tolerance 1, the chord (0, 0)-(10, 0) counts for (10.5, 0), at distance 0, but not for (12,
    // 0).
    if (x < std::min(a.x, b.x) - toleranceX || x > std::max(a.x, b.x) + toleranceX ||
        y < std::min(a.y, b.y) - toleranceY || y > std::max(a.y, b.y) + toleranceY) {
      continue;
    }
    best = std::min(best, DistanceToLine(a, b, x, y));
    if (best == 0.0) break;
  }
  return best;
}

void CutObject::CopyAttributes(const CutObject& other) {
  layerName = other.layerName;
  colourNumber = other.colourNumber;
}

Bounds CutObject::ComputeBounds() const {
  std::vector<Point> points;
  AppendOutline(points, CurveStep::OneDegree());
  return BoundsOfPoints(points);
}

bool CutObject::MiddleOfCut(Point& middle) const {
  std::vector<Point> points;
  AppendOutline(points, CurveStep::OneDegree());
  if (points.empty()) return false;
  // Takes the lower middle by index, not by length: index 2 of 5 points, index 1 of 4.
  middle = points[(points.size() - 1) / 2];
  return true;
}

void CutObject::AppendDeviceOutline(const DrawContext& ctx, std::vector<DevicePoint>& out) const {
  std::vector<Point>& outline = Scratch().outline;
  outline.clear();
  // Curves small on screen are drawn with fewer chords, each still within a fraction of a
  // pixel of the curve. Arrow heads point back along the last chord, so an object showing
  // them keeps the drawing step, whose chords follow the curve's direction closely.
  AppendOutline(outline,
                ctx.arrows ? CurveStep::ForZoom(ctx.zoom) : CurveStep::ForScreen(ctx.zoom));
  for (const Point& p : outline) out.push_back(ctx.MapToDevice(p));
}

int CutObject::Draw(Canvas& device, const DrawContext& ctx, CutFlags flags) const {
  if (!IsActive()) return 0;
  std::vector<DevicePoint>& points = Scratch().device;
  // AppendDeviceOutline only appends, so without this the previous object's points would be drawn
  // again.
  points.clear();
  AppendDeviceOutline(ctx, points);
  return DrawDeviceOutline(device, ctx, points.data(), points.size(), flags);
}

int CutObject::DrawDeviceOutline(Canvas& device, const DrawContext& ctx, const DevicePoint* points,
                                 std::size_t count, CutFlags flags) const {
  if (!IsActive()) return 0;
  if (count == 0) return 1;
  DrawScratch& scratch = Scratch();
  scratch.segments.clear();
  const DevicePoint* pts = points;
  for (std::size_t i = 1; i < count; ++i) scratch.segments.push_back({pts[i - 1], pts[i]});

  if (ctx.arrows && count >= 2) {
    Point middle;
    // Divided wins over reversed; if no middle is found, the reversed flag decides as for an
    // undivided cut.
    if (flags.divided != 0 && MiddleOfCut(middle)) {
      // Both halves end in the middle: one head arriving from each side.
      const DevicePoint m = ctx.MapToDevice(middle);
      std::size_t nearest = 0;
      std::int64_t best = std::numeric_limits<std::int64_t>::max();
      for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t dx = static_cast<std::int64_t>(pts[i].x) - m.x;
        const std::int64_t dy = static_cast<std::int64_t>(pts[i].y) - m.y;
        // The strict comparison keeps the earliest of equally near points.
        if (dx * dx + dy * dy < best) {
          best = dx * dx + dy * dy;
          nearest = i;
        }
      }
      // At either end of the outline the missing neighbour is replaced by the end point itself,
      // which keeps the index in range.
      const DevicePoint before = nearest > 0 ? pts[nearest - 1] : pts[0];
      const DevicePoint after = nearest + 1 < count ? pts[nearest + 1] : pts[count - 1];
      AddArrowHead(scratch.segments, m, before);
      AddArrowHead(scratch.segments, m, after);
    } else if (flags.reversed != 0) {
      AddArrowHead(scratch.segments, pts[0], pts[1]);
    } else {
      AddArrowHead(scratch.segments, pts[count - 1], pts[count - 2]);
    }
  }

  // Runs after the arrow heads are added, so their strokes are clipped and shifted too. An empty
  // rectangle means neither clipping nor the origin shift.
  if (!ctx.clipRect.IsEmpty()) {
    std::size_t kept = 0;
    for (DeviceSegment s : scratch.segments) {
      if (!ClipLineToRect(ctx.clipRect, s.from, s.to)) continue;
      s.from.x -= ctx.clipOrigin.x;
      s.from.y -= ctx.clipOrigin.y;
      s.to.x -= ctx.clipOrigin.x;
      s.to.y -= ctx.clipOrigin.y;
      // `kept` never passes the segment being read, so compacting in place overwrites no unread
      // one.
      scratch.segments[kept++] = s;
    }
    scratch.segments.resize(kept);
  }

  if (selected != 0) {
    device.SelectPen(PenStyle::Dotted, ctx.selectionColour);
  } else {
    device.SelectPen(PenStyle::Solid, colour);
  }
  if (!scratch.segments.empty()) {
    device.DrawSegments(scratch.segments.data(), scratch.segments.size());
  }
  // Pairs with either SelectPen above, even when clipping left nothing to draw.
  device.RestorePen();
  return 1;
}

bool CutObject::InRect(double x1, double y1, double x2, double y2, double toleranceX,
                       double toleranceY) const {
  if (!IsActive()) return false;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // Demands containment, not overlap: bounds of 0 to 10 fit a rectangle of 1 to 9 at tolerance 1,
  // but not at 0.5.
  return bounds.minX >= x1 - toleranceX && bounds.maxX <= x2 + toleranceX &&
         bounds.minY >= y1 - toleranceY && bounds.maxY <= y2 + toleranceY;
}

bool CutObject::HitTest(double x, double y, double* distance, double toleranceX,
                        double toleranceY) const {
  if (!IsActive()) return false;
  // Relies on RecalcBounds having run since the geometry last changed; outdated bounds would
  // reject points on the outline.
  if (x < bounds.minX - toleranceX || x > bounds.maxX + toleranceX ||
      y < bounds.minY - toleranceY || y > bounds.maxY + toleranceY) {
    return false;
  }
  const double d = Distance(x, y, toleranceX, toleranceY);
  // Written even when the result is a miss by tolerance, but left untouched by the early returns
  // above.
  if (distance != nullptr) *distance = d;
  return d <= toleranceX;
}

}  // namespace morvik
