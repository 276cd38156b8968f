// Plain geometric values shared by the drawing model: points in millimetres, boxes, device points.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace morvik {

// An RGB value held in 32 bits with red in the low byte, as DXF palettes and CUT files store it.
using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}

// The colour selected objects are drawn in unless the operator chose another: a blue that
// stands out on the white drawing background (4.5 : 1 against white) and differs from the
// pure colours of the DXF palette.
inline constexpr Rgb kDefaultSelectionColour = MakeRgb(0, 120, 215);

// A drawing point in millimetres, y pointing up.
struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned box in millimetres.
struct Bounds {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A point on a display device, in device units, y pointing down.
struct DevicePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// A size on a display device or in a view's logical units.
struct DeviceSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const DeviceSize&, const DeviceSize&) = default;
};

// A device rectangle; right and bottom are inclusive edges for clipping.
struct DeviceRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// Grows `box` (already holding min/max values) to include the point.
inline void Include(Bounds& box, Point p) {
  if (p.x < box.minX) box.minX = p.x;
  if (p.x > box.maxX) box.maxX = p.x;
  if (p.y < box.minY) box.minY = p.y;
  if (p.y > box.maxY) box.maxY = p.y;
}

// The starting box of the min/max scans.
constexpr Bounds kEmptyScanBounds{2147483647.0, 2147483647.0, -2147483648.0, -2147483648.0};

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// Converts a double to int32 the way a C cast would for values in range, but never with
// undefined behaviour: NaN gives 0 and values beyond the range saturate. Drawing data from
// files can hold any double, and a device coordinate must still come out.
inline std::int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace morvik
