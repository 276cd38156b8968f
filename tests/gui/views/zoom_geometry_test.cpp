// The zoom view's arithmetic as tables: scroll steps of huge content, bars, centring, fit,
// zooming about a point, snapping, scrolling, the wheel and the zoom band.
#include <gtest/gtest.h>

#include "views/zoom_geometry.h"

namespace morvik::gui {
namespace {

constexpr IntSize kBar{16, 16};

ZoomGeometry Geometry(IntSize window, IntSize logical) {
  ZoomGeometry g;
  g.SetWindow(window, kBar);
  g.SetZoomSizes(logical);
  return g;
}

TEST(ZoomGeometry, HugeContentScrollsSeveralPixelsAStep) {
  struct Case {
    std::int32_t width;
    std::int32_t unit;
    std::int32_t maximum;
  };
  const Case cases[] = {
      {100000, 4, 24999},  // 100000 / 32767 rounded up
      {32767, 1, 32766},   // still countable step by step
      {32768, 2, 16383},  {65534, 2, 32766}, {65535, 3, 21844},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const ZoomGeometry g = Geometry({800, 600}, {c.width, 500});
    EXPECT_EQ(g.scrollUnit.width, c.unit);
    EXPECT_EQ(g.scrollUnit.height, 1);
    ASSERT_TRUE(g.horizontal.visible);
    EXPECT_FALSE(g.vertical.visible);
    EXPECT_EQ(g.horizontal.maximum, c.maximum);
    EXPECT_EQ(g.horizontal.page, 800 / c.unit);
  }
  // The last position shows the end of the content and no more than a step beyond it.
  const ZoomGeometry g = Geometry({800, 600}, {100000, 500});
  EXPECT_EQ(g.horizontal.LargestPosition(), (100000 - 800) / 4);
}

TEST(ZoomGeometry, ABarTakesRoomFromTheOtherAxis) {
  struct Case {
    IntSize device;
    bool horizontal;
    bool vertical;
  };
  const Case cases[] = {
      {{390, 390}, false, false}, {{400, 400}, false, false},  // exactly the window
      {{390, 500}, true, true},  // the vertical bar leaves 384 pixels for 390
      {{380, 500}, false, true},  {{500, 380}, true, false},  {{410, 390}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device.width << "x" << c.device.height);
    const ZoomGeometry g = Geometry({400, 400}, c.device);
    EXPECT_EQ(g.horizontal.visible, c.horizontal);
    EXPECT_EQ(g.vertical.visible, c.vertical);
    EXPECT_EQ(g.ClientSize().width, 400 - (c.vertical ? 16 : 0));
    EXPECT_EQ(g.ClientSize().height, 400 - (c.horizontal ? 16 : 0));
  }
  // A window too small for bars gets none.
  const ZoomGeometry tiny = Geometry({10, 10}, {5000, 5000});
  EXPECT_FALSE(tiny.horizontal.visible);
  EXPECT_FALSE(tiny.vertical.visible);
}

TEST(ZoomGeometry, ContentSmallerThanTheWindowIsCentred) {
  struct Case {
    IntSize device;
    IntPoint scroll;
  };
  const Case cases[] = {
      {{300, 100}, {-250, -250}},
      {{301, 100}, {-249, -250}},  // half of 499, toward zero
      {{800, 600}, {0, 0}},
  };
  for (const Case& c : cases) {
    const ZoomGeometry g = Geometry({800, 600}, c.device);
    EXPECT_FALSE(g.horizontal.visible);
    EXPECT_FALSE(g.vertical.visible);
    EXPECT_EQ(g.GetDeviceScrollPosition(), c.scroll);
    EXPECT_EQ(g.CentreOrigin(), (IntPoint{-c.scroll.x, -c.scroll.y}));
  }
  // The window pixel at the centring offset is the content's first logical unit.
  const ZoomGeometry g = Geometry({800, 600}, {300, 100});
  EXPECT_EQ(g.DeviceToLogical({250, 250}), (IntPoint{0, 0}));
  EXPECT_EQ(g.LogicalToDevice({0, 0}), (IntPoint{250, 250}));

  ZoomGeometry off = Geometry({800, 600}, {300, 100});
  off.centreContent = false;
  EXPECT_EQ(off.GetDeviceScrollPosition(), (IntPoint{0, 0}));
}

TEST(ZoomGeometry, FitKeepsTheContentsShape) {
  // The content's far edges are pixels too: they fall on the window's last column and row,
  // so the content spans one pixel less than the window and covers all of it.
  struct Case {
    IntSize window;
    IntSize logical;
    IntSize box;
    double zoom;
  };
  const Case cases[] = {
      {{501, 501}, {2000, 1000}, {501, 251}, 0.25},  // twice as wide as high
      {{501, 501}, {1000, 2000}, {251, 501}, 0.25},
      {{501, 501}, {1000, 1000}, {501, 501}, 0.5},
      {{400, 400}, {300000, 150000}, {400, 201}, 399.0 / 300000.0},  // 199.5 rounds up
      {{501, 501}, {0, 1000}, {0, 501}, 0.5},  // a vertical line: the height decides
      {{501, 501}, {1000, 0}, {501, 0}, 0.5},
      {{640, 480}, {3000, 1000}, {640, 214}, 639.0 / 3000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.logical.width << "x" << c.logical.height);
    ZoomGeometry g = Geometry(c.window, c.logical);
    g.ZoomToFit();
    EXPECT_EQ(g.deviceSize, c.box);
    EXPECT_DOUBLE_EQ(g.zoom, c.zoom);
    EXPECT_FALSE(g.horizontal.visible);
    EXPECT_FALSE(g.vertical.visible);
    // The far corner lands inside the window.
    const IntPoint corner = g.LogicalToDevice({c.logical.width, c.logical.height});
    EXPECT_LT(corner.x, c.window.width);
    EXPECT_LT(corner.y, c.window.height);
    EXPECT_GE(corner.x, 0);
    EXPECT_GE(corner.y, 0);
  }
  // Nothing to fit, or nowhere to fit it: the zoom stays.
  ZoomGeometry empty = Geometry({500, 500}, {0, 0});
  empty.ZoomToFit();
  EXPECT_EQ(empty.zoom, 1.0);
  ZoomGeometry hidden = Geometry({0, 0}, {1000, 1000});
  hidden.ZoomToFit();
  EXPECT_EQ(hidden.zoom, 1.0);
}

TEST(ZoomGeometry, ZoomKeepsTheAnchorInTheMiddle) {
  // 4096 logical units fit 513 pixels at 1/8 (4096 / 8 is the last pixel); zooming in by 2
  // gives 1025 pixels, bars on both axes and a client of 497 pixels.
  struct Case {
    std::optional<IntPoint> anchor;
    IntPoint position;  // scroll steps afterwards
  };
  const Case cases[] = {
      {IntPoint{1000, 1000}, {2, 2}},      // 250 pixels in, 248 is the middle
      {std::nullopt, {264, 264}},          // the window's centre, logical 2048
      {IntPoint{0, 0}, {0, 0}},            // cannot scroll before the start
      {IntPoint{4096, 4096}, {528, 528}},  // nor past the end
      {IntPoint{3000, 100}, {750 - 248, 0}},
  };
  for (const Case& c : cases) {
    ZoomGeometry g = Geometry({513, 513}, {4096, 4096});
    g.ZoomToFit();
    ASSERT_EQ(g.zoom, 0.125);
    g.ZoomIn(c.anchor, 2.0);
    EXPECT_EQ(g.zoom, 0.25);
    EXPECT_EQ(g.deviceSize, (IntSize{1025, 1025}));
    ASSERT_TRUE(g.horizontal.visible && g.vertical.visible);
    EXPECT_EQ(g.horizontal.position, c.position.x);
    EXPECT_EQ(g.vertical.position, c.position.y);
  }
  ZoomGeometry g = Geometry({513, 513}, {4096, 4096});
  g.ZoomToFit();
  g.ZoomIn(IntPoint{1000, 1000}, 2.0);
  EXPECT_EQ(g.DeviceToLogical({248, 248}), (IntPoint{1000, 1000}));
  g.ZoomOut(std::nullopt, 2.0);
  EXPECT_EQ(g.zoom, 0.125);
  EXPECT_FALSE(g.horizontal.visible);
  EXPECT_EQ(g.horizontal.position, 0);

  // Scrolled to the end, the content's last line is the window's last pixel.
  g.ZoomIn(IntPoint{4096, 4096}, 4.0);
  const IntPoint end = g.LogicalToDevice({4096, 4096});
  EXPECT_EQ(end.x, g.ClientSize().width - 1);
  EXPECT_EQ(end.y, g.ClientSize().height - 1);
}

TEST(ZoomGeometry, ZoomingAboutAPointKeepsItUnderThePointer) {
  // 4000 logical units fit 401 pixels at 1/10.
  struct Case {
    IntPoint pointer;
    double factor;
    IntPoint logical;  // under the pointer afterwards
  };
  const Case cases[] = {
      {{100, 300}, 2.0, {1000, 3000}}, {{200, 200}, 4.0, {2000, 2000}}, {{0, 0}, 2.0, {0, 0}},
      {{400, 400}, 2.0, {4000, 4000}},  // the far corner stays the far corner
      {{100, 300}, 0.5, {}},            // smaller than the window: centred instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y << " x" << c.factor);
    ZoomGeometry g = Geometry({401, 401}, {4000, 4000});
    g.ZoomToFit();
    ASSERT_DOUBLE_EQ(g.zoom, 0.1);
    g.ZoomAboutPoint(c.pointer, c.factor);
    EXPECT_DOUBLE_EQ(g.zoom, 0.1 * c.factor);
    if (c.factor > 1.0) {
      EXPECT_EQ(g.DeviceToLogical(c.pointer), c.logical);
    } else {
      EXPECT_FALSE(g.horizontal.visible);
      EXPECT_EQ(g.GetDeviceScrollPosition().x, -((401 - 201) / 2));
    }
  }
  // In and out again comes back to the fit, without bars.
  ZoomGeometry g = Geometry({401, 401}, {4000, 4000});
  g.ZoomToFit();
  g.ZoomAboutPoint({123, 45}, 2.0);
  g.ZoomAboutPoint({123, 45}, 0.5);
  EXPECT_DOUBLE_EQ(g.zoom, 0.1);
  EXPECT_FALSE(g.horizontal.visible);
  EXPECT_EQ(g.GetDeviceScrollPosition(), (IntPoint{0, 0}));
}

TEST(ZoomGeometry, ZoomToRectFillsTheWindow) {
  // A 400 x 200 rectangle in a 399 x 199 window: client + 1 over the size gives zoom 1.
  ZoomGeometry g = Geometry({399, 199}, {4000, 2000});
  g.ZoomToFit();
  ASSERT_TRUE(g.ZoomToRect({400, 300, 0, 100}));  // corners in any order
  EXPECT_EQ(g.zoom, 1.0);
  EXPECT_EQ(g.deviceSize, (IntSize{4001, 2001}));
  // Centred on (200, 200): the middle of a 383 x 183 client.
  EXPECT_EQ(g.horizontal.position, 200 - 383 / 2);
  EXPECT_EQ(g.vertical.position, 200 - 183 / 2);
  // The smaller factor decides; the client is what the bars leave (383 x 383).
  ZoomGeometry wide = Geometry({399, 399}, {4000, 2000});
  ASSERT_TRUE(wide.ZoomToRect({0, 0, 800, 200}));
  EXPECT_DOUBLE_EQ(wide.zoom, 384.0 / 800.0);
  // A rectangle without width or height changes nothing.
  EXPECT_FALSE(wide.ZoomToRect({10, 10, 10, 500}));
  EXPECT_DOUBLE_EQ(wide.zoom, 384.0 / 800.0);
}

TEST(ZoomGeometry, ScrollPositionsSnapToWholeLogicalUnits) {
  struct Case {
    double zoom;
    std::int32_t unit;
    std::int32_t steps;
    std::int32_t snapped;
  };
  const Case cases[] = {
      {5.0, 1, 7, 5},                    // 7 pixels lie inside the second unit of 5 pixels
      {5.0, 1, 10, 10}, {0.5, 4, 3, 3},  // a logical unit is smaller than a pixel: nothing moves
      {6.0, 4, 4, 3},                    // 16 pixels -> unit 2 at 12 pixels -> 3 steps
      {6.0, 4, 5, 5},                    // 20 pixels -> 18 pixels -> 4.5 steps, rounded up
  };
  for (const Case& c : cases) {
    ZoomGeometry g;
    g.zoom = c.zoom;
    g.scrollUnit = {c.unit, c.unit};
    EXPECT_EQ(g.SnapSteps(Axis::Horizontal, c.steps), c.snapped)
        << c.zoom << " " << c.unit << " " << c.steps;
  }
  // The reported device position is snapped the same way.
  ZoomGeometry g = Geometry({100, 100}, {100, 100});
  g.zoom = 5.0;
  g.SetZoomSizes({100, 100});
  g.deviceSize = {500, 500};
  g.UpdateBars();
  g.horizontal.position = 7;
  EXPECT_EQ(g.GetDeviceScrollPosition().x, 5);
  g.ScrollToDevicePosition({13, 27});
  EXPECT_EQ(g.horizontal.position, 10);
  EXPECT_EQ(g.vertical.position, 25);
}

TEST(ZoomGeometry, ScrollingStaysInsideTheBars) {
  // 1000 x 300 pixels in a 400 x 400 window: only a horizontal bar, 600 steps of range.
  ZoomGeometry g = Geometry({400, 400}, {1000, 300});
  ASSERT_TRUE(g.horizontal.visible);
  ASSERT_FALSE(g.vertical.visible);
  ASSERT_EQ(g.horizontal.LargestPosition(), 600);
  EXPECT_FALSE(g.ScrollBy(-5, 0));  // already at the start
  EXPECT_TRUE(g.ScrollBy(50, 80));  // the vertical change is dropped
  EXPECT_EQ(g.horizontal.position, 50);
  EXPECT_EQ(g.vertical.position, 0);
  EXPECT_TRUE(g.ScrollBy(10000, 0));
  EXPECT_EQ(g.horizontal.position, 600);
  EXPECT_FALSE(g.ScrollBy(1, 0));

  // Scroll bar actions: lines and pages of a tenth, the ends, tracking; a released thumb
  // stays. The device line is a tenth of the page, the page a tenth of the content.
  EXPECT_EQ(g.devicePage.width, 100);
  EXPECT_EQ(g.deviceLine.width, 10);
  g.horizontal.position = 300;
  struct Case {
    ScrollAction action;
    std::int32_t target;
  };
  const Case cases[] = {
      {ScrollAction::LineUp, 290}, {ScrollAction::LineDown, 310},
      {ScrollAction::PageUp, 200}, {ScrollAction::PageDown, 400},
      {ScrollAction::Top, 0},      {ScrollAction::Bottom, 600},
      {ScrollAction::Track, 123},  {ScrollAction::ThumbReleased, 300},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.ActionTarget(Axis::Horizontal, c.action, 123), c.target)
        << static_cast<int>(c.action);
  }
  // Page and line amounts given in logical units follow the zoom; a line never vanishes.
  ZoomGeometry given;
  given.SetWindow({400, 400}, kBar);
  given.zoom = 0.5;
  given.SetZoomSizes({2000, 2000}, {300, -300}, {3, 1});
  given.deviceSize = {1000, 1000};
  given.UpdateZoomSizes();
  EXPECT_EQ(given.devicePage, (IntSize{150, 150}));
  EXPECT_EQ(given.deviceLine, (IntSize{1, 15}));  // 0 becomes a tenth of the page
}

TEST(ZoomGeometry, WheelTurnsIntoLinesAtMostAPage) {
  struct Case {
    std::int32_t delta;
    std::int32_t lines;
    bool byPage;
    std::int32_t pixels;
  };
  const Case cases[] = {
      {120, 3, false, -30},                            // away from the user: up
      {-120, 3, false, 30},   {60, 3, false, -20},     // 1.5 lines rounded to 2
      {240, 3, false, -60},   {120, 20, false, -100},  // never more than a page
      {-120, 20, false, 100}, {120, 3, true, -100},   {-1, 3, true, 100}, {0, 3, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomGeometry::WheelPixels(c.delta, c.lines, c.byPage, 10, 100), c.pixels)
        << c.delta << " " << c.lines;
  }
}

TEST(ZoomGeometry, OnlyABandOfMoreThanTenUnitsZooms) {
  struct Case {
    IntRect band;
    bool zooms;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, false}, {{0, 0, 11, 11}, true},
      {{0, 0, 11, 10}, false}, {{0, 0, 10, 11}, false},
      {{11, 11, 0, 0}, true},  {{5, 5, -6, 20}, true},
      {{0, 0, 0, 0}, false},   {{-2147483647, 0, 2147483647, 100}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomGeometry::IsZoomBand(c.band), c.zooms)
        << c.band.left << "," << c.band.top << " " << c.band.right << "," << c.band.bottom;
  }
}

}  // namespace
}  // namespace morvik::gui
