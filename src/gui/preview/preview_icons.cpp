// The control bar's images: the run controls as a player shows them, the order edits as
// arrows over a column of items.
#include "preview/preview_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/command_ids.h"
#include "app/toolbar_icons.h"

namespace morvik::gui {

namespace {

// Supplies bar images in two ways: commands that the main toolbar also pictures borrow its icon,
// and the rest are painted on a transparent 16 by 16 pixmap. `PreviewBarIcon` makes that choice
// and `Paint` composes a picture from the small shape helpers. Coordinates are pixels from the top
// left with y downwards. The helpers leave their pen and brush set on the painter, so a shape
// drawn directly has to set its own first.
constexpr int kSize = 16;
const QColor kInk(40, 40, 40);
const QColor kRun(0, 130, 60);
const QColor kStop(190, 30, 30);
const QColor kEdit(20, 70, 170);

// The triangle spans `x` to `x + width` whichever way it points, between heights 3 and 13. The
// flag just decides which end carries the tip.
void Triangle(QPainter& p, double x, double width, bool right, const QColor& colour) {
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(colour);
  if (right) {
    p.drawPolygon(QPolygonF({QPointF(x, 3), QPointF(x + width, 8), QPointF(x, 13)}));
  } else {
    p.drawPolygon(QPolygonF({QPointF(x + width, 3), QPointF(x, 8), QPointF(x + width, 13)}));
  }
}

void Bar(QPainter& p, double x, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRect(QRectF(x, 3, 2, 10));
}

// A column of three items with the one being moved in blue.
void Items(QPainter& p, int highlighted) {
  // The boxes start at heights 1.5, 6 and 10.5 and are 3.5 high, so a gap of one pixel separates
  // them and the last ends at 14. Index 0 is the top item.
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(i == highlighted ? QColor(120, 170, 240) : QColor(235, 235, 235));
    p.drawRect(QRectF(1.5, 1.5 + i * 4.5, 6, 3.5));
  }
}

// Draws a vertical arrow with its tip at `to`; the direction follows from the two heights, as y
// grows downwards.
void Arrow(QPainter& p, double x, double from, double to) {
  p.setPen(QPen(kEdit, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(x, from), QPointF(x, to));
  // The head's base lies three pixels back along the shaft. From 14 to 4 the arrow points up, so
  // the base is at 7 and the tip at 4; from 2 to 12 the base is at 9.
  const double head = to < from ? 3.0 : -3.0;
  p.setPen(Qt::NoPen);
  p.setBrush(kEdit);
  p.drawPolygon(QPolygonF({QPointF(x - 3, to + head), QPointF(x + 3, to + head), QPointF(x, to)}));
}

// One case per picture. An id without a case draws nothing and leaves the pixmap transparent.
void Paint(QPainter& p, int id) {
  switch (id) {
    case kCmdStepR:
      // The bar covers 3 to 5 and the triangle's tip is at 6, so they stand one pixel apart; the
      // forward picture mirrors this with the triangle ending at 10 and the bar at 11.
      Bar(p, 3, kInk);
      Triangle(p, 6, 7, false, kRun);
      break;
    case kCmdStepF:
      Triangle(p, 3, 7, true, kRun);
      Bar(p, 11, kInk);
      break;
    case kCmdStepStop:
      p.setPen(QPen(kInk, 0.8));
      p.setBrush(kStop);
      p.drawRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case kCmdStepHalt:
      Bar(p, 4, kInk);
      Bar(p, 10, kInk);
      break;
    case kCmdStepAuto: Triangle(p, 4, 9, true, kRun); break;
    case kCmdStepFast:
      Triangle(p, 1.5, 6.5, true, kRun);
      Triangle(p, 8, 6.5, true, kRun);
      break;
    case kCmdToTop:
      Items(p, 2);
      // The blue stroke marks the end of the column that the arrow runs to: it ends at height 3,
      // just above the tip at 4.
      p.fillRect(QRectF(9, 1.5, 6, 1.5), kEdit);
      Arrow(p, 12, 14, 4);
      break;
    case kCmdToLast:
      Items(p, 0);
      p.fillRect(QRectF(9, 13, 6, 1.5), kEdit);
      Arrow(p, 12, 2, 12);
      break;
    case kCmdBack:
      Items(p, 1);
      Arrow(p, 12, 11, 3);
      break;
    case kCmdNext:
      Items(p, 1);
      Arrow(p, 12, 4, 13);
      break;
    case kCmdReverse: {
      p.setPen(QPen(kEdit, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      QPainterPath turn;
      turn.moveTo(3, 12);
      turn.lineTo(3, 6);
      // A negative sweep runs clockwise: from the left end of the ellipse at (3, 6) over the top
      // to (12, 6), where the next line goes down to the arrow head.
      turn.arcTo(QRectF(3, 2, 9, 8), 180, -180);
      turn.lineTo(12, 10);
      p.drawPath(turn);
      p.setPen(Qt::NoPen);
      p.setBrush(kEdit);
      p.drawPolygon(QPolygonF({QPointF(9, 10), QPointF(15, 10), QPointF(12, 14)}));
      break;
    }
    case kCmdDivide:
      p.setPen(QPen(kInk, 1.2));
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      p.setPen(Qt::NoPen);
      p.setBrush(kEdit);
      // Two triangles point at each other with tips at 7 and 9, leaving two pixels between them at
      // the middle.
      p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(7, 8), QPointF(2, 12)}));
      p.drawPolygon(QPolygonF({QPointF(14, 4), QPointF(9, 8), QPointF(14, 12)}));
      break;
    case kCmdConvert:
      p.setPen(QPen(kInk, 1.2));
      p.drawPolyline(QPolygonF({QPointF(1, 12), QPointF(4, 4), QPointF(7, 12)}));
      p.setPen(QPen(kEdit, 1.2));
      p.drawLine(QPointF(9, 12), QPointF(11, 4));
      p.drawLine(QPointF(12.5, 4), QPointF(14.5, 12));
      break;
    case kCmdPreviewReturn:
      p.setPen(QPen(kEdit, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // `drawArc` counts in sixteenths of a degree: it starts at the top, 90 degrees, and sweeps
      // 180 degrees clockwise down the right side to (9, 13), where the line begins.
      p.drawArc(QRectF(4, 3, 10, 10), 90 * 16, -180 * 16);
      p.drawLine(QPointF(9, 13), QPointF(4, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(kEdit);
      p.drawPolygon(QPolygonF({QPointF(5, 0), QPointF(5, 6), QPointF(1, 3)}));
      break;
    default: break;
  }
}

}  // namespace

// Maps the bar's own ids to the toolbar's where they differ, while the fit and zoom commands share
// one id with it.
QIcon PreviewBarIcon(int commandId) {
  switch (commandId) {
    case kCmdPreviewOutput: return ToolbarIcon(kCmdOutputToPlotter);
    case kCmdSimGroup: return ToolbarIcon(kCmdSelectGroup);
    case kCmdSimObject: return ToolbarIcon(kCmdSelectObject);
    case kCmdFit:
    case kCmdZoomIn:
    case kCmdZoomOut: return ToolbarIcon(commandId);
    default: break;
  }
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the pixmap before the icon
    // takes it.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    Paint(p, commandId);
  }
  return QIcon(pixmap);
}

}  // namespace morvik::gui
