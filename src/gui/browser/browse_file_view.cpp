// The thumbnail grid.
#include "browser/browse_file_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "browser/browse_doc.h"

namespace morvik::gui {

// Ties the view to the document by three signals of different cost: viewsUpdated repaints the
// whole viewport, thumbnailMade a single cell, and itemsChanged recomputes the scroll ranges
// first. The closing UpdateScrollSizes call covers items the document already holds.
CBrowseFileView::CBrowseFileView(CBrowseDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document) {
  setObjectName(QStringLiteral("BrowseFileView"));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(&document_, &CBrowseDoc::viewsUpdated, viewport(), [this] { viewport()->update(); });
  // Hundreds of thumbnails arrive one by one: each repaints its own cell, nothing else.
  connect(&document_, &CBrowseDoc::thumbnailMade, this, [this](int index) {
    // CellRect answers in content coordinates, so the scroll position is taken off: a cell at top
    // 500 with the bar at 450 is drawn at 50.
    const DeviceRect cell = Grid().CellRect(index);
    const QPoint scroll = ScrollPosition();
    const QRect rect(cell.left - scroll.x(), cell.top - scroll.y(), cell.right - cell.left,
                     cell.bottom - cell.top);
    if (rect.intersects(viewport()->rect())) viewport()->update(rect);
  });
  connect(&document_, &CBrowseDoc::itemsChanged, this, [this] {
    // Ranges go first: a shorter grid pulls the bars back into range before the repaint reads
    // their values.
    UpdateScrollSizes();
    viewport()->update();
  });
  UpdateScrollSizes();
}

// Built afresh on each call from the current width and item count, so no stored layout can go
// stale; a result should not be kept across a resize or an item change.
ThumbnailGrid CBrowseFileView::Grid() const {
  return ThumbnailGrid(document_.metrics(), viewport()->width(), document_.count());
}

QPoint CBrowseFileView::ScrollPosition() const {
  return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CBrowseFileView::ScrollToTop() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  // A bar already at 0 reports no scroll, so the document is told here as well.
  TellVisibleItems();
}

void CBrowseFileView::UpdateScrollSizes() {
  const ThumbnailGrid grid = Grid();
  const ScrollSizes sizes = grid.Scroll();
  const QSize client = viewport()->size();
  // The range is what does not fit: content 1000 wide in a client of 600 scrolls from 0 to 400,
  // and content that fits gives 0.
  horizontalScrollBar()->setRange(0, std::max(0, sizes.totalWidth - client.width()));
  horizontalScrollBar()->setPageStep(sizes.pageWidth);
  horizontalScrollBar()->setSingleStep(std::max(1, sizes.lineWidth));
  verticalScrollBar()->setRange(0, std::max(0, sizes.totalHeight - client.height()));
  verticalScrollBar()->setPageStep(sizes.pageHeight);
  verticalScrollBar()->setSingleStep(std::max(1, sizes.lineHeight));
  // The rows on screen can change without a scroll, as when the window grows or items leave.
  TellVisibleItems();
}

void CBrowseFileView::TellVisibleItems() {
  const int top = verticalScrollBar()->value();
  document_.SetVisibleItems(Grid().ItemsInRows(top, top + viewport()->height()));
}

void CBrowseFileView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // Behind the cells, the colour of the workspace behind the windows.
  painter.fillRect(event->rect(), palette().brush(QPalette::Dark));
  const QPoint scroll = ScrollPosition();
  // The exposed area in content coordinates, so that only items in the rows it touches are drawn.
  const QRect area = event->rect().translated(scroll);
  const ThumbnailGrid grid = Grid();
  const IndexRange items = grid.ItemsInRows(area.top(), area.bottom());
  for (int i = items.first; i < items.last; ++i) {
    const DeviceRect cell = grid.CellRect(i);
    const QRect rect(cell.left - scroll.x(), cell.top - scroll.y(), cell.right - cell.left,
                     cell.bottom - cell.top);
    document_.item(i).DrawCell(painter, rect, document_.selection().IsSelected(i));
  }
}

void CBrowseFileView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
}

void CBrowseFileView::scrollContentsBy(int dx, int dy) {
  // Shifts the pixels already drawn; only the uncovered strip comes back through paintEvent.
  viewport()->scroll(dx, dy);
  TellVisibleItems();
}

void CBrowseFileView::mousePressEvent(QMouseEvent* event) {
  QAbstractScrollArea::mousePressEvent(event);
  if (document_.loading() || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint() + ScrollPosition();
  const std::optional<std::int32_t> hit = Grid().HitTest(at.x(), at.y());
  if (!hit) return;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Shift wins when both modifiers are held.
  const ClickKind kind = (modifiers & Qt::ShiftModifier) != 0     ? ClickKind::Shift
                         : (modifiers & Qt::ControlModifier) != 0 ? ClickKind::Ctrl
                                                                  : ClickKind::Plain;
  if (document_.selection().Click(*hit, kind)) document_.UpdateAllViews();
}

void CBrowseFileView::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseDoubleClickEvent(event);
  if (document_.loading() || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint() + ScrollPosition();
  if (!Grid().HitTest(at.x(), at.y())) return;
  // The hit only decides whether to open; what opens is the whole selection, which the first press
  // of the double click has already updated through mousePressEvent.
  const QStringList paths = document_.SelectedPaths();
  if (!paths.isEmpty()) emit openRequested(paths);
}

void CBrowseFileView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    document_.CancelLoad();
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace morvik::gui
