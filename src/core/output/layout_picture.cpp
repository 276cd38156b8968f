// Geometry of the Output dialog's layout picture.
#include "output/layout_picture.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// Far beyond any picture, small enough that adding a pixel cannot overflow.
constexpr double kPixelBound = 1'000'000'000.0;

int FloorPixel(double value) {
  // clamp lets NaN through, and converting NaN or an out-of-range double to int is undefined, so
  // both are dealt with before the cast.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::floor(value), -kPixelBound, kPixelBound));
}

}  // namespace

PictureFit FitLayoutPicture(int clientWidth, int clientHeight, double coveredWidth,
                            double coveredLength) {
  const int areaWidth = std::max(clientWidth - 2 * kPictureMargin, 0);
  const int areaHeight = std::max(clientHeight - 2 * kPictureMargin, 0);
  PictureFit fit;
  fit.x = kPictureMargin + areaWidth / 2;
  fit.y = kPictureMargin + areaHeight / 2;
  // The negated comparisons refuse NaN as well; the picture is then one pixel at the centre of the
  // area.
  if (!(coveredWidth > 0.0) || !(coveredLength > 0.0) || !std::isfinite(coveredWidth) ||
      !std::isfinite(coveredLength) || areaWidth < 1 || areaHeight < 1) {
    return fit;
  }
  // Reduce the box to the covered ratio, as the zoom view fits its content.
  const double ratio = coveredWidth / coveredLength;
  // Only the side too long for the ratio shrinks. A 208 x 108 client leaves 200 x 100; covering
  // 1000 x 1000 mm, the box becomes 100 x 100, the scale 0.1, and the picture 102 x 102 pixels at
  // 53, 3.
  const double boxRatio = static_cast<double>(areaWidth) / areaHeight;
  int boxWidth = areaWidth;
  int boxHeight = areaHeight;
  if (ratio > boxRatio) {
    boxHeight = static_cast<int>(areaWidth / ratio);
  } else if (ratio < boxRatio) {
    boxWidth = static_cast<int>(areaHeight * ratio);
  }
  // A very narrow layout can truncate the width to 0 pixels, so the scale then comes from the
  // height.
  fit.scale = boxWidth >= 1 ? boxWidth / coveredWidth : boxHeight / coveredLength;
  // Centred, then grown by one pixel on each side.
  fit.x = kPictureMargin + (areaWidth - boxWidth) / 2 - 1;
  fit.y = kPictureMargin + (areaHeight - boxHeight) / 2 - 1;
  fit.width = std::max(boxWidth + 2, 1);
  fit.height = std::max(boxHeight + 2, 1);
  return fit;
}

std::vector<PictureOutline> PictureOutlines(const OutputSettings& settings, double scale,
                                            const std::vector<CopyWeeding>& weeding) {
  std::vector<PictureOutline> outlines;
  outlines.reserve(settings.pageRects.size() + settings.frameRects.size() +
                   settings.copyRects.size() + weeding.size());
  const double length = settings.coveredLength;
  const auto add = [&](const std::vector<LayoutRect>& rects, PictureColour colour) {
    for (const LayoutRect& r : rects) {
      const int left = FloorPixel(r.x1 * scale) + 1;
      const int bottom = FloorPixel((length - r.y1) * scale);
      const int right = FloorPixel(r.x2 * scale);
      const int top = FloorPixel((length - r.y2) * scale) + 1;
      outlines.push_back({colour, std::min(left, right), std::min(top, bottom),
                          std::max(left, right), std::max(top, bottom)});
    }
  };
  add(settings.pageRects, PictureColour::Page);
  add(settings.frameRects, PictureColour::Frame);
  const bool linesShow = settings.weedLineSpacing * scale >= kLeastWeedLinePitch;
  for (const CopyWeeding& copy : weeding) {
    if (linesShow) {
      // As the rectangle the line spans, so that a line from the border starts on the
      // border's pixels; across the line the rectangle is empty and takes the one pixel.
      for (const WeedLine& line : copy.lines) {
        int left = FloorPixel(std::min(line.from.x, line.to.x) * scale) + 1;
        const int right = FloorPixel(std::max(line.from.x, line.to.x) * scale);
        int top = FloorPixel((length - std::max(line.from.y, line.to.y)) * scale) + 1;
        const int bottom = FloorPixel((length - std::min(line.from.y, line.to.y)) * scale);
        left = std::min(left, right);
        top = std::min(top, bottom);
        outlines.push_back({PictureColour::Weed, left, top, right, bottom});
      }
    }
    if (copy.hasBorder) add({copy.border}, PictureColour::Weed);
  }
  add(settings.copyRects, PictureColour::Copy);
  return outlines;
}

}  // namespace morvik
