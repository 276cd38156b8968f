// QPainter behind the drawing device port.
#include "views/qpainter_canvas.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>

namespace morvik::gui {

QColor ToQColor(Rgb colour) {
  // Red in the low byte.
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

std::optional<Rgb> SelectionGapColour(Rgb selection) {
  // Relative luminance of sRGB and the contrast ratio against white.
  auto linear = [](unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * linear(selection & 0xFFu) +
                           0.7152 * linear((selection >> 8) & 0xFFu) +
                           0.0722 * linear((selection >> 16) & 0xFFu);
  const double contrast = 1.05 / (luminance + 0.05);
  if (contrast >= 3.0) return std::nullopt;
  return MakeRgb(0, 0, 0);
}

QPainterCanvas::QPainterCanvas(QPainter& painter)
    : painter_(painter),
      saved_(painter.pen()),
      solid_(Qt::black),
      dashed_(Qt::black),
      gap_(Qt::black) {
  // Cosmetic pens: the painter draws them with its line routine rather than by stroking
  // outlines. Selected objects are twice as wide as the others, in dashes.
  solid_.setWidth(1);
  solid_.setCosmetic(true);
  solid_.setStyle(Qt::SolidLine);
  dashed_.setWidth(2);
  dashed_.setCosmetic(true);
  dashed_.setDashPattern({kSelectionDash / 2.0, kSelectionGap / 2.0});
  dashed_.setCapStyle(Qt::FlatCap);
  gap_.setWidth(2);
  gap_.setCosmetic(true);
  gap_.setStyle(Qt::SolidLine);
  gap_.setCapStyle(Qt::FlatCap);

  // On a plain 32-bit image, untransformed and unclipped, the lines go straight into its
  // pixels: the painter's general stroker costs far more per pixel than the line itself.
  QPaintDevice* device = painter.device();
  if (device != nullptr && device->devType() == QInternal::Image) {
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool plain =
        format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    if (plain && image->isDetached() && image->devicePixelRatio() == 1.0 &&
        painter.transform().type() == QTransform::TxNone && !painter.hasClipping() &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter.opacity() == 1.0 && !painter.testRenderHint(QPainter::Antialiasing)) {
      buffer_ = PixelBuffer{reinterpret_cast<std::uint32_t*>(image->bits()), image->width(),
                            image->height(), image->bytesPerLine() / 4};
    }
  }
}

QPainterCanvas::QPainterCanvas(QPainter& painter, Carry carry) : QPainterCanvas(painter) {
  if (!carry.penSet) return;
  SelectPen(carry.penStyle, carry.penColour);
  lines_ = std::move(carry.lines);
  points_ = std::move(carry.points);
}

QPainterCanvas::Carry QPainterCanvas::Suspend() {
  if (penStyle_ == PenStyle::Solid) Flush();
  Carry carry;
  carry.penSet = penSet_;
  carry.penStyle = penStyle_;
  carry.penColour = penColour_;
  carry.lines = std::move(lines_);
  carry.points = std::move(points_);
  lines_.clear();
  points_.clear();
  return carry;
}

QPainterCanvas::~QPainterCanvas() {
  Flush();
  painter_.setPen(saved_);
}

void QPainterCanvas::Flush() {
  if (buffer_.pixels != nullptr) {
    // The opaque pixel of the pen's colour: what QColor would give, without making one on
    // every change of pen.
    const std::uint32_t value = 0xFF000000u | ((penColour_ & 0xFFu) << 16) |
                                (penColour_ & 0xFF00u) | ((penColour_ >> 16) & 0xFFu);
    std::uint32_t phase = 0;
    if (penStyle_ == PenStyle::Dotted) {
      const std::optional<Rgb> gap = SelectionGapColour(penColour_);
      std::uint32_t gapValue = 0;
      if (gap) gapValue = ToQColor(*gap).rgb();
      for (const QLine& line : lines_) {
        DrawSelectionLine(buffer_, DevicePoint{line.x1(), line.y1()},
                          DevicePoint{line.x2(), line.y2()}, value, gap ? &gapValue : nullptr,
                          phase);
      }
      for (const QPoint& point : points_) {
        DrawSelectionDot(buffer_, DevicePoint{point.x(), point.y()}, value);
      }
    } else {
      for (const QLine& line : lines_) {
        DrawPixelLine(buffer_, DevicePoint{line.x1(), line.y1()}, DevicePoint{line.x2(), line.y2()},
                      value, false, phase);
      }
      for (const QPoint& point : points_)
        DrawPixel(buffer_, DevicePoint{point.x(), point.y()}, value);
    }
  } else if (penStyle_ == PenStyle::Dotted) {
    if (!lines_.isEmpty()) {
      if (const std::optional<Rgb> gap = SelectionGapColour(penColour_)) {
        gap_.setColor(ToQColor(*gap));
        painter_.setPen(gap_);
        painter_.drawLines(lines_.constData(), static_cast<int>(lines_.size()));
        painter_.setPen(dashed_);
      }
      painter_.drawLines(lines_.constData(), static_cast<int>(lines_.size()));
    }
    for (const QPoint& point : points_) {
      painter_.fillRect(point.x(), point.y(), 2, 2, dashed_.color());
    }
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
    QPen& pen = style == PenStyle::Dotted ? dashed_ : solid_;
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
  if (lines_.size() == before && count > 0)
    points_.append(QPoint(segments[0].from.x, segments[0].from.y));
  if (lines_.size() > kBatchLimit) Flush();
}

void QPainterCanvas::RestorePen() {
  // Nothing to do until the canvas goes: nobody else draws with the painter meanwhile.
}

void QPainterCanvas::DrawDot(Rgb colour, int x, int y, bool selected) {
  SelectPen(selected ? PenStyle::Dotted : PenStyle::Solid, colour);
  points_.append(QPoint(x, y));
}

}  // namespace morvik::gui
