// The thumbnail grid's layout, paint range, hit test and scroll sizes.
#include "browse/thumbnail_grid.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(ThumbnailGrid, ColumnsRowsAndCells) {
  const GridMetrics metrics;
  EXPECT_EQ(metrics.CellWidth(), 138);
  EXPECT_EQ(metrics.CellHeight(), 163);
  const struct {
    int clientWidth, count, columns, rows;
  } cases[] = {
      {0, 5, 1, 5},    {137, 5, 1, 5},  {275, 5, 1, 5},  // below two pitches: one column
      {276, 5, 2, 3},  {414, 7, 3, 3},  {414, 6, 3, 2},
      {1000, 7, 7, 1}, {1000, 0, 7, 1}, {414, 1, 3, 1},
  };
  // Columns are the whole pitches of 138 in the client width, at least one: 414 / 138 = 3. Rows
  // round up, so 7 items in 3 columns need 3, and an empty grid still reports 1.
  for (const auto& c : cases) {
    const ThumbnailGrid grid(metrics, c.clientWidth, c.count);
    EXPECT_EQ(grid.columns(), c.columns) << c.clientWidth << " " << c.count;
    EXPECT_EQ(grid.rows(), c.rows) << c.clientWidth << " " << c.count;
  }
  const ThumbnailGrid grid(metrics, 414, 7);
  EXPECT_EQ(grid.CellRect(0), (DeviceRect{10, 10, 138, 163}));  // 128 x 153
  // Item 4 sits in column 4 % 3 = 1 and row 4 / 3 = 1: left 10 + 138 = 148, top 10 + 163 = 173.
  EXPECT_EQ(grid.CellRect(4), (DeviceRect{148, 173, 276, 326}));
  EXPECT_EQ(grid.CellRect(6), (DeviceRect{10, 336, 138, 489}));
  const ScrollSizes scroll = grid.Scroll();
  EXPECT_EQ(scroll.totalWidth, 138 * 3 + 10);
  EXPECT_EQ(scroll.totalHeight, 163 * 3 + 10);
  EXPECT_EQ(scroll.pageHeight, 163);
  EXPECT_EQ(scroll.lineHeight, 16);
}

TEST(ThumbnailGrid, HitTestLeavesTheMarginsAndTheEmptyRoomUnhit) {
  const ThumbnailGrid grid(GridMetrics{}, 414, 7);  // 3 columns, 3 rows, 2 empty places
  const struct {
    int x, y;
    int hit;  // -1: none
  } cases[] = {
      {10, 10, 0},    {137, 162, 0},  {148, 10, 1},     {300, 200, 5},  {20, 340, 6},
      {9, 50, -1},    {50, 9, -1},    {140, 100, -1},   {100, 165, -1},  // margin strips
      {150, 340, -1}, {420, 340, -1},                                    // after the last item
      {420, 20, -1},  {600, 20, -1},  // right of the last column: no wrap into the next row
      {-1, 20, -1},   {20, -1, -1},   {20, 100000, -1},
  };
  // The place at 150,340 would be index 7, past the last item 6. At x 600 the pitch gives column
  // 4, which unchecked would turn into item 0 * 3 + 4 in the next row.
  for (const auto& c : cases) {
    const std::optional<std::int32_t> hit = grid.HitTest(c.x, c.y);
    EXPECT_EQ(hit.value_or(-1), c.hit) << c.x << "," << c.y;
  }
}

TEST(ThumbnailGrid, APaintDrawsTheRowsItsBandMeets) {
  const ThumbnailGrid grid(GridMetrics{}, 414, 7);
  const struct {
    int top, bottom;
    IndexRange items;
  } cases[] = {
      {0, 162, {0, 3}},    {0, 163, {0, 6}},   {163, 400, {3, 7}},
      {0, 100000, {0, 7}}, {500, 900, {7, 7}}, {-50, 10, {0, 3}},
  };
  // The bottom is part of the band: 162 still ends in row 0, 163 reaches row 1. Ranges are half
  // open and clamped to the count, so a top of 500, in row 3, gives the empty {7, 7}.
  for (const auto& c : cases) {
    EXPECT_EQ(grid.ItemsInRows(c.top, c.bottom), c.items) << c.top << "-" << c.bottom;
  }
}

}  // namespace
}  // namespace morvik
