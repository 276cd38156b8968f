// The preview's placement of the job's layout: each copy of the drawing lands on its copy
// rectangle whatever the turn and the size mode, and the frame list holds the outlines the
// job cuts.
#include "output/preview_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/cut_object_list.h"
#include "model/draw_context.h"
#include "output/layout.h"

namespace morvik {
namespace {

// A drawing reaching into negative X: sheet from (-20, 0) to (80, 40); objects in (0, 10)..(60,
// 30).
struct Drawing {
  Point extMin{-20, 0};
  Point extMax{80, 40};
  LayoutRect objects{20, 10, 80, 30};  // in sheet coordinates, moved by the negative X
};

OutputSettings MatrixSettings(std::int32_t rotation, std::int32_t mode) {
  const Drawing drawing;
  OutputSettings s;
  s.dataMediaWidth = drawing.extMax.x - drawing.extMin.x;
  s.dataMediaLength = drawing.extMax.y;
  s.dataExtents = drawing.objects;
  s.dataSizeMode = mode;
  s.rotation = rotation;
  s.scalePercent = 50;
  s.matrixOn = true;
  s.horizontalRows = 2;
  s.verticalLines = 3;
  s.cutFrameOn = true;
  s.cutFrameDistance = 5;
  RecomputeLayout(s);
  return s;
}

TEST(PreviewLayoutTest, EveryCopyOfTheDrawingLandsOnItsCopyRectangle) {
  const Drawing drawing;
  const double zoom = 0.01;  // 10 pixels per mm
  for (const std::int32_t mode : {kSizeModeMedia, kSizeModeObjectArea}) {
    for (const std::int32_t rotation : {0, 90, 180, 270}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " rotation " << rotation);
      const OutputSettings s = MatrixSettings(rotation, mode);
      ASSERT_EQ(s.copyRects.size(), 6u);
      DrawContext list(DrawingMapping(drawing.extMin, drawing.extMax));
      list.zoom = zoom * s.scalePercent / 100.0;
      list.rotation = rotation;
      // The corners of what the copy rectangle stands for: the sheet, or the objects' box.
      const LayoutRect r =
          mode == kSizeModeMedia
              ? LayoutRect{drawing.extMin.x, 0, drawing.extMax.x, drawing.extMax.y}
              : LayoutRect{drawing.objects.x1 + drawing.extMin.x, drawing.objects.y1,
                           drawing.objects.x2 + drawing.extMin.x, drawing.objects.y2};
      for (const LayoutRect& copy : s.copyRects) {
        list.origin = CopyOrigin(s, copy, zoom);
        double left = 1e18, right = -1e18, top = 1e18, bottom = -1e18;
        for (const Point p :
             {Point{r.x1, r.y1}, Point{r.x2, r.y1}, Point{r.x1, r.y2}, Point{r.x2, r.y2}}) {
          const DevicePoint d = list.MapToDevice(p);
          left = std::min(left, double(d.x));
          right = std::max(right, double(d.x));
          top = std::min(top, double(d.y));
          bottom = std::max(bottom, double(d.y));
        }
        // Y points up in the layout, down on screen, with the covered length at the top.
        const double px = 1000.0 * zoom;
        EXPECT_NEAR(left, copy.x1 * px, 1.5);
        EXPECT_NEAR(right, copy.x2 * px, 1.5);
        EXPECT_NEAR(top, (s.coveredLength - copy.y2) * px, 1.5);
        EXPECT_NEAR(bottom, (s.coveredLength - copy.y1) * px, 1.5);
      }
    }
  }
}

TEST(PreviewLayoutTest, TheFrameListHoldsThePagesAndFramesAsTheJobCutsThem) {
  const Drawing drawing;
  const OutputSettings s = MatrixSettings(0, kSizeModeMedia);
  CutObjectList frames;
  BuildFrameList(s, drawing.extMin, frames);
  ASSERT_EQ(frames.Count(), s.pageRects.size() + s.frameRects.size());
  EXPECT_EQ(frames.At(0).colourNumber, kPageOutlineColourNumber);
  EXPECT_EQ(frames.At(1).colourNumber, kFrameOutlineColourNumber);
  const auto& outline = dynamic_cast<const Polyline&>(frames.At(1));
  const Point shift = FrameShift(s, drawing.extMin);
  EXPECT_EQ(shift, (Point{-10, 0}));
  EXPECT_EQ(outline.vertices, FrameOutline(s.frameRects[0], shift, 175).vertices);
  ASSERT_EQ(outline.vertices.size(), 5u);
  EXPECT_EQ(outline.vertices[2].x, s.frameRects[0].x2 + shift.x - 0.1);
  // The list's mapping takes the shift off again: the frame's near corner lies at its
  // layout place, measured from the bottom of the covered area.
  DrawContext context(frames.Mapping());
  context.zoom = 0.01;
  const DevicePoint corner = context.MapToDevice({outline.vertices[0].x, outline.vertices[0].y});
  EXPECT_NEAR(corner.x, s.frameRects[0].x1 * 10.0, 1.0);
  EXPECT_NEAR(corner.y, (s.coveredLength - s.frameRects[0].y1) * 10.0, 1.0);

  EXPECT_EQ(PreviewContentSize(s),
            (ContentSize{static_cast<std::int32_t>(std::ceil(s.coveredWidth * 1000)),
                         static_cast<std::int32_t>(std::ceil(s.coveredLength * 1000))}));
  EXPECT_EQ(SimulationContentSize(s), (ContentSize{50000, 20000}));
}

// The culling box of a zoomed-in copy: every drawing point that lands in the span lies in the
// box, for each turn, and the box is no wider than the span and its margin.
TEST(PreviewLayoutTest, TheVisibleBoxHoldsEveryPointThatLandsInTheSpanWhateverTheTurn) {
  const DrawingMapping mapping(Point{-20, -5}, Point{80, 40});
  const double zoom = 0.02;  // 20 device units per mm
  const DevicePoint origin{-317, 45};
  const DeviceRect span{100, -40, 420, 260};
  const double margin = 0.5;
  for (const std::int32_t rotation : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotation);
    const Bounds box = VisibleDrawingBox(mapping, zoom, origin, rotation, span, margin);
    EXPECT_NEAR((box.maxX - box.minX) * (box.maxY - box.minY),
                ((span.right - span.left) / 20.0 + 2 * margin) *
                    ((span.bottom - span.top) / 20.0 + 2 * margin),
                1e-6);
    int inside = 0;
    for (double x = -20; x <= 80; x += 0.37) {
      for (double y = -5; y <= 40; y += 0.41) {
        const DevicePoint at = mapping.ToDevice({x, y}, zoom, origin, rotation);
        if (at.x < span.left || at.x >= span.right || at.y < span.top || at.y >= span.bottom)
          continue;
        ++inside;
        EXPECT_TRUE(x >= box.minX && x <= box.maxX && y >= box.minY && y <= box.maxY)
            << x << ", " << y;
      }
    }
    EXPECT_GT(inside, 1000);
  }
}

}  // namespace
}  // namespace morvik
