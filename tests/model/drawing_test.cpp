// Drawing through the canvas port: point mapping, rotation, clipping, pens and arrow heads.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/every_kind.h"
#include "model/clip.h"
#include "model/cut_object_list.h"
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

CutObjectList Context(Point extMin, Point extMax, double zoom, std::int32_t rotation) {
  CutObjectList list;
  list.extMin = extMin;
  list.extMax = extMax;
  list.zoom = zoom;
  list.rotation = rotation;
  return list;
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
    const CutObjectList list = Context({0, 0}, {100, 50}, 0.01, c.rotation);
    EXPECT_EQ(list.MapToDevice(c.in), c.out);
  }
}

TEST(Drawing, RoundsHalfUpAndMovesNegativeExtentsIntoView) {
  CutObjectList list = Context({-10, -5}, {10, 5}, 0.001, 0);  // one unit a millimetre
  list.origin = {100, 200};
  EXPECT_EQ(list.MapToDevice({-10, 5}), (DevicePoint{100, 200}));
  EXPECT_EQ(list.MapToDevice({-9.5, 4.5}), (DevicePoint{101, 201}));  // halves round up
  EXPECT_EQ(list.MapToDevice({-9.6, 4.6}), (DevicePoint{100, 200}));
  // Absurd coordinates saturate rather than overflow.
  EXPECT_EQ(list.MapToDevice({1e300, -1e300}).x, 2147483647 / 2 + 100);
  EXPECT_EQ(list.MapToDevice({std::nan(""), 0}).x, 100);
}

TEST(Drawing, PensFollowSelectionAndActiveState) {
  CutObjectList list = Context({0, 0}, {10, 10}, 0.001, 0);
  list.selectionColour = 0x00ABCDEFu;
  Line line;
  line.start = {0, 0};
  line.end = {10, 10};
  line.colour = 0xFFu;
  RecordingCanvas canvas;
  EXPECT_EQ(line.Draw(&canvas, &list), 1);
  line.selected = 1;
  line.Draw(&canvas, &list);
  ASSERT_EQ(canvas.pens.size(), 2u);
  EXPECT_EQ(canvas.pens[0].style, PenStyle::Solid);
  EXPECT_EQ(canvas.pens[0].colour, 0xFFu);
  EXPECT_EQ(canvas.pens[1].style, PenStyle::Dotted);
  EXPECT_EQ(canvas.pens[1].colour, 0x00ABCDEFu);
  EXPECT_EQ(canvas.depth, 0);  // every pen was restored
  ASSERT_EQ(canvas.segments.size(), 2u);
  EXPECT_EQ(canvas.segments[0].from, (DevicePoint{0, 10}));
  EXPECT_EQ(canvas.segments[0].to, (DevicePoint{10, 0}));

  // Without a context the selection colour is the default one.
  RecordingCanvas plain;
  line.Draw(&plain, nullptr);
  EXPECT_EQ(plain.pens[0].colour, kDefaultSelectionColour);

  RecordingCanvas none;
  line.deleted = 1;
  EXPECT_EQ(line.Draw(&none, &list), 0);
  line.deleted = 0;
  line.enabled = 0;
  EXPECT_EQ(line.Draw(&none, &list), 0);
  EXPECT_TRUE(none.pens.empty());
}

TEST(Drawing, CurvesStepByZoomAndRadius) {
  Circle circle;
  circle.centre = {50, 50};
  circle.radius = 50;
  // 50 pixels radius on screen: chords of the largest angle that keeps them within the
  // screen's tolerance of the circle.
  CutObjectList coarse = Context({0, 0}, {100, 100}, 0.001, 0);
  RecordingCanvas a;
  circle.Draw(&a, &coarse);
  const double coarseStep = 2 * std::acos(1 - kScreenChordTolerance / 50) / kDegToRad;
  EXPECT_EQ(a.segments.size(), static_cast<std::size_t>(std::ceil(360 / coarseStep)));
  EXPECT_LT(a.segments.size(), 60u);
  // Large on screen: 2.25 / sqrt(zoom * r * 0.001) degrees.
  CutObjectList fine = Context({0, 0}, {100, 100}, 100.0, 0);
  RecordingCanvas b;
  circle.Draw(&b, &fine);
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
  CutObjectList list = Context({0, 0}, {1, 1}, 0.016, 0);
  RecordingCanvas canvas;
  p.Draw(&canvas, &list);
  EXPECT_LE(canvas.segments.size(), 360200u);
  EXPECT_GT(canvas.segments.size(), 199u);
}

TEST(Drawing, ClippedSegmentsLandRelativeToTheClipCorner) {
  CutObjectList list = Context({0, 0}, {100, 100}, 0.001, 0);  // 1 unit a mm, y down
  list.SetClipRect(DeviceRect{20, 20, 40, 40});
  Line inside, across, outside;
  inside.start = {25, 75};  // device (25, 25)
  inside.end = {30, 70};
  across.start = {0, 70};  // device y 30, x from 0 to 100
  across.end = {100, 70};
  outside.start = {60, 10};
  outside.end = {90, 10};
  RecordingCanvas canvas;
  for (Line* l : {&inside, &across, &outside}) l->Draw(&canvas, &list);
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

TEST(Drawing, ArrowHeadsMarkTheEndOfTheCut) {
  CutObjectList list = Context({0, 0}, {100, 100}, 0.001, 0);
  Line line;  // device (0, 100) to (100, 100): along +x
  line.start = {0, 0};
  line.end = {100, 0};
  line.arrows = 1;
  RecordingCanvas forward;
  line.Draw(&forward, &list);
  ASSERT_EQ(forward.segments.size(), 3u);
  // Two strokes of 13 units from the end, 30 degrees either side of the way back.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(forward.segments[i].from, (DevicePoint{100, 100}));
    EXPECT_EQ(forward.segments[i].to.x, 100 - 11);  // 13 cos 30 = 11.26
  }
  // 13 sin 30 = 6.5 either way, rounded half up.
  EXPECT_EQ(forward.segments[1].to.y, 94);
  EXPECT_EQ(forward.segments[2].to.y, 107);
  line.reversed = 1;
  RecordingCanvas reversed;
  line.Draw(&reversed, &list);
  EXPECT_EQ(reversed.segments[1].from, (DevicePoint{0, 100}));
  line.divided = 1;
  RecordingCanvas divided;
  line.Draw(&divided, &list);
  ASSERT_EQ(divided.segments.size(), 5u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(divided.segments[i].from, (DevicePoint{50, 100}));
}

TEST(Drawing, DrawAllStoresTheContextAndDrawsActiveObjects) {
  CutObjectList list;
  list.extMax = {200, 200};
  for (auto& object : test::EveryKind()) list.Append(std::move(object));
  RecordingCanvas canvas;
  list.DrawAll(canvas, 0.002, DevicePoint{3, 4}, 90);
  EXPECT_EQ(list.zoom, 0.002);
  EXPECT_EQ(list.origin, (DevicePoint{3, 4}));
  EXPECT_EQ(list.rotation, 90);
  std::size_t active = 0;
  for (std::size_t n = 0; n < list.Count(); ++n) active += list.At(n).IsActive() ? 1 : 0;
  EXPECT_EQ(canvas.pens.size(), active);
  EXPECT_FALSE(canvas.segments.empty());
}

}  // namespace
}  // namespace morvik
