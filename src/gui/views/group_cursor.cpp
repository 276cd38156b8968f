// The group selection cursor, drawn in code.
#include "views/group_cursor.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace morvik::gui {

const QCursor& GroupCursor() {
  // Kept until the process ends: a pixmap must not outlive the application object, so the
  // cursor is never destroyed by a static destructor.
  static const QCursor* cursor = [] {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The arrow, black with a white edge so that it shows on any drawing.
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16),
                          QPoint(6, 10), QPoint(11, 10)});
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    // The group: a square and a circle inside a dashed frame.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawRect(14, 14, 16, 16);
    QPen dashed(Qt::black, 1, Qt::DashLine);
    painter.setPen(dashed);
    painter.drawRect(14, 14, 16, 16);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(17, 17, 6, 6);
    painter.drawEllipse(QPoint(25, 25), 3, 3);
    painter.end();
    return new QCursor(image, 0, 0);
  }();
  return *cursor;
}

}  // namespace morvik::gui
