// Drawing the layout picture pixel by pixel: no antialiasing and no fonts, so the picture is
// the same on every machine.
#include "output/layout_picture_widget.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace morvik::gui {

namespace {

// The result goes straight into the image's scan lines. qRgb sets alpha to 255, which is the
// opaque form Format_RGB32 expects. A value outside the four cases falls through to black, the
// same as Page.
QRgb ColourOf(PictureColour colour) {
  switch (colour) {
    case PictureColour::Page: return qRgb(0, 0, 0);
    case PictureColour::Frame: return qRgb(0, 0, 255);
    case PictureColour::Copy: return qRgb(255, 0, 0);
    case PictureColour::Weed: return qRgb(0, 160, 0);
  }
  return qRgb(0, 0, 0);
}

// The lines are clipped to the image first, so a rectangle far outside costs nothing.
void HorizontalLine(QImage& image, int y, int x1, int x2, QRgb colour) {
  // Both ends are inclusive. In an image 100 wide, x1 = -5 and x2 = 120 become 0 and 99; x1 = 150
  // leaves the loop empty.
  if (y < 0 || y >= image.height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, image.width() - 1);
  auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
  for (int x = x1; x <= x2; ++x) line[x] = colour;
}

// The row address is fetched anew for each y, because the distance between rows belongs to QImage.
void VerticalLine(QImage& image, int x, int y1, int y2, QRgb colour) {
  if (x < 0 || x >= image.width()) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, image.height() - 1);
  for (int y = y1; y <= y2; ++y) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
}

}  // namespace

QImage RenderLayoutPicture(const OutputSettings& settings, const PictureFit& fit,
                           const std::vector<CopyWeeding>& weeding) {
  // A QImage with a zero side is null and cannot be painted on, so each side is at least one
  // pixel.
  QImage image(std::max(fit.width, 1), std::max(fit.height, 1), QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  // Without a positive scale nothing can be placed, so the picture stays blank white.
  if (fit.scale <= 0.0) return image;
  // Where outlines overlap, the later one in the list covers the earlier one.
  for (const PictureOutline& o : PictureOutlines(settings, fit.scale, weeding)) {
    const QRgb colour = ColourOf(o.colour);
    // The line functions run upwards only: left must not exceed right, nor top exceed bottom, or
    // that side is not drawn.
    HorizontalLine(image, o.top, o.left, o.right, colour);
    HorizontalLine(image, o.bottom, o.left, o.right, colour);
    VerticalLine(image, o.left, o.top, o.bottom, colour);
    VerticalLine(image, o.right, o.top, o.bottom, colour);
  }
  return image;
}

CLayoutPicture::CLayoutPicture(QWidget* area) : QWidget(area) {
  setObjectName(QStringLiteral("layoutPicture"));
  // Qt then skips erasing the background, so paintEvent has to cover the whole widget. It does,
  // because Place takes the widget's geometry and the image size from one PictureFit.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLayoutPicture::Place(const OutputSettings& settings,
                           const std::vector<CopyWeeding>& weeding) {
  const QWidget* area = parentWidget();
  const PictureFit fit = FitLayoutPicture(area->width(), area->height(), settings.coveredWidth,
                                          settings.coveredLength);
  setGeometry(fit.x, fit.y, fit.width, fit.height);
  image_ = RenderLayoutPicture(settings, fit, weeding);
  repaint();
}

void CLayoutPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

}  // namespace morvik::gui
