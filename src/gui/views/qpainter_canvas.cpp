// QPainter behind the drawing device port.
#include "views/qpainter_canvas.h"

#include <QImage>
#include <QPainter>

namespace morvik::gui {

QColor ToQColor(Rgb colour) {
  // Red in the low byte.
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

QPainterCanvas::QPainterCanvas(QPainter& painter)
    : painter_(painter), saved_(painter.pen()), solid_(Qt::black), dotted_(Qt::black) {
  // One-pixel cosmetic pens: the painter draws them with its line routine rather than by
  // stroking outlines. Dots are one pixel on, one off.
  solid_.setWidth(1);
  solid_.setCosmetic(true);
  solid_.setStyle(Qt::SolidLine);
  dotted_.setWidth(1);
  dotted_.setCosmetic(true);
  dotted_.setStyle(Qt::DotLine);
  dotted_.setCapStyle(Qt::FlatCap);

  // On a plain 32-bit image, untransformed and unclipped, the lines go straight into its
  // pixels: the painter's general stroker costs far more per pixel than the line itself.
  QPaintDevice* device = painter.device();
  if (device != nullptr && device->devType() == QInternal::Image) {
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool plain = format == QImage::Format_RGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied;
    if (plain && image->isDetached() && image->devicePixelRatio() == 1.0 &&
        painter.transform().type() == QTransform::TxNone && !painter.hasClipping() &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter.opacity() == 1.0 && !painter.testRenderHint(QPainter::Antialiasing)) {
      buffer_ = PixelBuffer{reinterpret_cast<std::uint32_t*>(image->bits()), image->width(),
                            image->height(), image->bytesPerLine() / 4};
    }
  }
}

QPainterCanvas::~QPainterCanvas() {
  Flush();
  painter_.setPen(saved_);
}

void QPainterCanvas::Flush() {
  if (buffer_.pixels != nullptr) {
    // The opaque pixel of the pen's colour: what QColor would give, without making one on
    // every change of pen.
    const std::uint32_t value = 0xFF000000u | ((penColour_ & 0xFFu) << 16) | (penColour_ & 0xFF00u) |
                                ((penColour_ >> 16) & 0xFFu);
    const bool dotted = penStyle_ == PenStyle::Dotted;
    std::uint32_t phase = 0;
    for (const QLine& line : lines_) {
      DrawPixelLine(buffer_, DevicePoint{line.x1(), line.y1()}, DevicePoint{line.x2(), line.y2()},
                    value, dotted, phase);
    }
    for (const QPoint& point : points_) DrawPixel(buffer_, DevicePoint{point.x(), point.y()}, value);
  } else {
    if (!lines_.isEmpty()) painter_.drawLines(lines_.constData(), static_cast<int>(lines_.size()));
    if (!points_.isEmpty()) {
      painter_.drawPoints(points_.constData(), static_cast<int>(points_.size()));
    }
  }
  lines_.clear();
  points_.clear();
}

void QPainterCanvas::SelectPen(PenStyle style, Rgb colour) {
  // Neighbouring objects mostly share a pen, and a call into the painter costs more than
  // drawing a small object: segments are gathered while the pen stays, and drawn in one call
  // before it changes, so that what is drawn later still lies on top.
  if (penSet_ && style == penStyle_ && colour == penColour_) return;
  Flush();
  if (buffer_.pixels == nullptr) {
    QPen& pen = style == PenStyle::Dotted ? dotted_ : solid_;
    pen.setColor(ToQColor(colour));
    painter_.setPen(pen);
  }
  penSet_ = true;
  penStyle_ = style;
  penColour_ = colour;
}

void QPainterCanvas::DrawSegments(const DeviceSegment* segments, std::size_t count) {
  // Far out, the chords of a curve shrink below a pixel: segments that start and end on the
  // same pixel, or repeat the one before, would only paint pixels already painted.
  const qsizetype before = lines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const DeviceSegment& s = segments[i];
    if (s.from == s.to) continue;
    const QLine line(s.from.x, s.from.y, s.to.x, s.to.y);
    if (lines_.size() > before && lines_.constLast() == line) continue;
    lines_.append(line);
  }
  // An object smaller than a pixel still shows as one.
  if (lines_.size() == before && count > 0) points_.append(QPoint(segments[0].from.x, segments[0].from.y));
  if (lines_.size() > kBatchLimit) Flush();
}

void QPainterCanvas::RestorePen() {
  // Nothing to do until the canvas goes: nobody else draws with the painter meanwhile.
}

void QPainterCanvas::DrawDot(Rgb colour, int x, int y) {
  SelectPen(PenStyle::Solid, colour);
  points_.append(QPoint(x, y));
}

}  // namespace morvik::gui
