// The layout picture's geometry: fitting the covered size into the frame and turning layout
// rectangles into pixel outlines with Y pointing up.
#include <gtest/gtest.h>

#include <vector>

#include "output/layout.h"
#include "output/layout_picture.h"

namespace morvik {
namespace {

TEST(LayoutPicture, FitKeepsTheRatioAndCentres) {
  // 208 x 108 client pixels leave a 200 x 100 area.
  EXPECT_EQ(FitLayoutPicture(208, 108, 400.0, 100.0), (PictureFit{3, 28, 202, 52, 0.5}));
  EXPECT_EQ(FitLayoutPicture(208, 108, 100.0, 100.0), (PictureFit{53, 3, 102, 102, 1.0}));
  EXPECT_EQ(FitLayoutPicture(208, 108, 200.0, 100.0), (PictureFit{3, 3, 202, 102, 1.0}));
  // A layout far longer than wide: a box less than a pixel wide takes the scale of its height.
  const PictureFit thin = FitLayoutPicture(208, 108, 1.0, 1000.0);
  EXPECT_EQ(thin.width, 2);
  EXPECT_DOUBLE_EQ(thin.scale, 0.1);
  // Nothing to fit, or no room: one pixel.
  for (const PictureFit& none :
       {FitLayoutPicture(208, 108, 0.0, 100.0), FitLayoutPicture(6, 108, 100.0, 100.0)}) {
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
    EXPECT_EQ(none.scale, 0.0);
  }
}

TEST(LayoutPicture, OutlinesOfPagesFramesAndCopies) {
  OutputSettings s;
  s.dataMediaWidth = 100.0;
  s.dataMediaLength = 50.0;
  s.cutFrameOn = true;
  s.cutFrameDistance = 5.0;
  s.matrixOn = true;
  s.horizontalRows = 2;
  RecomputeLayout(s);  // covered 230 x 60 on the drawing's own sheet
  ASSERT_EQ(s.coveredWidth, 230.0);
  ASSERT_EQ(s.coveredLength, 60.0);
  const std::vector<PictureOutline> outlines = PictureOutlines(s, 1.0);
  const std::vector<PictureOutline> expected = {
      {PictureColour::Page, 1, 1, 230, 60},    {PictureColour::Frame, 1, 1, 110, 60},
      {PictureColour::Frame, 121, 1, 230, 60}, {PictureColour::Copy, 6, 6, 105, 55},
      {PictureColour::Copy, 126, 6, 225, 55},
  };
  EXPECT_EQ(outlines, expected);

  // Y points up: a copy low on the medium lies near the bottom of the picture.
  s.matrixOn = false;
  s.cutFrameOn = false;
  s.media = {"Roll", 200.0, 100.0};
  RecomputeLayout(s);
  const std::vector<PictureOutline> low = PictureOutlines(s, 2.0);
  ASSERT_EQ(low.size(), 2U);
  EXPECT_EQ(low[1], (PictureOutline{PictureColour::Copy, 1, 101, 200, 200}));

  // A copy placed absurdly far away stays within int range.
  s.offsetOn = true;
  s.offsetX = 1e300;
  RecomputeLayout(s);
  const std::vector<PictureOutline> far = PictureOutlines(s, 2.0);
  EXPECT_GT(far.back().left, 1'000'000);
}

TEST(LayoutPicture, TheWeedingOfEachCopyLiesBetweenTheFramesAndTheCopies) {
  OutputSettings s;
  s.dataMediaWidth = 100.0;
  s.dataMediaLength = 50.0;
  s.weedLineSpacing = 10.0;
  RecomputeLayout(s);
  ASSERT_EQ(s.copyRects.size(), 1u);
  CopyWeeding copy;
  copy.hasBorder = true;
  copy.border = {10, 10, 90, 40};
  copy.lines = {{{10, 25}, {30, 25}}, {{50, 10}, {50, 20}}};  // along X, along Y
  const std::vector<PictureOutline> expected = {
      {PictureColour::Page, 1, 1, 100, 50},  {PictureColour::Weed, 11, 25, 30, 25},
      {PictureColour::Weed, 50, 31, 50, 40}, {PictureColour::Weed, 11, 11, 90, 40},
      {PictureColour::Copy, 1, 1, 100, 50},
  };
  EXPECT_EQ(PictureOutlines(s, 1.0, {copy}), expected);

  // A line from the border starts on its pixels. Lines under four pixels apart are left out;
  // the border stays. Without a border, nothing.
  const std::vector<PictureOutline> coarse = PictureOutlines(s, 0.39, {copy});
  ASSERT_EQ(coarse.size(), 3u);
  EXPECT_EQ(coarse[1].colour, PictureColour::Weed);
  EXPECT_EQ(coarse[1].right, 35);
  EXPECT_EQ(PictureOutlines(s, 0.4, {copy}).size(), 5u);
  copy.hasBorder = false;
  copy.lines.clear();
  EXPECT_EQ(PictureOutlines(s, 1.0, {copy}), PictureOutlines(s, 1.0));
}

}  // namespace
}  // namespace morvik
