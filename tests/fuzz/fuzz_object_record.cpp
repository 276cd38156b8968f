// libFuzzer target: arbitrary bytes read as one object record, then drawn, hit-tested and saved.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>   // fprintf
#include <cstdlib>  // abort
#include <memory>
#include <string>
#include <vector>

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/object_records.h"
#include "files/tag_stream.h"
#include "model/arc.h"
#include "model/canvas.h"
#include "model/circle.h"
#include "model/cut_object.h"
#include "model/cut_object_list.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace {

using namespace morvik;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Reads one record the way the CUT reader does: the group tag, the kind item, then the
// kind's own Load. nullptr when the bytes are not a record.
std::unique_ptr<CutObject> ReadRecord(const void* data, std::size_t size) {
  TagStream stream;
  stream.OpenMemory(data, size);
  try {
    const Tag group = stream.ReadTag();
    if (group.id != kTagObject || group.kind != kTagGroup) return nullptr;
    const Tag kindTag = stream.ReadTag();
    if (kindTag.id != kTagKind || kindTag.kind != kTagU32 || kindTag.count != 1) return nullptr;
    std::unique_ptr<CutObject> object = CutObjectList::CreateObject(stream.ReadI32());
    if (object == nullptr) return nullptr;
    ReadObjectRecord(stream, *object, group.count - 1);
    return object;
  } catch (const FormatError&) {
    return nullptr;  // the ordinary outcome for most inputs; anything else escapes and crashes
  }
}

// Checks the pen protocol and that clipped segments stay inside the clip window. Nothing is
// stored: a huge outline must not make the checker itself run out of memory.
class CheckingCanvas final : public Canvas {
 public:
  explicit CheckingCanvas(const DeviceRect* window) : window_(window) {}

  void SelectPen(PenStyle, Rgb) override {
    if (penDepth_++ != 0) Fail("pen selected twice");
    ++calls_;
  }
  void DrawSegments(const DeviceSegment* segments, std::size_t count) override {
    if (penDepth_ != 1) Fail("segments drawn without a pen");
    if (count == 0) Fail("empty segment batch");
    ++calls_;
    if (window_ == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) {
      if (!Inside(segments[i].from) || !Inside(segments[i].to)) Fail("segment outside the clip");
    }
  }
  void RestorePen() override {
    if (penDepth_-- != 1) Fail("pen restored without being selected");
    ++calls_;
  }

  int penDepth() const { return penDepth_; }
  int calls() const { return calls_; }

 private:
  bool Inside(DevicePoint p) const {
    return p.x >= window_->left && p.x <= window_->right && p.y >= window_->top &&
           p.y <= window_->bottom;
  }
  const DeviceRect* window_;
  int penDepth_ = 0;
  int calls_ = 0;
};

void DrawAndCheck(const CutObject& object, DrawContext& context, bool clipped) {
  DeviceRect window;
  if (clipped) {
    // A scrolled view: a clip rectangle away from the origin, where the interpolation of
    // clipping works with the largest differences.
    context.SetClipRect(DeviceRect{100, 50, 740, 530});
    window = {context.clipRect.left - context.clipOrigin.x,
              context.clipRect.top - context.clipOrigin.y,
              context.clipRect.right - context.clipOrigin.x,
              context.clipRect.bottom - context.clipOrigin.y};
  } else {
    context.SetClipRect(std::nullopt);
  }
  CheckingCanvas canvas(clipped ? &window : nullptr);
  const int drawn = object.Draw(canvas, context, CutFlags{object.reversed, object.divided});
  if (canvas.penDepth() != 0) Fail("pen left selected");
  if (object.IsActive()) {
    if (drawn != 1 || canvas.calls() < 2) Fail("active object not drawn");
  } else if (drawn != 0 || canvas.calls() != 0) {
    Fail("inactive object drawn");
  }
}

bool Finite(Point p) { return std::fabs(p.x) < 1e150 && std::fabs(p.y) < 1e150; }

