// Fitting a picture into an area.
#include "browse/fit_rect.h"

#include <cmath>

namespace morvik {

namespace {

double Usable(double size) { return std::isfinite(size) && size > 0.0 ? size : 0.0; }

}  // namespace

FittedRect FitRect(int areaWidth, int areaHeight, double width, double height) {
  width = Usable(width);
  height = Usable(height);
  FittedRect fitted;
  DeviceRect& r = fitted.rect;
  if (width == 0.0 && height == 0.0) {
    r.left = areaWidth / 2;
    r.top = areaHeight / 2;
    r.right = r.left + 1;
    r.bottom = r.top + 1;
    return fitted;
  }
  // The aspect ratios; a zero height makes the picture's infinitely wide, which fits it to
  // the area's width.
  const double a = width / height;
  const double b = static_cast<double>(areaWidth) / areaHeight;
  int fw = areaWidth;
  int fh = areaHeight;
  if (a > b) {
    fh = SaturateToInt32(areaWidth / a);
  } else if (b > a) {
    fw = SaturateToInt32(areaHeight * a);
  }
  fitted.scale = fw > 0 ? fw / width : fh / height;
  if (!std::isfinite(fitted.scale)) fitted.scale = 0.0;
  r.right = SaturateToInt32(width * fitted.scale);
  r.bottom = SaturateToInt32(height * fitted.scale);
  // Centred by halving the room left over, the halves truncated toward zero.
  if (r.right < areaWidth) {
    const int shift = (areaWidth - r.right) / 2;
    r.left += shift;
    r.right += shift;
  }
  if (r.bottom - r.top < areaHeight) {
    const int shift = (areaHeight - (r.bottom - r.top)) / 2;
    r.top += shift;
    r.bottom += shift;
  }
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return fitted;
}

FittedRect FitDrawing(int areaWidth, int areaHeight, Point extMin, Point extMax) {
  const double width = (extMin.x >= 0 ? extMax.x : extMax.x - extMin.x) * 1000;
  const double height = (extMin.y >= 0 ? extMax.y : extMax.y - extMin.y) * 1000;
  return FitRect(areaWidth, areaHeight, width, height);
}

}  // namespace morvik
