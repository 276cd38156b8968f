// The layout computation: from an OutputSettings record to its pages, copies and cut frames,
// the valid-area check and the copy count that fits on the medium.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/output_settings.h"

namespace morvik {

// Bounds on what the layout builds, whatever a file or the operator put in the record:
// matrix counts outside 1..100 count as the nearest limit, and tiling stops counting pages
// along an axis at kMaxPagesPerAxis (at most a million page rectangles). A layout that would
// need more pages than that exceeds the valid area.
inline constexpr std::int32_t kMaxGridCount = 100;
inline constexpr std::int32_t kMaxPagesPerAxis = 1000;

struct LayoutSize {
  double width = 0.0;   // mm along X
  double length = 0.0;  // mm along Y
  friend bool operator==(const LayoutSize&, const LayoutSize&) = default;
};

struct CoveredAreaResult {
  std::int32_t pagesX = 1;
  std::int32_t pagesY = 1;
  double coveredWidth = 0.0;   // mm
  double coveredLength = 0.0;  // mm
  friend bool operator==(const CoveredAreaResult&, const CoveredAreaResult&) = default;
};

// The drawing's size after rotation and scaling (W and H), not rounded.
LayoutSize ScaledDataSize(const OutputSettings& settings);

// The copies of the matrix along X and Y: 1 and 1 without matrix copy, else the record's
// counts bounded to 1..100.
std::int32_t GridCountX(const OutputSettings& settings);
std::int32_t GridCountY(const OutputSettings& settings);

// The page counts and the size the pages cover.
CoveredAreaResult CoveredArea(const OutputSettings& settings);

// Fills dataRect, copyExtra, pageRects, frameRects and copyRects from the record and the
// result of CoveredArea. Page counts are bounded to 1..kMaxPagesPerAxis.
void BuildLayoutRects(OutputSettings& settings, std::int32_t pagesX, std::int32_t pagesY,
                      double coveredWidth, double coveredLength);

// What the Output dialog runs on every layout change: CoveredArea stored in the record, then
// BuildLayoutRects.
void RecomputeLayout(OutputSettings& settings);

// The width and length the copies need, the offset counted once after the grid.
LayoutSize LayoutExtent(const OutputSettings& settings);

// How many copies of `size` with `margin` between them and `extra` around each fit into
// `dimension` minus `offset`, from 1 to 100. All arguments in 0.01 mm.
std::int32_t FitCount(std::int32_t size, std::int32_t margin, std::int32_t extra,
                      std::int32_t dimension, std::int32_t offset);

enum class ValidAreaResult {
  Valid,
  Exceeds,        // refused: "Exceeds valid area."
  AskToContinue,  // "Data exceeds valid area. Continue?" with Yes and No
};
std::string_view ValidAreaMessage(ValidAreaResult result);

// The check before Output, Preview, Confirm and Close, on the covered size CoveredArea left
// in the record.
ValidAreaResult CheckValidArea(const OutputSettings& settings);

// The lowest offset (mm) along X or Y that keeps at least 0.01 mm of the drawing on the
// positive side, never below -10000 mm.
double OffsetLowerLimitX(const OutputSettings& settings);
double OffsetLowerLimitY(const OutputSettings& settings);

// The pages an output walks, numbered from 1 as in firstPage and lastPage; empty when first
// is beyond last. Without tiling it is the one page.
struct PageSpan {
  std::int32_t first = 1;
  std::int32_t last = 1;
  bool Empty() const { return first > last; }
  friend bool operator==(const PageSpan&, const PageSpan&) = default;
};
PageSpan OutputPages(const OutputSettings& settings);

}  // namespace morvik
