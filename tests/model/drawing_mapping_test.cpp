// The mapping of a drawing's extents: millimetres to logical and device units, the coordinate
// text and the selection tolerance.
#include <gtest/gtest.h>

#include "model/drawing_mapping.h"

namespace morvik {
namespace {

TEST(DrawingMapping, ContentRunsFromTheOriginOrTheNegativeMinimum) {
  struct Case {
    Point extMin, extMax;
    DeviceSize content;
    double x0, y0;
  };
  const Case cases[] = {
      {{10, 20}, {300, 150}, {300000, 150000}, 0, 0},  // positive: the origin is included
      {{-5, 0}, {30, 12}, {35000, 12000}, -5, 0},      // negative X starts at its minimum
      {{-5, -2.5}, {30, 12}, {35000, 14500}, -5, -2.5},
      {{0, 0}, {0.0004, 0.0001}, {1, 1}, 0, 0},  // rounded up to whole units
      {{2147483647, 2147483647}, {-2147483648.0, -2147483648.0}, {0, 0}, 0, 0},  // no objects
  };
  for (const Case& c : cases) {
    const DrawingMapping m(c.extMin, c.extMax);
    EXPECT_EQ(m.ContentSize(), c.content) << c.extMax.x;
    EXPECT_EQ(m.x0, c.x0);
    EXPECT_EQ(m.y0, c.y0);
  }
}

TEST(DrawingMapping, YPointsUpOnScreen) {
  const DrawingMapping m({-5, 0}, {30, 12});
  struct Case {
    Point drawing;
    DevicePoint logical;
  };
  const Case cases[] = {
      {{-5, 12}, {0, 0}},         // the top left corner of the content
      {{30, 0}, {35000, 12000}},  // the bottom right
      {{0, 0}, {5000, 12000}},    // the drawing's origin
      {{12.345, 6.789}, {17345, 5211}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.ToLogical(c.drawing), c.logical);
    const Point back = m.ToDrawing(c.logical);
    EXPECT_NEAR(back.x, c.drawing.x, 1e-9);
    EXPECT_NEAR(back.y, c.drawing.y, 1e-9);
  }
}

TEST(DrawingMapping, DevicePointsAtZoomOneAreTheLogicalPointsAndTheVisibleBoxHoldsThem) {
  // Views draw through ToDevice and pick and cull through ToLogical and VisibleBox: inside
  // the content the three agree, so that what is under the pointer is what was drawn there.
  const DrawingMapping m({-5, -2.5}, {30, 12});
  const Point points[] = {{-5, 12}, {30, -2.5}, {0, 0}, {12.3456, 7.0005}, {-4.9995, 11.9995}};
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(m.ToDevice(p, 1.0, {0, 0}, 0), m.ToLogical(p));
    const DevicePoint at = m.ToDevice(p, 0.25, {0, 0}, 0);
    const Bounds box = m.VisibleBox(at.x - 1, at.y - 1, at.x + 1, at.y + 1, 0.25, 0.0);
    EXPECT_TRUE(box.minX <= p.x && p.x <= box.maxX && box.minY <= p.y && p.y <= box.maxY);
    const Bounds beside = m.VisibleBox(at.x + 2, at.y + 2, at.x + 9, at.y + 9, 0.25, 0.0);
    EXPECT_FALSE(beside.minX <= p.x && p.x <= beside.maxX) << "beside on X";
  }
}

TEST(DrawingMapping, CoordinateTextInThousandthsOfAMillimetre) {
  struct Case {
    Point extMin, extMax;
    DevicePoint logical;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0}, {30, 12}, {12345, 5211}, "12.345,6.789"},
      {{-5, 0}, {30, 12}, {17345, 5211}, "12.345,6.789"},
      {{-5, 0}, {30, 12}, {0, 12500}, "-5.000,-0.500"},  // below the content
      {{0, 0}, {30, 12}, {-1, 12001}, "-0.001,-0.001"},
      {{0, 0}, {30, 12}, {30000, 0}, "30.000,12.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawingMapping(c.extMin, c.extMax).CoordinateText(c.logical), c.text);
  }
  struct Value {
    std::int64_t thousandths;
    const char* text;
  };
  const Value values[] = {{0, "0.000"},     {999, "0.999"},      {1000, "1.000"},
                          {-500, "-0.500"}, {-12345, "-12.345"}, {2147483647, "2147483.647"}};
  for (const Value& v : values) EXPECT_EQ(ThousandthsText(v.thousandths), v.text);
}

TEST(DrawingMapping, SelectionToleranceIsTenPixelsInWholeUnits) {
  struct Case {
    double zoom;
    double millimetres;
  };
  const Case cases[] = {
      {0.02, 0.5},                     // 10 pixels = 500 logical units
      {0.016, 0.625}, {0.003, 3.333},  // 3333.3 units rounded down
      {20.0, 0.0},                     // less than a unit
      {0.0, 0.0},                      // no zoom, no tolerance rather than infinity
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SelectionToleranceMm(c.zoom), c.millimetres) << c.zoom;
  }
}

}  // namespace
}  // namespace morvik