void CheckSelection(const CutObject& object) {
  const Bounds b = object.bounds;
  const bool ordered = b.minX <= b.maxX && b.minY <= b.maxY;
  if (!object.IsActive()) {
    if (object.InRect(-1e308, -1e308, 1e308, 1e308, 1, 1)) Fail("inactive object in a rectangle");
    if (object.HitTest(b.minX, b.minY, nullptr, 1, 1)) Fail("inactive object hit");
    return;
  }
  if (ordered) {
    if (!object.InRect(b.minX, b.minY, b.maxX, b.maxY, 0, 0)) Fail("object not inside its bounds");
    if (!object.InRect(b.maxX, b.maxY, b.minX, b.minY, 0, 0))
      Fail("InRect depends on corner order");
  }
  double distance = -1;
  if (object.HitTest((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, &distance, 0.5, 0.5) &&
      !(distance <= 0.5)) {
    Fail("hit farther than the tolerance");
  }

  // The start of an outline whose first piece is a chord lies exactly on it: its distance
  // is an exact 0, so it must hit. Circles and bulges measure to the radius instead, which
  // rounding may miss by a little; they are left out.
  std::vector<Point> outline;
  object.AppendOutline(outline, CurveStep::OneDegree());
  bool chordFirst = false;
  switch (object.Kind()) {
    case kKindLine:
    case kKindEllipse:
    case kKindSpline: chordFirst = true; break;
    case kKindPolyline: {
      const auto& polyline = static_cast<const Polyline&>(object);
      chordFirst = polyline.SegmentCount() > 0 && polyline.vertices[0].bulge == 0.0;
      break;
    }
    default: break;
  }
  if (chordFirst && outline.size() >= 2 && Finite(outline[0]) && Finite(outline[1]) &&
      !object.HitTest(outline[0].x, outline[0].y, nullptr, 0.01, 0.01)) {
    Fail("the start of the outline is not hit");
  }
}

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool SameBits(Point a, Point b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

template <typename T, typename Same>
bool SameArrays(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}

// Every field a record stores, geometry compared bit for bit so that NaN payloads and -0
// must survive too. Flags are stored as bytes: only their low 8 bits come back.
bool SameRecord(const CutObject& a, const CutObject& b) {
  if (a.Kind() != b.Kind() || a.layerIndex != b.layerIndex || a.colourNumber != b.colourNumber ||
      a.colour != b.colour || (a.enabled & 0xFF) != b.enabled ||
      (a.reversed & 0xFF) != b.reversed || (a.deleted & 0xFF) != b.deleted ||
      (a.divided & 0xFF) != b.divided) {
    return false;
  }
  switch (a.Kind()) {
    case kKindLine: {
      const auto& x = static_cast<const Line&>(a);
      const auto& y = static_cast<const Line&>(b);
      return SameBits(x.start, y.start) && SameBits(x.end, y.end);
    }
    case kKindPolyline: {
      const auto& x = static_cast<const Polyline&>(a);
      const auto& y = static_cast<const Polyline&>(b);
      return x.polylineFlags == y.polylineFlags &&
             SameArrays(x.vertices, y.vertices, [](const Vertex& v, const Vertex& w) {
               return SameBits(v.x, w.x) && SameBits(v.y, w.y) && SameBits(v.bulge, w.bulge);
             });
    }
    case kKindArc: {
      const auto& x = static_cast<const Arc&>(a);
      const auto& y = static_cast<const Arc&>(b);
      return SameBits(x.centre, y.centre) && SameBits(x.radius, y.radius) &&
             SameBits(x.startAngle, y.startAngle) && SameBits(x.endAngle, y.endAngle);
    }
    case kKindCircle: {
      const auto& x = static_cast<const Circle&>(a);
      const auto& y = static_cast<const Circle&>(b);
      return SameBits(x.centre, y.centre) && SameBits(x.radius, y.radius);
    }
    case kKindEllipse: {
      const auto& x = static_cast<const Ellipse&>(a);
      const auto& y = static_cast<const Ellipse&>(b);
      return SameBits(x.centre, y.centre) && SameBits(x.majorAxis, y.majorAxis) &&
             SameBits(x.axisRatio, y.axisRatio) && SameBits(x.startParam, y.startParam) &&
             SameBits(x.endParam, y.endParam);
    }
    case kKindSpline: {
      const auto& x = static_cast<const Spline&>(a);
      const auto& y = static_cast<const Spline&>(b);
      const auto same = [](Point p, Point q) { return SameBits(p, q); };
      return x.splineFlags == y.splineFlags && x.degree == y.degree &&
             SameBits(x.tolerance1, y.tolerance1) && SameBits(x.tolerance2, y.tolerance2) &&
             SameBits(x.tolerance3, y.tolerance3) &&
             SameArrays(x.controlPoints, y.controlPoints, same) &&
             SameArrays(x.fitPoints, y.fitPoints, same) &&
             SameArrays(x.knots, y.knots, [](double p, double q) { return SameBits(p, q); });
    }
    default: return false;
  }
}

std::string Saved(const CutObject& object) {
  TagStream stream;
  stream.OpenMemoryForWrite();
  WriteObjectRecord(stream, object);
  return stream.Buffer();
}

void CheckRoundTrip(const CutObject& object) {
  const std::string bytes = Saved(object);
  const std::unique_ptr<CutObject> again = ReadRecord(bytes.data(), bytes.size());
  if (again == nullptr) Fail("a saved record does not load");
  if (!SameRecord(object, *again)) Fail("a saved record loads with other fields");
  if (Saved(*again) != bytes) Fail("saving a reloaded record gives other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::unique_ptr<CutObject> object = ReadRecord(data, size);
  if (object == nullptr) return 0;
  object->RecalcBounds();
  const Bounds bounds = object->bounds;

  // A document's context: a zoom the view allows and a rotation chosen by the input, so that
  // all four mappings are exercised. The clipped pass uses the extents a DXF header may
  // declare, which need not hold the object: its points then map far outside the device
  // range on both sides. The other pass uses extents computed from the object.
  DrawContext context(DrawingMapping({0, 0}, {420, 297}));
  context.rotation = 90 * static_cast<std::int32_t>(data[size - 1] % 4);
  context.zoom = 0.016;
  context.arrows = true;
  DrawAndCheck(*object, context, true);
  context.mapping = DrawingMapping({bounds.minX, bounds.minY}, {bounds.maxX, bounds.maxY});
  context.zoom = 6.25e-5;
  object->selected = 1;
  DrawAndCheck(*object, context, false);
  object->selected = 0;

  CheckSelection(*object);
  CheckRoundTrip(*object);
  return 0;
}
