// The layout computation of an output: scaled size, pages, copies, frames and checks.
#include "output/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/geometry.h"

namespace morvik {

namespace {

double FrameDistance(const OutputSettings& s) { return s.cutFrameOn ? s.cutFrameDistance : 0.0; }

// The base size before scaling: the data-specified sheet or the objects' box, turned for
// rotation 90 and 270.
LayoutSize BaseSize(const OutputSettings& s) {
  LayoutSize base = s.dataSizeMode == kSizeModeObjectArea
                        ? LayoutSize{s.dataExtents.Width(), s.dataExtents.Length()}
                        : LayoutSize{s.dataMediaWidth, s.dataMediaLength};
  if (s.rotation == 90 || s.rotation == 270) std::swap(base.width, base.length);
  return base;
}

// Rounds up to a whole number of 0.01 mm steps (or whatever unit `value` is in), saturating
// at the int32 range so that a damaged record cannot overflow.
std::int32_t CeilToInt32(double value) { return SaturateToInt32(std::ceil(value)); }

// Counts tiles along one axis: start at one medium, add (medium - overlap) until the total
// reaches `needed`. Stops early once the count would pass kMaxPagesPerAxis, once the total
// exceeds the valid area (such a layout is refused whatever the count), or when a step does
// not grow the total (an overlap as large as the medium, only from a damaged file).
void CountTiles(double medium, double overlap, double needed, double validArea, std::int32_t& pages,
                double& covered) {
  pages = 1;
  covered = medium;
  const double step = medium - overlap;
  if (!(step > 0.0)) return;
  while (covered < needed && covered <= validArea && pages < kMaxPagesPerAxis) {
    covered += step;
    ++pages;
  }
}

}  // namespace

LayoutSize ScaledDataSize(const OutputSettings& s) {
  const LayoutSize base = BaseSize(s);
  return {base.width * s.scalePercent * 0.01, base.length * s.scalePercent * 0.01};
}

std::int32_t GridCountX(const OutputSettings& s) {
  return s.matrixOn ? std::clamp(s.horizontalRows, 1, kMaxGridCount) : 1;
}

std::int32_t GridCountY(const OutputSettings& s) {
  return s.matrixOn ? std::clamp(s.verticalLines, 1, kMaxGridCount) : 1;
}

CoveredAreaResult CoveredArea(const OutputSettings& s) {
  const LayoutSize size = ScaledDataSize(s);
  const double f = FrameDistance(s);
  double wt = size.width + 2 * f;
  double ht = size.length + 2 * f;
  CoveredAreaResult result;
  if (s.media.IsDataSpecified()) {
    if (s.matrixOn) {
      const std::int32_t nx = GridCountX(s);
      const std::int32_t ny = GridCountY(s);
      wt = (nx - 1) * s.horizontalMargin + nx * wt;
      ht = (ny - 1) * s.verticalMargin + ny * ht;
    }
    if (s.offsetOn) {
      wt += s.offsetX;
      ht += s.offsetY;
    }
    result.coveredWidth = wt;
    result.coveredLength = ht;
  } else if (s.tilingOn) {
    if (s.offsetOn) {
      wt += s.offsetX;
      ht += s.offsetY;
    }
    CountTiles(s.media.width, s.overlap, wt, kValidAreaWidth, result.pagesX, result.coveredWidth);
    CountTiles(s.media.length, s.overlap, ht, kValidAreaLength, result.pagesY,
               result.coveredLength);
  } else {
    result.coveredWidth = s.media.width;
    result.coveredLength = s.media.length;
  }
  return result;
}

void BuildLayoutRects(OutputSettings& s, std::int32_t pagesX, std::int32_t pagesY,
                      double coveredWidth, double coveredLength) {
  const LayoutSize size = ScaledDataSize(s);
  const double w = size.width;
  const double h = size.length;
  const double scale = s.scalePercent * 0.01;

  if (s.dataSizeMode == kSizeModeObjectArea) {
    const LayoutRect turned =
        RotateRect(s.dataExtents, s.rotation, s.dataMediaWidth, s.dataMediaLength);
    s.dataRect = {turned.x1 * scale, turned.y1 * scale, turned.x2 * scale, turned.y2 * scale};
  } else {
    s.dataRect = {0.0, 0.0, w, h};
  }

  const double f = FrameDistance(s);
  const double ox = s.offsetOn ? s.offsetX : 0.0;
  const double oy = s.offsetOn ? s.offsetY : 0.0;
  const std::int32_t nx = GridCountX(s);
  const std::int32_t ny = GridCountY(s);
  const double hm = s.horizontalMargin;
  const double vm = s.verticalMargin;

  s.copyRects.clear();
  BuildRectGrid(s.copyRects, w, h, ox + f, oy + f, nx, ny, 2 * f + hm, 2 * f + vm);

  s.frameRects.clear();
  if (s.cutFrameOn) {
    BuildRectGrid(s.frameRects, w + 2 * f, h + 2 * f, ox, oy, nx, ny, hm, vm);
    // Twice the distance in 0.01 mm, rounded up.
    const std::int32_t extra = CeilToInt32(200 * f);
    s.copyExtra = {extra, extra};
  } else {
    s.copyExtra = {0, 0};
  }

  const bool dataSpecified = s.media.IsDataSpecified();
  const double pageWidth = dataSpecified ? coveredWidth : s.media.width;
  const double pageLength = dataSpecified ? coveredLength : s.media.length;
  const std::int32_t countX = std::clamp(pagesX, 1, kMaxPagesPerAxis);
  const std::int32_t countY = std::clamp(pagesY, 1, kMaxPagesPerAxis);
  s.pageRects.clear();
  BuildRectGrid(s.pageRects, pageWidth, pageLength, 0.0, 0.0, countX, countY, -s.overlap,
                -s.overlap);
}

void RecomputeLayout(OutputSettings& s) {
  const CoveredAreaResult area = CoveredArea(s);
  s.pagesX = area.pagesX;
  s.pagesY = area.pagesY;
  s.coveredWidth = area.coveredWidth;
  s.coveredLength = area.coveredLength;
  BuildLayoutRects(s, area.pagesX, area.pagesY, area.coveredWidth, area.coveredLength);
}

LayoutSize LayoutExtent(const OutputSettings& s) {
  const LayoutSize size = ScaledDataSize(s);
  const double f = FrameDistance(s);
  double wt = size.width + 2 * f;
  double ht = size.length + 2 * f;
  if (s.matrixOn) {
    const std::int32_t nx = GridCountX(s);
    const std::int32_t ny = GridCountY(s);
    wt = (nx - 1) * s.horizontalMargin + nx * wt;
    ht = (ny - 1) * s.verticalMargin + ny * ht;
  }
  if (s.offsetOn) {
    wt += s.offsetX;
    ht += s.offsetY;
  }
  return {wt, ht};
}

std::int32_t FitCount(std::int32_t size, std::int32_t margin, std::int32_t extra,
                      std::int32_t dimension, std::int32_t offset) {
  constexpr std::int32_t kMaxCount = 100;
  // 64-bit sums: every argument may be anywhere in the int32 range.
  std::int64_t available = static_cast<std::int64_t>(dimension) - offset;
  const std::int64_t needed = static_cast<std::int64_t>(size) + extra;
  if (available < needed) return 1;
  const std::int64_t step = static_cast<std::int64_t>(margin) + size + extra;
  if (step == 0) return kMaxCount;
  if (step < 0) return 1;
  std::int32_t count = 0;
  while (available >= needed && count < kMaxCount) {
    available -= step;
    ++count;
  }
  return count;
}

std::string_view ValidAreaMessage(ValidAreaResult result) {
  switch (result) {
    case ValidAreaResult::Exceeds: return "Exceeds valid area.";
    case ValidAreaResult::AskToContinue: return "Data exceeds valid area. Continue?";
    case ValidAreaResult::Valid: break;
  }
  return "";
}

ValidAreaResult CheckValidArea(const OutputSettings& s) {
  if (s.coveredWidth > kValidAreaWidth || s.coveredLength > kValidAreaLength) {
    return ValidAreaResult::Exceeds;
  }
  const LayoutSize extent = LayoutExtent(s);
  const bool shortX = s.coveredWidth < extent.width;
  const bool shortY = s.coveredLength < extent.length;
  // Tiling that stopped at the page bound never covered the drawing: more pages than the
  // layout can hold, so refused rather than cut short.
  if (s.tilingOn && !s.media.IsDataSpecified() &&
      ((shortX && s.pagesX >= kMaxPagesPerAxis) || (shortY && s.pagesY >= kMaxPagesPerAxis))) {
    return ValidAreaResult::Exceeds;
  }
  if (shortX || shortY) return ValidAreaResult::AskToContinue;
  return ValidAreaResult::Valid;
}

namespace {

// Rounds the scaled size to 0.01 mm, halves up: floor(x + 0.5).
double OffsetLowerLimit(const OutputSettings& s, double base) {
  const double rounded = std::floor(s.scalePercent * base + 0.5) * 0.01;
  return std::max(0.01 - rounded, -10000.0);
}

}  // namespace

double OffsetLowerLimitX(const OutputSettings& s) { return OffsetLowerLimit(s, BaseSize(s).width); }

double OffsetLowerLimitY(const OutputSettings& s) {
  return OffsetLowerLimit(s, BaseSize(s).length);
}

PageSpan OutputPages(const OutputSettings& s) {
  if (!s.tilingOn || s.media.IsDataSpecified()) return {1, 1};
  const std::int64_t listed = static_cast<std::int64_t>(s.pageRects.size());
  const std::int64_t count = listed > 0 ? listed : static_cast<std::int64_t>(s.pagesX) * s.pagesY;
  const std::int32_t total =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 1, INT32_MAX));
  PageSpan span;
  span.first = std::max(s.firstPage, 1);
  // -1 (an empty field) or any number beyond the pages means up to the last page.
  span.last = (s.lastPage < 1 || s.lastPage > total) ? total : s.lastPage;
  return span;
}

}  // namespace morvik
