// The grid's drawings.
#include "browser/thumbnail_item.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>

#include "browse/fit_rect.h"
#include "browser/thumbnail_render.h"

namespace morvik::gui {

namespace {

// Top and left edges in one colour, bottom and right in another, on the rectangle's own
// outermost pixels.
void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft,
                const QColor& bottomRight) {
  const int x = r.left();
  const int y = r.top();
  const int w = r.width();
  const int h = r.height();
  // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners to
  // the second colour. For a 10 by 10 rectangle at 0,0 the top line covers x 0 to 8 and the right
  // line x 9.
  painter.fillRect(x, y, w - 1, 1, topLeft);
  painter.fillRect(x, y, 1, h - 1, topLeft);
  painter.fillRect(x + w - 1, y, 1, h, bottomRight);
  painter.fillRect(x, y + h - 1, w, 1, bottomRight);
}

// Right and bottom are exclusive in the source, so 10 to 110 is a width of 100. dx and dy move a
// rectangle fitted at the origin to where it is drawn.
QRect ToQRect(const DeviceRect& r, int dx = 0, int dy = 0) {
  return QRect(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
}

}  // namespace

QString ThumbnailItem::Label() const {
  return QFileInfo(QFile::decodeName(path_.c_str())).fileName();
}

// A size of 100 gives 100 - 2 - 10 = 88. Sizes of 13 and below give 1, since RenderThumbnail
// returns nothing for a side under one pixel.
QSize ThumbnailItem::BitmapSize(int thumbnailSize) {
  return QSize(std::max(thumbnailSize - 2 - Margin(), 1),
               std::max(thumbnailSize - 2 - Margin(), 1));
}

QFont ThumbnailItem::Font() {
  // The face of the original names a Japanese system font; any font that shows the file
  // names serves, at the same size.
  QFont font;
  font.setPointSizeF(FontPointSize() / 10.0);
  return font;
}

// Paints outside `cell` as well: the bevel reaches one pixel beyond it and the selection frames
// four, so cells need that much room between them and a repaint must cover it.
void ThumbnailItem::DrawCell(QPainter& painter, const QRect& cell, bool selected) const {
  const QColor background = BackgroundColour();
  painter.fillRect(cell, background);

  const QRect image = cell.adjusted(Margin(), Margin(), -Margin(), -Margin());
  if (HasBitmap()) {
    const FittedRect target =
        FitRect(image.width(), image.height(), bitmap_.width(), bitmap_.height());
    // A plain copy, pixel for pixel stretched, as the thumbnails always looked.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(ToQRect(target.rect, image.left(), image.top()), bitmap_);
  } else {
    // Still being made: where the picture will be, a frame a shade darker than the cell.
    const int side = std::min(image.width(), image.height());
    // Centres the square in the longer direction: an image area of 100 by 120 gives a side of 100,
    // placed 10 pixels down.
    const QRect place(image.left() + (image.width() - side) / 2,
                      image.top() + (image.height() - side) / 2, side, side);
    Draw3dRect(painter, place, background.darker(115), background.darker(115));
  }

  // QRect::bottom() is the last row inside, hence the + 1: a cell of height 140 at 0 has bottom
  // 139, and the strip covers rows 120 to 139.
  const QRect strip(cell.left(), cell.bottom() + 1 - 20, cell.width(), 20);
  painter.setFont(Font());
  const QFontMetrics metrics(painter.font());
  const QString text = metrics.elidedText(Label(), Qt::ElideRight, strip.width());
  QRect textRect = metrics.boundingRect(strip, Qt::AlignHCenter | Qt::AlignVCenter, text);
  // The bounding box of a tall font can exceed the 20 rows, so it is cut back to the strip.
  textRect = textRect.intersected(strip);
  // The picture area ends 10 pixels above the cell's bottom and so overlaps the upper half of the
  // strip; this fill keeps the text readable over it.
  painter.fillRect(textRect, selected ? SelectedBackgroundColour() : background);
  painter.setPen(selected ? SelectedTextColour() : TextColour());
  painter.drawText(strip, Qt::AlignHCenter | Qt::AlignVCenter, text);

  Draw3dRect(painter, cell, Qt::white, background);
  Draw3dRect(painter, cell.adjusted(-1, -1, 1, 1), Qt::white, background);
  if (selected) {
    const QColor navy = SelectedBackgroundColour();
    Draw3dRect(painter, cell.adjusted(-3, -3, 3, 3), navy, navy);
    Draw3dRect(painter, cell.adjusted(-4, -4, 4, 4), navy, navy);
  }
}

void ThumbnailItem::DrawPreview(QPainter& painter, const QRect& area) const {
  if (!full_) return;
  FittedRect paper =
      FitDrawing(area.width(), area.height(), full_->objects.extMin, full_->objects.extMax);
  paper.rect.left += area.left();
  paper.rect.right += area.left();
  paper.rect.top += area.top();
  paper.rect.bottom += area.top();
  // Keeps the clip, and whatever painter state the drawing changes, from reaching the caller.
  painter.save();
  painter.setClipRect(ToQRect(paper.rect));
  PaintDrawing(painter, full_->objects, paper);
  painter.restore();
}

std::unique_ptr<FullDrawing> LoadFullDrawing(ThumbnailKind kind, const std::string& path,
                                             LoadControl& control) {
  auto full = std::make_unique<FullDrawing>();
  // Cancellation is checked even after a successful read, so a drawing no longer wanted is dropped
  // here.
  if (ReadThumbnailDrawing(kind, path, full->layers, full->objects, control) != FileResult::Ok ||
      control.Cancelled()) {
    return nullptr;
  }
  return full;
}

// Every kind other than Cut becomes a DXF item.
std::unique_ptr<ThumbnailItem> MakeThumbnailItem(const DrawingEntry& entry, int id) {
  if (entry.kind == ThumbnailKind::Cut) return std::make_unique<CutThumbnailItem>(entry.path, id);
  return std::make_unique<DxfThumbnailItem>(entry.path, id);
}

}  // namespace morvik::gui
