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
  // Far out, the chords of a curve shrink below a pixel: segments that start and end on the
  // same pixel, or repeat the one before, would only paint pixels already painted.
  lines_.resize(static_cast<qsizetype>(count));
  QLine* out = lines_.data();
  int kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const DeviceSegment& s = segments[i];
    if (s.from == s.to) continue;
    const QLine line(s.from.x, s.from.y, s.to.x, s.to.y);
    if (kept > 0 && out[kept - 1] == line) continue;
    out[kept++] = line;
  }
  if (kept > 0) {
    painter_.drawLines(out, kept);
  } else if (count > 0) {
    // An object smaller than a pixel still shows as one.
    painter_.drawPoint(segments[0].from.x, segments[0].from.y);
  }
}

void QPainterCanvas::RestorePen() { painter_.setPen(saved_); }

void QPainterCanvas::DrawDot(Rgb colour, int x, int y) {
  const QPen pen = painter_.pen();
  solid_.setColor(ToQColor(colour));
  painter_.setPen(solid_);
  painter_.drawPoint(x, y);
  painter_.setPen(pen);
}

}  // namespace morvik::gui
