// Fitting pictures into areas: thumbnails, cells and the preview.
#include "browse/fit_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvik {
namespace {

TEST(FitRect, KeepsTheRatioAndCentresInTheDirectionWithRoom) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    int areaWidth, areaHeight;
    double width, height;
    DeviceRect rect;
    double scale;
  } cases[] = {
      {"square into square", 88, 88, 1000, 1000, {0, 0, 88, 88}, 0.088},
      {"wide: fitted to the width, moved down", 88, 88, 2000, 1000, {0, 22, 88, 66}, 0.044},
      {"tall: fitted to the height, moved right", 88, 88, 1024, 4096, {33, 0, 55, 88}, 22.0 / 1024},
      // The square 88-pixel bitmap in the 108 x 133 image area of a cell.
      {"bitmap into a cell", 108, 133, 88, 88, {0, 12, 108, 120}, 108.0 / 88},
      {"one spare column stays left", 89, 88, 1000, 1000, {0, 0, 88, 88}, 0.088},
      {"a horizontal line gets one row", 88, 88, 1000, 0, {0, 44, 88, 45}, 0.088},
      {"a vertical line gets one column", 88, 88, 0, 1000, {44, 0, 45, 88}, 0.088},
      {"nothing to scale", 88, 88, 0, 0, {44, 44, 45, 45}, 0.0},
      {"sizes from a broken file", 88, 88, nan, -5, {44, 44, 45, 45}, 0.0},
  };
  for (const auto& c : cases) {
    const FittedRect fitted = FitRect(c.areaWidth, c.areaHeight, c.width, c.height);
    EXPECT_EQ(fitted.rect, c.rect) << c.name << ": " << fitted.rect.left << "," << fitted.rect.top
                                   << "," << fitted.rect.right << "," << fitted.rect.bottom;
    EXPECT_DOUBLE_EQ(fitted.scale, c.scale) << c.name;
  }
}

// The paper reaches from the origin to the extents' maximum, or from their minimum where that
// is negative: a drawing far out in positive coordinates is drawn small near the far corner.
TEST(FitRect, ThePaperOfADrawingReachesFromTheOrigin) {
  const struct {
    const char* name;
    Point extMin, extMax;
    DeviceRect rect;
  } cases[] = {
      {"from the origin", {0, 0}, {100, 50}, {0, 22, 88, 66}},
      {"far out: the paper still starts at 0", {90, 40}, {100, 50}, {0, 22, 88, 66}},
      {"negative minimum widens the paper", {-100, 0}, {100, 100}, {0, 22, 88, 66}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitDrawing(88, 88, c.extMin, c.extMax).rect, c.rect) << c.name;
  }
  EXPECT_DOUBLE_EQ(FitDrawing(88, 88, {0, 0}, {100, 50}).scale, 88.0 / 100000);
}

}  // namespace
}  // namespace morvik
