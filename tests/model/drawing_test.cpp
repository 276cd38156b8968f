// Drawing through the canvas port: point mapping, rotation, clipping, pens and arrow heads.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/every_kind.h"
#include "model/clip.h"
#include "model/cut_object_list.h"
#include "model/draw_context.h"
#include "model/polyline.h"

namespace morvik {
namespace {

// Records what an object does on the device.
struct RecordingCanvas : Canvas {
  struct Pen {
    PenStyle style;
    Rgb colour;
  };
  void SelectPen(PenStyle style, Rgb colour) override {
    pens.push_back({style, colour});
    ++depth;
  }
  void DrawSegments(const DeviceSegment* s, std::size_t n) override {
    EXPECT_EQ(depth, 1) << "segments drawn without a pen";
    segments.insert(segments.end(), s, s + n);
  }
  void RestorePen() override { --depth; }
  std::vector<Pen> pens;
  std::vector<DeviceSegment> segments;
  int depth = 0;
};

DrawContext Context(Point extMin, Point extMax, double zoom, std::int32_t rotation) {
  DrawContext context(DrawingMapping(extMin, extMax));
  context.zoom = zoom;
  context.rotation = rotation;
  return context;
}

TEST(Drawing, PointMappingPerRotation) {
  // Drawing 100 x 50 mm, zoom 0.01 device units per micrometre: 10 units a millimetre.
  struct Case {
    std::int32_t rotation;
    Point in;
    DevicePoint out;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 500}},      {0, {100, 50}, {1000, 0}}, {0, {12.34, 5}, {123, 450}},
      {90, {0, 0}, {500, 1000}},  {90, {100, 50}, {0, 0}},   {180, {0, 0}, {1000, 0}},
      {180, {100, 50}, {0, 500}}, {270, {0, 0}, {0, 0}},     {270, {100, 50}, {500, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    const DrawContext context = Context({0, 0}, {100, 50}, 0.01, c.rotation);
    EXPECT_EQ(context.MapToDevice(c.in), c.out);
  }
}

TEST(Drawing, RoundsHalfUpAndMovesNegativeExtentsIntoView) {
  DrawContext context = Context({-10, -5}, {10, 5}, 0.001, 0);  // one unit a millimetre
  context.origin = {100, 200};
  EXPECT_EQ(context.MapToDevice({-10, 5}), (DevicePoint{100, 200}));
  EXPECT_EQ(context.MapToDevice({-9.5, 4.5}), (DevicePoint{101, 201}));  // halves round up
  EXPECT_EQ(context.MapToDevice({-9.6, 4.6}), (DevicePoint{100, 200}));
  // Absurd coordinates saturate rather than overflow.
  EXPECT_EQ(context.MapToDevice({1e300, -1e300}).x, 2147483647 / 2 + 100);
  EXPECT_EQ(context.MapToDevice({std::nan(""), 0}).x, 100);
}

TEST(Drawing, PensFollowSelectionAndActiveState) {
  DrawContext context = Context({0, 0}, {10, 10}, 0.001, 0);
  context.selectionColour = 0x00ABCDEFu;
  Line line;
  line.start = {0, 0};
  line.end = {10, 10};
  line.colour = 0xFFu;
  RecordingCanvas canvas;
  EXPECT_EQ(line.Draw(canvas, context), 1);
  line.selected = 1;
  line.Draw(canvas, context);
  ASSERT_EQ(canvas.pens.size(), 2u);
  EXPECT_EQ(canvas.pens[0].style, PenStyle::Solid);
  EXPECT_EQ(canvas.pens[0].colour, 0xFFu);
  EXPECT_EQ(canvas.pens[1].style, PenStyle::Dotted);
  EXPECT_EQ(canvas.pens[1].colour, 0x00ABCDEFu);
  EXPECT_EQ(canvas.depth, 0);  // every pen was restored
  ASSERT_EQ(canvas.segments.size(), 2u);
  EXPECT_EQ(canvas.segments[0].from, (DevicePoint{0, 10}));
  EXPECT_EQ(canvas.segments[0].to, (DevicePoint{10, 0}));

  // A context of its own defaults has the default selection colour.
  RecordingCanvas plain;
  line.Draw(plain, DrawContext{});
  EXPECT_EQ(plain.pens[0].colour, kDefaultSelectionColour);

  RecordingCanvas none;
  line.deleted = 1;
  EXPECT_EQ(line.Draw(none, context), 0);
  line.deleted = 0;
  line.enabled = 0;
  EXPECT_EQ(line.Draw(none, context), 0);
  EXPECT_TRUE(none.pens.empty());
}

TEST(Drawing, CurvesStepByZoomAndRadius) {
  Circle circle;
  circle.centre = {50, 50};
  circle.radius = 50;
  // 50 pixels radius on screen: chords of the largest angle that keeps them within the
  // screen's tolerance of the circle.
  DrawContext coarse = Context({0, 0}, {100, 100}, 0.001, 0);
  RecordingCanvas a;
  circle.Draw(a, coarse);
  const double coarseStep = 2 * std::acos(1 - kScreenChordTolerance / 50) / kDegToRad;
  EXPECT_EQ(a.segments.size(), static_cast<std::size_t>(std::ceil(360 / coarseStep)));
  EXPECT_LT(a.segments.size(), 60u);
  // Large on screen: 2.25 / sqrt(zoom * r * 0.001) degrees.
  DrawContext fine = Context({0, 0}, {100, 100}, 100.0, 0);
  RecordingCanvas b;
  circle.Draw(b, fine);
  const double step = 2.25 / std::sqrt(100.0 * 50 * 0.001);
  EXPECT_EQ(b.segments.size(), static_cast<std::size_t>(std::ceil(360 / step)));
  // The outline closes on its start.
  EXPECT_EQ(a.segments.front().from, a.segments.back().to);
  EXPECT_EQ(b.segments.front().from, b.segments.back().to);
}

TEST(Drawing, HugeBulgesCannotFloodTheDevice) {
  // 200 nearly full circles of absurd radius: each alone would be stepped as finely as a
  // curve may be; together they get no more chords than one curve (360000), plus the
  // vertices.
  Polyline p;
  for (int i = 0; i < 200; ++i) p.vertices.push_back({static_cast<double>(i % 2), 0, 1e14});
  p.RecalcBounds();
  DrawContext context = Context({0, 0}, {1, 1}, 0.016, 0);
  RecordingCanvas canvas;
  p.Draw(canvas, context);
  EXPECT_LE(canvas.segments.size(), 360200u);
  EXPECT_GT(canvas.segments.size(), 199u);
}

TEST(Drawing, ClippedSegmentsLandRelativeToTheClipCorner) {
  DrawContext context = Context({0, 0}, {100, 100}, 0.001, 0);  // 1 unit a mm, y down
  context.SetClipRect(DeviceRect{20, 20, 40, 40});
  Line inside, across, outside;
  inside.start = {25, 75};  // device (25, 25)
  inside.end = {30, 70};
  across.start = {0, 70};  // device y 30, x from 0 to 100
  across.end = {100, 70};
  outside.start = {60, 10};
  outside.end = {90, 10};
  RecordingCanvas canvas;
  for (Line* l : {&inside, &across, &outside}) l->Draw(canvas, context);
  ASSERT_EQ(canvas.segments.size(), 2u);
  EXPECT_EQ(canvas.segments[0].from, (DevicePoint{5, 5}));
  EXPECT_EQ(canvas.segments[0].to, (DevicePoint{10, 10}));
  EXPECT_EQ(canvas.segments[1].from, (DevicePoint{-1, 10}));  // clipped to 19..41
  EXPECT_EQ(canvas.segments[1].to, (DevicePoint{21, 10}));
}

TEST(Drawing, ClipLineToRect) {
  const DeviceRect r{0, 0, 100, 100};
  struct Case {
    DevicePoint a, b;
    bool drawn;
    DevicePoint ca, cb;
  };
  const Case cases[] = {
      {{10, 10}, {20, 20}, true, {10, 10}, {20, 20}},
      {{-50, 50}, {150, 50}, true, {0, 50}, {100, 50}},
      {{50, -50}, {50, 150}, true, {50, 0}, {50, 100}},
      {{-10, -10}, {-5, 200}, false, {}, {}},
      {{-50, 0}, {50, 100}, true, {0, 50}, {50, 100}},
      {{-1, 3}, {3, -1}, true, {0, 2}, {2, 0}},
      {{200, 200}, {300, 300}, false, {}, {}},
  };
  for (const Case& c : cases) {
    DevicePoint a = c.a, b = c.b;
    EXPECT_EQ(ClipLineToRect(r, a, b), c.drawn);
    if (c.drawn) {
      EXPECT_EQ(a, c.ca);
      EXPECT_EQ(b, c.cb);
    }
  }
}

TEST(Drawing, ArrowHeadsMarkTheEndOfTheCutTheItemGives) {
  DrawContext context = Context({0, 0}, {100, 100}, 0.001, 0);
  context.arrows = true;
  Line line;  // device (0, 100) to (100, 100): along +x
  line.start = {0, 0};
  line.end = {100, 0};
  RecordingCanvas forward;
  line.Draw(forward, context);
  ASSERT_EQ(forward.segments.size(), 3u);
  // Two strokes of 13 units from the end, 30 degrees either side of the way back.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(forward.segments[i].from, (DevicePoint{100, 100}));
    EXPECT_EQ(forward.segments[i].to.x, 100 - 11);  // 13 cos 30 = 11.26
  }
  // 13 sin 30 = 6.5 either way, rounded half up.
  EXPECT_EQ(forward.segments[1].to.y, 94);
  EXPECT_EQ(forward.segments[2].to.y, 107);
  // The item's flags count, not the object's own (stored) ones, which drawing leaves alone.
  line.reversed = 1;
  line.divided = 1;
  RecordingCanvas own;
  line.Draw(own, context);
  EXPECT_EQ(own.segments[1].from, (DevicePoint{100, 100}));
  RecordingCanvas reversed;
  line.Draw(reversed, context, CutFlags{1, 0});
  EXPECT_EQ(reversed.segments[1].from, (DevicePoint{0, 100}));
  RecordingCanvas divided;
  line.Draw(divided, context, CutFlags{1, 1});
  ASSERT_EQ(divided.segments.size(), 5u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(divided.segments[i].from, (DevicePoint{50, 100}));
  EXPECT_EQ(line.reversed, 1);
  EXPECT_EQ(line.divided, 1);
  // Without the context's arrows the flags draw nothing more.
  context.arrows = false;
  RecordingCanvas plain;
  line.Draw(plain, context, CutFlags{1, 1});
  EXPECT_EQ(plain.segments.size(), 1u);
}

TEST(Drawing, DrawAllDrawsActiveObjectsWithTheContextGiven) {
  CutObjectList list;
  list.extMax = {200, 200};
  for (auto& object : test::EveryKind()) list.Append(std::move(object));
  DrawContext context(list.Mapping());
  context.zoom = 0.002;
  context.origin = {3, 4};
  context.rotation = 90;
  RecordingCanvas canvas;
  list.DrawAll(canvas, context);
  std::size_t active = 0;
  for (std::size_t n = 0; n < list.Count(); ++n) active += list.At(n).IsActive() ? 1 : 0;
  EXPECT_EQ(canvas.pens.size(), active);
  EXPECT_FALSE(canvas.segments.empty());
}

}  // namespace
}  // namespace morvik
