// Arcs and ellipses whose sweep is a whole turn as files write it (2 pi rounded up, 0 -> 360,
// 90 -> 450, an end a hair past or short of the turn) and one whose end passes 2 pi: read
// from DXF text, they are bounded, drawn and cut along the whole curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/dxf_text.h"
#include "command_test_support.h"
#include "files/dxf_reader.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"
#include "model/progress.h"
#include "output/command_reader.h"
#include "output/object_commands.h"
#include "output/plotter_transform.h"

namespace morvik {
namespace {

using test::DxfText;

// One curve as the file writes it, and the curve it means, worked out here: the point at
// parameter t of c + u cos t + v sin t for t from `from` over `sweep` radians.
struct Case {
  const char* name;
  std::string entity;
  Point centre, u, v;
  double from, sweep;
};

std::string Ellipse(const char* cx, const char* cy, const char* mx, const char* my,
                    const char* ratio, const char* start, const char* end) {
  return DxfText()
      .Group(0, "ELLIPSE")
      .Group(8, "0")
      .Group(10, cx)
      .Group(20, cy)
      .Group(11, mx)
      .Group(21, my)
      .Group(40, ratio)
      .Group(41, start)
      .Group(42, end)
      .Text();
}

std::string Arc(const char* cx, const char* cy, const char* r, const char* start, const char* end) {
  return DxfText()
      .Group(0, "ARC")
      .Group(8, "0")
      .Group(10, cx)
      .Group(20, cy)
      .Group(40, r)
      .Group(50, start)
      .Group(51, end)
      .Text();
}

constexpr double kTurn = 2 * kPi;

std::vector<Case> Cases() {
  const double d = kDegToRad;
  return {
      // Electrical symbols: whole ellipses ending at 2 pi rounded up.
      {"whole ellipse, tilted",
       Ellipse("97.566351", "52.831357", "0.0", "-0.127509761333", "0.5", "0.0", "6.28318530718"),
       {97.566351, 52.831357},
       {0, -0.127509761333},
       {0.5 * 0.127509761333, 0},
       0,
       kTurn},
      {"whole ellipse",
       Ellipse("4.8867", "0.067096", "0.364527905929", "0.0", "0.895939", "0.0", "6.28318530718"),
       {4.8867, 0.067096},
       {0.364527905929, 0},
       {0, 0.895939 * 0.364527905929},
       0,
       kTurn},
      {"whole ellipse from a tiny start",
       Ellipse("101.160734181", "70.407240419", "2.21710118166e-16", "1.81046029587",
               "0.929063392819", "6.59194920871e-17", "6.28318530718"),
       {101.160734181, 70.407240419},
       {2.21710118166e-16, 1.81046029587},
       {-0.929063392819 * 1.81046029587, 0.929063392819 * 2.21710118166e-16},
       6.59194920871e-17,
       kTurn},
      // A quarter from 3 pi / 2 (rounded up) to just past 0.
      {"quarter ellipse past zero",
       Ellipse("36.793229334", "61.080352", "-1.93e-14", "-2.781248445", "0.923077",
               "4.71238898038", "4.14742025445e-13"),
       {36.793229334, 61.080352},
       {-1.93e-14, -2.781248445},
       {0.923077 * 2.781248445, 0.923077 * -1.93e-14},
       4.71238898038,
       kTurn - 4.71238898038 + 4.14742025445e-13},
      // A furniture outline: a partial ellipse whose end parameter passes 2 pi.
      {"partial ellipse past 2 pi",
       Ellipse("0.0", "-575.0", "0.0", "-325.0", "0.815384615385", "3.87496216954",
               "8.69140844482"),
       {0, -575},
       {0, -325},
       {0.815384615385 * 325, 0},
       3.87496216954,
       8.69140844482 - 3.87496216954},
      {"whole ellipse, large",
       Ellipse("0.0", "0.0", "-400.0", "0.0", "0.75", "0.0", "6.28318530718"),
       {0, 0},
       {-400, 0},
       {0, -300},
       0,
       kTurn},
      // Rings of lettering: full-turn arcs.
      {"arc 0 -> 360",
       Arc("20.0", "30.0", "5.0", "0.0", "360.0"),
       {20, 30},
       {5, 0},
       {0, 5},
       0,
       kTurn},
      {"arc 90 -> 450",
       Arc("20.0", "30.0", "5.0", "90.0", "450.0"),
       {20, 30},
       {5, 0},
       {0, 5},
       90 * d,
       kTurn},
      {"arc 0 -> 360.0000001",
       Arc("20.0", "30.0", "5.0", "0.0", "360.0000001"),
       {20, 30},
       {5, 0},
       {0, 5},
       0,
       kTurn},
      {"arc 0 -> 359.99999427",
       Arc("2.0", "3.0", "2.5", "0.0", "359.99999427"),
       {2, 3},
       {2.5, 0},
       {0, 2.5},
       0,
       kTurn},
  };
}

Point At(const Case& c, double t) {
  return {c.centre.x + c.u.x * std::cos(t) + c.v.x * std::sin(t),
          c.centre.y + c.u.y * std::cos(t) + c.v.y * std::sin(t)};
}

std::vector<Point> TrueCurve(const Case& c, int samples) {
  std::vector<Point> points;
  for (int i = 0; i <= samples; ++i) points.push_back(At(c, c.from + c.sweep * i / samples));
  return points;
}

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToChain(Point p, const std::vector<Point>& chain) {
  double best = chain.empty() ? INFINITY : std::hypot(p.x - chain[0].x, p.y - chain[0].y);
  for (std::size_t i = 1; i < chain.size(); ++i)
    best = std::min(best, SegmentDistance(p, chain[i - 1], chain[i]));
  return best;
}

struct SegmentCanvas : Canvas {
  void SelectPen(PenStyle, Rgb) override {}
  void DrawSegments(const DeviceSegment* s, std::size_t n) override {
    segments.insert(segments.end(), s, s + n);
  }
  void RestorePen() override {}
  std::vector<DeviceSegment> segments;
};

TEST(WholeTurn, CurvesAreBoundedDrawnAndCutWhole) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string text =
        DxfText().Section("ENTITIES").Text() + c.entity + DxfText().EndSection().Eof().Text();
    LayerList layers;
    CutObjectList objects;
    NullProgress progress;
    LoadControl control(progress);
    ASSERT_EQ(LoadDxfFromMemory(text.data(), text.size(), "t.dxf", layers, objects, control),
              FileResult::Ok);
    ASSERT_EQ(objects.Count(), 1u);
    CutObject& object = objects.At(0);
    const double size = std::max(std::hypot(c.u.x, c.u.y), std::hypot(c.v.x, c.v.y));

