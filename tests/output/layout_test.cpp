// The layout computation: rotation, grids of copies and frames, tiling, the fit count, the
// valid-area check, the page span and the bounds on damaged or extreme records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "output/layout.h"
#include "output/layout_rect.h"
#include "output/output_settings.h"

namespace morvik {
namespace {

// `what` names the rectangle in the failure text, since the reported line lies in this helper and
// not in the calling test. The four checks are non-fatal, so one bad edge does not hide the
// others.
void ExpectRect(const LayoutRect& actual, const LayoutRect& expected, const char* what) {
  EXPECT_DOUBLE_EQ(actual.x1, expected.x1) << what;
  EXPECT_DOUBLE_EQ(actual.y1, expected.y1) << what;
  EXPECT_DOUBLE_EQ(actual.x2, expected.x2) << what;
  EXPECT_DOUBLE_EQ(actual.y2, expected.y2) << what;
}

// A record laid out on a real medium with a data-specified sheet of `width` x `length`.
OutputSettings OnMedia(double width, double length, MediaSize media = {"A4", 210.0, 297.0}) {
  // Fields not set here keep their defaults, which the tests rely on: scale 100, no rotation,
  // margins of 10 mm, and matrix, frame, offset and tiling off. Setting `media` takes the record
  // off the data-specified size that a default record has.
  OutputSettings s;
  s.media = media;
  s.dataMediaWidth = width;
  s.dataMediaLength = length;
  return s;
}

// The last two arguments are the unrotated sheet, 200 x 100. At 90 degrees the new x is 100 - y
// and the new y is the old x, so y 20..70 becomes x 30..80 and x 10..110 becomes y 10..110. At 180
// both axes are mirrored, and at 270 x is the old y and y is 200 - x. The edges must come out
// ordered, with x1 below x2 and y1 below y2.
TEST(Layout, RotateRectOfExtents) {
  const LayoutRect extents{10, 20, 110, 70};
  struct Case {
    std::int32_t rotation;
    LayoutRect expected;
  } const cases[] = {
      {0, {10, 20, 110, 70}},   {90, {30, 10, 80, 110}}, {180, {90, 30, 190, 80}},
      {270, {20, 90, 70, 190}}, {45, {10, 20, 110, 70}},  // not an angle of the list: unchanged
  };
  for (const Case& c : cases) {
    ExpectRect(RotateRect(extents, c.rotation, 200, 100), c.expected, "rotation");
  }
}

TEST(Layout, OneCopyAtTheOriginByDefault) {
  OutputSettings s = OnMedia(150, 80);
  RecomputeLayout(s);
  ExpectRect(s.dataRect, {0, 0, 150, 80}, "dataRect");
  ASSERT_EQ(s.copyRects.size(), 1u);
  ExpectRect(s.copyRects[0], {0, 0, 150, 80}, "copy");
  EXPECT_TRUE(s.frameRects.empty());
  ASSERT_EQ(s.pageRects.size(), 1u);
  // The page takes the size of the medium, not that of the 150 x 80 sheet on it.
  ExpectRect(s.pageRects[0], {0, 0, 210, 297}, "page");
  EXPECT_EQ(s.copyExtra, (std::array<std::int32_t, 2>{0, 0}));
}

TEST(Layout, ScaledSizeAndDataRectFollowModeRotationAndScale) {
  OutputSettings s = OnMedia(200, 100);
  s.dataExtents = {10, 20, 110, 70};
  s.scalePercent = 50;
  s.rotation = 90;
  RecomputeLayout(s);
  EXPECT_DOUBLE_EQ(ScaledDataSize(s).width, 50);  // the sheet turned: 100 x 200, halved
  EXPECT_DOUBLE_EQ(ScaledDataSize(s).length, 100);
  ExpectRect(s.dataRect, {0, 0, 50, 100}, "media size mode");

  // In this mode the data rectangle keeps its place on the turned sheet. The extents turn to {30,
  // 10, 80, 110} and are then halved to {15, 5, 40, 55}, whereas the media size mode above starts
  // at the origin. Recomputing the same record must replace the earlier result.
  s.dataSizeMode = kSizeModeObjectArea;
  RecomputeLayout(s);
  EXPECT_DOUBLE_EQ(ScaledDataSize(s).width, 25);  // the extents turned: 50 x 100, halved
  EXPECT_DOUBLE_EQ(ScaledDataSize(s).length, 50);
  ExpectRect(s.dataRect, {15, 5, 40, 55}, "object area mode");
}

// Despite the names, `horizontalRows` counts copies along X and `verticalLines` along Y. The steps
// are 100 + 10 = 110 in X and 50 + 20 = 70 in Y, so copy k stands in column k / 3 and row k % 3.
TEST(Layout, MatrixCopiesRunYInsideX) {
  OutputSettings s = OnMedia(100, 50, {"Roll", 1000, 1000});
  s.matrixOn = true;
  s.horizontalRows = 2;
  s.verticalLines = 3;
  s.horizontalMargin = 10;
  s.verticalMargin = 20;
  RecomputeLayout(s);
  ASSERT_EQ(s.copyRects.size(), 6u);
  const double expected[6][2] = {{0, 0}, {0, 70}, {0, 140}, {110, 0}, {110, 70}, {110, 140}};
  for (std::size_t k = 0; k < 6; ++k) {
    ExpectRect(s.copyRects[k],
               {expected[k][0], expected[k][1], expected[k][0] + 100, expected[k][1] + 50}, "copy");
  }
}

TEST(Layout, CutFrameSurroundsEveryCopy) {
  OutputSettings s = OnMedia(100, 50, {"Roll", 1000, 1000});
  s.matrixOn = true;
  s.horizontalRows = 2;
  s.verticalLines = 2;
  s.cutFrameOn = true;
  s.cutFrameDistance = 5;
  s.offsetOn = true;
  s.offsetX = 3;
  s.offsetY = 4;
  RecomputeLayout(s);
  // The extra is in hundredths of a millimetre and covers both sides: 2 x 5 mm gives 1000. It
  // widens each step as well, to 100 + 10 + 10 = 120 in X and 50 + 10 + 10 = 70 in Y.
  EXPECT_EQ(s.copyExtra, (std::array<std::int32_t, 2>{1000, 1000}));
  ASSERT_EQ(s.frameRects.size(), 4u);
  ASSERT_EQ(s.copyRects.size(), 4u);
  const double origins[4][2] = {{0, 0}, {0, 70}, {120, 0}, {120, 70}};
  for (std::size_t k = 0; k < 4; ++k) {
    const double x = 3 + origins[k][0];
    const double y = 4 + origins[k][1];
    // The offset moves the frame's corner, and the copy sits one frame distance further in, so a
    // frame at (3, 4) holds a copy at (8, 9).
    ExpectRect(s.frameRects[k], {x, y, x + 110, y + 60}, "frame");
    ExpectRect(s.copyRects[k], {x + 5, y + 5, x + 105, y + 55}, "copy");
  }
  const LayoutSize extent = LayoutExtent(s);
  EXPECT_DOUBLE_EQ(extent.width, 3 + 110 + 10 + 110);  // offset counted once
  EXPECT_DOUBLE_EQ(extent.length, 4 + 60 + 10 + 60);
}

TEST(Layout, FrameExtraRoundsUp) {
  OutputSettings s = OnMedia(100, 50);
  s.cutFrameOn = true;
  s.cutFrameDistance = 0.001;  // 0.2 hundredths, rounded up
  RecomputeLayout(s);
  EXPECT_EQ(s.copyExtra, (std::array<std::int32_t, 2>{1, 1}));
}

// Neighbouring pages share the overlap, so each step is 300 - 20 = 280 mm. Three pages reach only
// 860 mm; the fourth brings the cover to 300 + 3 x 280 = 1140. The length of 200 fits one page,
// yet the covered length is the full 600 of the medium.
TEST(Layout, TilingAcrossAWideLayout) {
  OutputSettings s = OnMedia(1000, 200, {"Roll 300", 300, 600});
  s.tilingOn = true;
  s.overlap = 20;
  RecomputeLayout(s);
  EXPECT_EQ(s.pagesX, 4);
  EXPECT_EQ(s.pagesY, 1);
  EXPECT_DOUBLE_EQ(s.coveredWidth, 1140);
  EXPECT_DOUBLE_EQ(s.coveredLength, 600);
  ASSERT_EQ(s.pageRects.size(), 4u);
  const double x[4] = {0, 280, 560, 840};
  for (std::size_t k = 0; k < 4; ++k)
    ExpectRect(s.pageRects[k], {x[k], 0, x[k] + 300, 600}, "page");
  EXPECT_EQ(CheckValidArea(s), ValidAreaResult::Valid);
}

TEST(Layout, TiledPagesAreNumberedDownEachColumn) {
  OutputSettings s = OnMedia(500, 500, {"Square", 300, 300});
  s.tilingOn = true;
  RecomputeLayout(s);
  ASSERT_EQ(s.pagesX, 2);
  ASSERT_EQ(s.pagesY, 2);
  ExpectRect(s.pageRects[1], {0, 300, 300, 600}, "page 2 is column 0, row 1");
  ExpectRect(s.pageRects[2], {300, 0, 600, 300}, "page 3 is column 1, row 0");
}

// The record is built without `OnMedia` so that it keeps the data-specified size. The page grows
// with the matrix and the offset, and a negative offset shrinks it: 10 + 100 - 2 = 108.
TEST(Layout, DataSpecifiedSizeIsOnePageOfTheCoveredSize) {
  OutputSettings s;
  s.dataMediaWidth = 100;
  s.dataMediaLength = 50;
  s.matrixOn = true;
  s.horizontalRows = 3;
  s.verticalLines = 2;
  s.offsetOn = true;
  s.offsetX = 7;
  s.offsetY = -2;
  s.tilingOn = true;  // no tiling on the data-specified sheet
  RecomputeLayout(s);
  EXPECT_EQ(s.pagesX, 1);
  EXPECT_EQ(s.pagesY, 1);
  EXPECT_DOUBLE_EQ(s.coveredWidth, 2 * 10 + 3 * 100 + 7);
  EXPECT_DOUBLE_EQ(s.coveredLength, 1 * 10 + 2 * 50 - 2);
  ASSERT_EQ(s.pageRects.size(), 1u);
  ExpectRect(s.pageRects[0], {0, 0, 327, 108}, "page");
  EXPECT_EQ(CheckValidArea(s), ValidAreaResult::Valid);
}

// All arguments are hundredths of a millimetre. A margin lies only between copies, so n copies
// need n sizes and n - 1 margins: three of 5000 with margins of 1000 take exactly 17000. In the
// last case dimension minus offset alone is 4294967295, beyond 32 bits.
TEST(Layout, FitCountCases) {
  struct Case {
    std::int32_t size, margin, extra, dimension, offset, expected;
  } const cases[] = {
      {5000, 1000, 0, 21000, 0, 3},      // three need 170 mm, four would need 230 mm
      {0, 0, 0, 21000, 0, 100},          // nothing to place: the most copies
      {0, 0, 0, 500, 500, 100},          // a medium just as large as the offset
      {5000, 1000, 0, 21000, 17000, 1},  // less room than one copy still gives 1
      {5000, 1000, 1000, 21000, 0, 3},   // 60 mm copies at 70 mm steps
      {5000, -6000, 0, 21000, 0, 1},     // a negative step
      {1, 0, 0, 1000000, 0, 100},        // capped at 100
      {5000, 1000, 0, 17000, 0, 3},      // exact fit of three
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, 1},  // no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitCount(c.size, c.margin, c.extra, c.dimension, c.offset), c.expected)
        << c.size << " " << c.margin << " " << c.extra << " " << c.dimension << " " << c.offset;
  }
}

// A medium beyond the plotter's 16000 mm is refused outright even when the data fits on it, while
// data larger than its medium only raises a question. Both limits are inclusive.
TEST(Layout, ValidAreaCheck) {
  struct Case {
    const char* what;
    double dataWidth, mediaWidth;
    ValidAreaResult expected;
  } const cases[] = {
      {"fits exactly", 300, 300, ValidAreaResult::Valid},
      {"smaller than the medium", 200, 300, ValidAreaResult::Valid},
      {"wider than the medium", 301, 300, ValidAreaResult::AskToContinue},
      {"medium wider than the plotter", 100, 16000.5, ValidAreaResult::Exceeds},
      {"medium as wide as the plotter", 100, 16000, ValidAreaResult::Valid},
  };
  for (const Case& c : cases) {
    // The length of 100 stays well inside 400, so only the widths decide the result.
    OutputSettings s = OnMedia(c.dataWidth, 100, {"M", c.mediaWidth, 400});
    RecomputeLayout(s);
    EXPECT_EQ(CheckValidArea(s), c.expected) << c.what;
  }
  EXPECT_EQ(ValidAreaMessage(ValidAreaResult::Exceeds), "Exceeds valid area.");
  EXPECT_EQ(ValidAreaMessage(ValidAreaResult::AskToContinue), "Data exceeds valid area. Continue?");
}

// At the lowest offset the far edge still lies at 0.01 mm: a width of 210.004 counts as 210.00 and
// gives -209.99. The limits follow the record's current size, scale and rotation without a
// recompute.
TEST(Layout, OffsetLowerLimitKeepsAHundredthOnThePositiveSide) {
  OutputSettings s = OnMedia(210.004, 50);
  EXPECT_NEAR(OffsetLowerLimitX(s), 0.01 - 210.00, 1e-9);  // rounded to 0.01 mm
  s.scalePercent = 400;
  // 3000 mm at 400 percent is 12000 mm, which alone would allow -11999.99.
  s.dataMediaWidth = 3000;
  EXPECT_DOUBLE_EQ(OffsetLowerLimitX(s), -10000.0);  // raised to the field's lowest
  s.rotation = 90;                                   // the length now lies along X
  EXPECT_NEAR(OffsetLowerLimitX(s), 0.01 - 200.0, 1e-9);
  EXPECT_DOUBLE_EQ(OffsetLowerLimitY(s), -10000.0);
}

TEST(Layout, PagesAnOutputWalks) {
  OutputSettings s = OnMedia(1000, 200, {"Roll 300", 300, 600});
  s.tilingOn = true;
  s.overlap = 20;
  RecomputeLayout(s);  // four pages
  // A last page of -1 means through to the end, and a last page past the end is cut to 4. The
  // first page is not pulled back, so starting at 5 gives the empty span {5, 4}.
  struct Case {
    std::int32_t first, last;
    PageSpan expected;
  } const cases[] = {
      {1, -1, {1, 4}}, {2, 3, {2, 3}}, {1, 9, {1, 4}}, {5, -1, {5, 4}}, {3, 3, {3, 3}},
  };
  for (const Case& c : cases) {
    s.firstPage = c.first;
    s.lastPage = c.last;
    EXPECT_EQ(OutputPages(s), c.expected) << c.first << ".." << c.last;
  }
  EXPECT_TRUE(PageSpan({5, 4}).Empty());
  // The record still holds four page rectangles and the range 3..3 from the last case, but without
  // tiling the span is page 1 regardless.
  s.tilingOn = false;
  EXPECT_EQ(OutputPages(s), (PageSpan{1, 1}));
}

// Records from damaged files or extreme drawings must still give a bounded layout quickly.
TEST(Layout, ExtremeRecordsStayBounded) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    OutputSettings settings;
    ValidAreaResult expected;
  };
  std::vector<Case> cases;
  {
    OutputSettings s = OnMedia(1000, 1000, {"Tiny", 0.001, 0.001});
    s.tilingOn = true;
    cases.push_back({"0.001 mm pages", s, ValidAreaResult::Exceeds});
  }
  {
    OutputSettings s = OnMedia(15000, 15000, {"Strip", 50, 50});
    s.tilingOn = true;
    s.overlap = 49.99;  // 0.01 mm steps: far more pages than the bound
    cases.push_back({"overlap nearly the medium", s, ValidAreaResult::Exceeds});
  }
  {
    OutputSettings s = OnMedia(1000, 1000, {"A4", 210, 297});
    s.tilingOn = true;
    s.overlap = 300;  // never accepted by the form; would never progress
    cases.push_back({"overlap beyond the medium", s, ValidAreaResult::AskToContinue});
  }
  {
    // The page count here is far outside the integer range, and converting such a double to an
    // integer is undefined in C++, so the bound has to apply before the conversion.
    OutputSettings s = OnMedia(1e300, 1e300, {"A4", 210, 297});
    s.tilingOn = true;
    cases.push_back({"huge drawing", s, ValidAreaResult::Exceeds});
  }
  {
    OutputSettings s = OnMedia(inf, nan, {"A4", 210, 297});
    s.tilingOn = true;
    cases.push_back({"infinite and NaN sizes", s, ValidAreaResult::Exceeds});
  }
  {
    OutputSettings s = OnMedia(10, 10, {"Roll", 1000, 1000});
    s.matrixOn = true;
    s.horizontalRows = INT32_MAX;
    s.verticalLines = -5;
    // With no margin, 100 copies of 10 mm fill the 1000 mm medium exactly and stay valid; the
    // default margin of 10 would make them 1990 mm wide.
    s.horizontalMargin = 0;
    cases.push_back({"matrix counts out of range", s, ValidAreaResult::Valid});
  }
  // Taken by reference because the layout is written into the stored record, which is read again
  // after the loop. That last check uses `cases.back()`, so the matrix case must stay at the end
  // of the list.
  for (Case& c : cases) {
    RecomputeLayout(c.settings);
    const OutputSettings& s = c.settings;
    EXPECT_LE(s.pagesX, kMaxPagesPerAxis) << c.what;
    EXPECT_LE(s.pagesY, kMaxPagesPerAxis) << c.what;
    // The cast widens the first factor so that the product is not computed in 32 bits.
    EXPECT_EQ(s.pageRects.size(), static_cast<std::size_t>(s.pagesX) * s.pagesY) << c.what;
    EXPECT_LE(s.copyRects.size(), 100u * 100u) << c.what;
    EXPECT_EQ(CheckValidArea(s), c.expected) << c.what;
  }
  EXPECT_EQ(cases.back().settings.copyRects.size(), 100u);  // 100 columns of one row
}

// Twice 1e300 mm in hundredths does not fit the 32-bit extra, so the value must stop at the
// largest integer instead of being converted as it is.
TEST(Layout, HugeFrameDistanceSaturatesTheExtra) {
  OutputSettings s = OnMedia(10, 10);
  s.cutFrameOn = true;
  s.cutFrameDistance = 1e300;
  RecomputeLayout(s);
  EXPECT_EQ(s.copyExtra[0], INT32_MAX);
}

}  // namespace
}  // namespace morvik
