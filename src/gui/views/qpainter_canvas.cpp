// QPainter behind the drawing device port.
#include "views/qpainter_canvas.h"

#include <QPainter>

namespace morvik::gui {

QColor ToQColor(Rgb colour) {
  // Red in the low byte.
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

QPainterCanvas::QPainterCanvas(QPainter& painter)
    : painter_(painter), saved_(painter.pen()), solid_(Qt::black), dotted_(Qt::black) {
  // Width 1 rather than the cosmetic 0, so that dots are one pixel on and one off whatever
  // the painter's transformation.
  solid_.setWidth(1);
  solid_.setStyle(Qt::SolidLine);
  dotted_.setWidth(1);
  dotted_.setStyle(Qt::DotLine);
  dotted_.setCapStyle(Qt::FlatCap);
}

void QPainterCanvas::SelectPen(PenStyle style, Rgb colour) {
  saved_ = painter_.pen();
  QPen& pen = style == PenStyle::Dotted ? dotted_ : solid_;
  pen.setColor(ToQColor(colour));
  painter_.setPen(pen);
}

void QPainterCanvas::DrawSegments(const DeviceSegment* segments, std::size_t count) {
  lines_.resize(static_cast<qsizetype>(count));
  QLine* out = lines_.data();
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = QLine(segments[i].from.x, segments[i].from.y, segments[i].to.x, segments[i].to.y);
  }
  painter_.drawLines(out, static_cast<int>(count));
}

void QPainterCanvas::RestorePen() { painter_.setPen(saved_); }

}  // namespace morvik::gui
