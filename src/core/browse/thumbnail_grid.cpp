// The thumbnail grid's arithmetic.
#include "browse/thumbnail_grid.h"

#include <algorithm>

namespace morvik {

// Turns a view width and an item count into columns and rows once, in the constructor; the other
// methods only read that layout. Items fill the rows from left to right, so index / columns_ is
// the row and index % columns_ the column. That division needs columns_ to be at least 1, which
// the constructor ensures. A new width or count needs a new grid.
ThumbnailGrid::ThumbnailGrid(const GridMetrics& metrics, std::int32_t clientWidth,
                             std::int32_t count)
    : metrics_(metrics), count_(std::max(count, 0)) {
  const std::int32_t cellWidth = std::max(metrics_.CellWidth(), 1);
  // A view narrower than two pitches still shows one column, and an empty grid one row.
  columns_ = std::max(clientWidth, 0) / cellWidth;
  if (columns_ < 2) columns_ = 1;
  // Rounds up, so a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
  rows_ = (count_ + columns_ - 1) / columns_;
  if (rows_ < 2) rows_ = 1;
}

DeviceRect ThumbnailGrid::CellRect(std::int32_t index) const {
  const std::int32_t column = index % columns_;
  const std::int32_t row = index / columns_;
  DeviceRect cell;
  cell.left = column * metrics_.CellWidth() + metrics_.marginX;
  cell.top = row * metrics_.CellHeight() + metrics_.marginY;
  // The pitch includes the margin, so the cell ends one margin before the next begins: by default
  // the first spans 10 to 138 and the second starts at 148.
  cell.right = cell.left + metrics_.CellWidth() - metrics_.marginX;
  cell.bottom = cell.top + metrics_.CellHeight() - metrics_.marginY;
  return cell;
}

std::optional<std::int32_t> ThumbnailGrid::HitTest(std::int32_t x, std::int32_t y) const {
  const std::int32_t cellWidth = metrics_.CellWidth();
  const std::int32_t cellHeight = metrics_.CellHeight();
  if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0) return std::nullopt;
  // Computed in 64 bits and checked against the count before narrowing, since row times columns
  // can exceed 32 bits.
  const std::int64_t index = static_cast<std::int64_t>(y / cellHeight) * columns_ + x / cellWidth;
  if (index >= count_) return std::nullopt;
  const auto i = static_cast<std::int32_t>(index);
  // Right of the last column the division names an item of the next row, whose cell does
  // not hold the point; neither do the margins.
  const std::int32_t left = (i % columns_) * cellWidth + metrics_.marginX;
  const std::int32_t top = (i / columns_) * cellHeight + metrics_.marginY;
  if (x < left || x >= left + cellWidth || y < top || y >= top + cellHeight) return std::nullopt;
  return i;
}

// The row that holds `bottom` is included whole. With a pitch of 163 and 3 columns, the band 100
// to 400 meets rows 0 to 2 and gives [0, 9), cut to the count.
IndexRange ThumbnailGrid::ItemsInRows(std::int32_t top, std::int32_t bottom) const {
  const std::int32_t cellHeight = std::max(metrics_.CellHeight(), 1);
  const std::int64_t first = static_cast<std::int64_t>(std::max(top, 0) / cellHeight) * columns_;
  const std::int64_t last =
      (static_cast<std::int64_t>(std::max(bottom, 0) / cellHeight) + 1) * columns_;
  IndexRange range;
  range.first = static_cast<std::int32_t>(std::min<std::int64_t>(first, count_));
  range.last = static_cast<std::int32_t>(std::min<std::int64_t>(last, count_));
  return range;
}

ScrollSizes ThumbnailGrid::Scroll() const {
  ScrollSizes sizes;
  sizes.totalWidth = metrics_.CellWidth() * columns_ + metrics_.marginX;
  sizes.totalHeight = metrics_.CellHeight() * rows_ + metrics_.marginY;
  sizes.pageWidth = metrics_.CellWidth();
  sizes.pageHeight = metrics_.CellHeight();
  sizes.lineWidth = sizes.pageWidth / 10;
  sizes.lineHeight = sizes.pageHeight / 10;
  return sizes;
}

}  // namespace morvik