    // Bounds: those of the true curve, short only by what one-degree chords cut off.
    const std::vector<Point> curve = TrueCurve(c, 20000);
    Bounds truth{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point& p : curve) {
      truth.minX = std::min(truth.minX, p.x);
      truth.minY = std::min(truth.minY, p.y);
      truth.maxX = std::max(truth.maxX, p.x);
      truth.maxY = std::max(truth.maxY, p.y);
    }
    const double slack = size * (1 - std::cos(0.5 * kDegToRad)) + 1e-9;
    EXPECT_NEAR(object.bounds.minX, truth.minX, slack);
    EXPECT_NEAR(object.bounds.minY, truth.minY, slack);
    EXPECT_NEAR(object.bounds.maxX, truth.maxX, slack);
    EXPECT_NEAR(object.bounds.maxY, truth.maxY, slack);

    // Drawing: the segments on the device reach the whole curve (10 device units a mm).
    objects.extMin = {object.bounds.minX, object.bounds.minY};
    objects.extMax = {object.bounds.maxX, object.bounds.maxY};
    DrawContext view(objects.Mapping());
    view.zoom = 100.0 / (size * 1000.0);  // the curve about 100 units across
    SegmentCanvas canvas;
    object.Draw(canvas, view);
    std::vector<Point> drawn;
    for (const DeviceSegment& s : canvas.segments) {
      drawn.push_back({static_cast<double>(s.from.x), static_cast<double>(s.from.y)});
      drawn.push_back({static_cast<double>(s.to.x), static_cast<double>(s.to.y)});
    }
    ASSERT_FALSE(drawn.empty());
    for (std::size_t i = 0; i < curve.size(); i += 50) {
      const DevicePoint d = view.MapToDevice(curve[i]);
      double best = INFINITY;
      for (std::size_t k = 0; k + 1 < drawn.size(); k += 2) {
        best = std::min(best, SegmentDistance({static_cast<double>(d.x), static_cast<double>(d.y)},
                                              drawn[k], drawn[k + 1]));
      }
      ASSERT_LE(best, 1.5) << "not drawn near curve sample " << i;
    }

    // The command text, read back: one cut along the whole curve and nowhere else.
    OutputContext context = test::ContextOf(objects, 1000.0 / size);  // about 1000 steps across
    test::RecordingSink sink;
    ASSERT_EQ(WriteObjectCommands(sink, object, test::OwnFlags(object), context), 1);
    const BladePath path = ReadBladePath(sink.All());
    ASSERT_TRUE(path.Ok()) << path.error;
    std::vector<Point> cut;
    for (const BladeStroke& stroke : path.strokes) {
      if (stroke.cut) cut.insert(cut.end(), stroke.points.begin(), stroke.points.end());
    }
    ASSERT_GT(cut.size(), 2u) << sink.All();
    std::vector<Point> expected;
    for (const Point& p : curve) expected.push_back(TransformPoint(context, p));
    for (std::size_t i = 0; i < expected.size(); i += 20) {
      ASSERT_LE(DistanceToChain(expected[i], cut), 0.5)
          << "not cut: curve sample " << i << " of " << sink.All();
    }
    for (std::size_t i = 0; i < cut.size(); i += 3) {
      ASSERT_LE(DistanceToChain(cut[i], expected), 0.5) << "cut off the curve: point " << i;
    }
  }
}

}  // namespace
}  // namespace morvik
