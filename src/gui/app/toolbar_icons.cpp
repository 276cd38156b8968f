// Toolbar images and the application icon.
#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/command_ids.h"

namespace morvik::gui {

namespace {

// The size in logical units. Drawing code for toolbar images uses these coordinates at both pixel
// densities.
constexpr int kWidth = 16;
constexpr int kHeight = 15;

// The lens is centred on (6, 6), and both bars run from 3.8 to 8.2 around that point. The
// horizontal bar is always drawn, so without `plus` the sign is a minus.
void DrawMagnifier(QPainter& p, bool plus) {
  p.setPen(QPen(QColor(30, 30, 30), 1.4));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(QColor(30, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 13.5));
  p.setPen(QPen(QColor(20, 20, 140), 1.4));
  p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
  if (plus) p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
}

// The outline cuts the top right corner from (10, 1) to (13, 4), and the triangle drawn afterwards
// fills the fold below that cut with the same pen.
void DrawSheet(QPainter& p, const QColor& fold) {
  QPainterPath sheet;
  sheet.moveTo(3, 1);
  sheet.lineTo(10, 1);
  sheet.lineTo(13, 4);
  sheet.lineTo(13, 14);
  sheet.lineTo(3, 14);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.setBrush(fold);
  p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(10, 4), QPointF(13, 4)}));
}

void DrawLetter(QPainter& p, const QString& letter, const QColor& colour) {
  QFont font = p.font();
  // A pixel size, not a point size, keeps the letter in proportion to the 16 x 15 image whatever
  // the screen's font resolution.
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 2, 2);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter, letter);
}

// The painter arrives over a transparent image, and pen and brush carry over from one call to the
// next, so each case sets what it needs before drawing. An unknown id draws nothing and leaves the
// image transparent.
void Paint(QPainter& p, int id) {
  switch (id) {
    case kCmdDxfLoad:
      DrawSheet(p, QColor(140, 200, 140));
      p.setPen(QPen(QColor(0, 110, 0), 1.2));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 180 * 16
      // is the upper half of the circle centred on (8, 9).
      p.drawArc(QRectF(5, 6, 6, 6), 0, 180 * 16);
      p.drawLine(QPointF(5, 12), QPointF(11, 12));
      break;
    case kCmdOpen:
      p.setPen(QPen(QColor(120, 90, 20), 1));
      p.setBrush(QColor(240, 200, 90));
      p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(6, 3), QPointF(7, 5), QPointF(14, 5),
                               QPointF(14, 13), QPointF(1, 13)}));
      p.setBrush(QColor(250, 225, 130));
      // Drawn second so that the lighter front covers the lower part of the back.
      p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(15, 7), QPointF(13, 13), QPointF(1, 13)}));
      break;
    case kCmdSave:
      p.setPen(QPen(QColor(30, 30, 90), 1));
      p.setBrush(QColor(70, 90, 180));
      p.drawRect(QRectF(1.5, 1.5, 12, 12));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 2, 7, 5));
      p.setBrush(QColor(200, 200, 210));
      p.drawRect(QRectF(4, 9, 7, 4.5));
      break;
    case kCmdSelectGroup:
      p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(1.5, 1.5, 12, 11));
      p.setPen(QPen(QColor(0, 0, 160), 1.2));
      p.drawEllipse(QRectF(3.5, 3.5, 4, 4));
      p.drawRect(QRectF(8, 7, 4, 4));
      break;
    case kCmdSelectObject: {
      QPainterPath arrow;
      arrow.moveTo(4, 1);
      arrow.lineTo(4, 12);
      arrow.lineTo(6.5, 9.5);
      arrow.lineTo(8.5, 14);
      arrow.lineTo(10, 13.3);
      arrow.lineTo(8, 9);
      arrow.lineTo(11.5, 9);
      arrow.closeSubpath();
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawPath(arrow);
      break;
    }
    case kCmdFit:
      p.setPen(QPen(QColor(40, 40, 40), 1));
      p.setBrush(QColor(230, 230, 230));
      p.drawRect(QRectF(1.5, 1.5, 12, 11));
      p.setPen(QPen(QColor(0, 100, 180), 1.3));
      // The diagonal, then two short strokes from each of its ends as arrowheads.
      p.drawLine(QPointF(4, 4), QPointF(11, 10));
      p.drawLine(QPointF(4, 4), QPointF(7, 4));
      p.drawLine(QPointF(4, 4), QPointF(4, 7));
      p.drawLine(QPointF(11, 10), QPointF(8, 10));
      p.drawLine(QPointF(11, 10), QPointF(11, 7));
      break;
    case kCmdZoomIn: DrawMagnifier(p, true); break;
    case kCmdZoomOut: DrawMagnifier(p, false); break;
    case kCmdOutputToPlotter:
      p.setPen(QPen(QColor(50, 50, 50), 1));
      p.setBrush(QColor(190, 190, 200));
      p.drawRect(QRectF(0.5, 4.5, 15, 6));
      p.setBrush(Qt::white);
      // The sheet starts at 10.5, the lower edge of the body (4.5 + 6). The red line comes last so
      // that it stays visible over the body.
      p.drawRect(QRectF(3.5, 10.5, 9, 3.5));
      p.setPen(QPen(QColor(200, 0, 0), 1.4));
      p.drawLine(QPointF(8, 1), QPointF(8, 6));
      break;
    case kCmdCutSpecification:
      p.setPen(QPen(QColor(50, 50, 50), 1));
      for (int i = 0; i < 3; ++i) {
        // The rows lie at y = 3, 7.5 and 12, and their boxes start at x = 3, 7 and 11, each
        // centred on its line.
        const double y = 3 + 4.5 * i;
        p.drawLine(QPointF(1, y), QPointF(15, y));
        p.setBrush(QColor(90, 140, 220));
        p.drawRect(QRectF(3 + 4 * i, y - 1.5, 3, 3));
      }
      break;
    case kCmdSortNone: DrawLetter(p, QStringLiteral("N"), QColor(235, 235, 235)); break;
    case kCmdSortLayer: DrawLetter(p, QStringLiteral("L"), QColor(200, 225, 255)); break;
    case kCmdSortColor: DrawLetter(p, QStringLiteral("C"), QColor(255, 215, 200)); break;
    case kCmdSortAll: DrawLetter(p, QStringLiteral("A"), QColor(210, 245, 200)); break;
    case kCmdSortSettings:
      p.setPen(QPen(QColor(50, 50, 50), 1));
      p.setBrush(QColor(250, 240, 200));
      p.drawRect(QRectF(1.5, 1.5, 12, 12));
      p.setPen(QPen(QColor(0, 0, 0), 1));
      for (int i = 0; i < 3; ++i) {
        // Each line is 2 units shorter than the one above: the right ends are 11, 9 and 7.
        p.drawLine(QPointF(4, 4.5 + 3 * i), QPointF(11 - 2 * i, 4.5 + 3 * i));
      }
      break;
    default: break;
  }
}

}  // namespace

