// One-pixel lines written straight into 32-bit pixels: what the drawing view needs of a
// raster, many thousand times faster per pixel than a general painter's stroker. No toolkit
// here; the QPainter canvas hands it the image it paints on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/geometry.h"

namespace morvik::gui {

struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;  // pixels from one row to the next
};

// Draws from `from` towards `to` without the last pixel, so that a chain of segments sets
// each joint once (a segment of length 0 draws nothing). Pixels outside the buffer are left
// alone. Dotted lines set every other pixel, counted by `phase` along every line drawn with it,
// so that the dots run on through the chords of a curve.
void DrawPixelLine(const PixelBuffer& buffer, DevicePoint from, DevicePoint to, std::uint32_t value,
                   bool dotted, std::uint32_t& phase);

// Sets one pixel, when it lies inside the buffer.
void DrawPixel(const PixelBuffer& buffer, DevicePoint at, std::uint32_t value);

// The pen of selected objects: two pixels wide (the second beside the first, below a line
// that runs more across than down, right of one that runs more down), in dashes of
// kSelectionDash pixels with gaps of kSelectionGap counted by `phase` along the chords.
// Gap pixels are left alone, or set to `gapValue` when one is given.
inline constexpr std::uint32_t kSelectionDash = 6;
inline constexpr std::uint32_t kSelectionGap = 3;
void DrawSelectionLine(const PixelBuffer& buffer, DevicePoint from, DevicePoint to,
                       std::uint32_t value, const std::uint32_t* gapValue, std::uint32_t& phase);

// A two-by-two block with its corner at `at`: an object smaller than a pixel, selected.
void DrawSelectionDot(const PixelBuffer& buffer, DevicePoint at, std::uint32_t value);

}  // namespace morvik::gui
