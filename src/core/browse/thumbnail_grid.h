// The arithmetic of the thumbnail grid: cell pitches, columns and rows, cell rectangles, the
// items a paint must draw, the hit test and the scroll sizes. All in view pixels, that is
// client position plus scroll position.
#pragma once

#include <cstdint>
#include <optional>

#include "model/geometry.h"

namespace morvik {

struct GridMetrics {
  std::int32_t thumbnailSize = 100;  // requested thumbnail size in pixels
  std::int32_t marginX = 10;         // gap left of every cell
  std::int32_t marginY = 10;         // gap above every cell

  // Room for the picture with its margins and frames beside it, and for the label below.
  std::int32_t CellWidth() const { return marginX + 28 + thumbnailSize; }
  std::int32_t CellHeight() const { return marginY + 53 + thumbnailSize; }
};

// The half-open range of item indices [first, last).
struct IndexRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool Contains(std::int32_t index) const { return index >= first && index < last; }
  friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

struct ScrollSizes {
  std::int32_t totalWidth = 0;
  std::int32_t totalHeight = 0;
  std::int32_t pageWidth = 0;  // one cell pitch
  std::int32_t pageHeight = 0;
  std::int32_t lineWidth = 0;  // a tenth of a page
  std::int32_t lineHeight = 0;
};

class ThumbnailGrid {
 public:
  // Laid out for `count` items in a view `clientWidth` pixels wide.
  ThumbnailGrid(const GridMetrics& metrics, std::int32_t clientWidth, std::int32_t count);

  std::int32_t columns() const { return columns_; }
  std::int32_t rows() const { return rows_; }
  std::int32_t count() const { return count_; }
  const GridMetrics& metrics() const { return metrics_; }

  // The cell of item `index`, without the margins left of and above it.
  DeviceRect CellRect(std::int32_t index) const;
  // The item whose cell holds the point; the margin strips and the room after the last item
  // hold none.
  std::optional<std::int32_t> HitTest(std::int32_t x, std::int32_t y) const;
  // The items in the rows that meet the band of view rows [top, bottom].
  IndexRange ItemsInRows(std::int32_t top, std::int32_t bottom) const;
  ScrollSizes Scroll() const;

 private:
  GridMetrics metrics_;
  std::int32_t columns_ = 1;
  std::int32_t rows_ = 1;
  std::int32_t count_ = 0;
};

}  // namespace morvik