QIcon ToolbarIcon(int commandId) {
  QIcon icon;
  // One image for ordinary screens and one for double density, 16 x 15 and 32 x 30 pixels. The
  // ratio must be set before the painter starts, because it lets Paint use the same coordinates
  // for both.
  for (int scale : {1, 2}) {
    QPixmap pixmap(kWidth * scale, kHeight * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap has undefined contents, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter, commandId);
    // Painting must end before the icon takes the pixmap, which is still in use by the painter
    // until then.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap ApplicationPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is laid out on a 64 x 64 grid, pen widths included. At size 32 the factor is
  // 0.5, so the sheet's left edge moves from 6 to 3 and its 2-unit outline becomes 1 pixel wide.
  p.scale(size / 64.0, size / 64.0);
  // The sheet, the curve cut into it, the blade above.
  p.setPen(QPen(QColor(40, 60, 90), 2));
  p.setBrush(QColor(235, 242, 250));
  p.drawRoundedRect(QRectF(6, 14, 52, 44), 5, 5);
  QPainterPath curve;
  curve.moveTo(14, 46);
  curve.cubicTo(20, 22, 34, 52, 44, 28);
  p.setPen(QPen(QColor(210, 40, 40), 3.5, Qt::DashLine, Qt::RoundCap));
  // Without this the open curve would be filled with the sheet's brush. It ends at (44, 28), the
  // point where the blade begins.
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  QPainterPath blade;
  blade.moveTo(44, 28);
  blade.lineTo(52, 4);
  blade.lineTo(60, 8);
  blade.closeSubpath();
  p.setPen(QPen(QColor(30, 30, 30), 1.5));
  p.setBrush(QColor(180, 190, 200));
  p.drawPath(blade);
  p.end();
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Each size is drawn anew rather than scaled from another, which keeps the edges sharp.
  for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(ApplicationPixmap(size));
  return icon;
}

}  // namespace morvik::gui
