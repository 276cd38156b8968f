// The preview pane.
#include "browser/browse_pre_view.h"

#include <QPainter>

#include "browser/browse_doc.h"
#include "browser/thumbnail_render.h"

namespace morvik::gui {

// Paints the document's focus drawing and repaints on either of the document's two signals.
// Painting also drives loading: a paintEvent that finds no full drawing requests it and leaves the
// pane grey until a signal brings the next paint.
CBrowsePreView::CBrowsePreView(CBrowseDoc& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  setObjectName(QStringLiteral("BrowsePreView"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&document_, &CBrowseDoc::viewsUpdated, this, [this] { update(); });
  connect(&document_, &CBrowseDoc::itemsChanged, this, [this] { update(); });
}

void CBrowsePreView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Done before any early return: with WA_OpaquePaintEvent Qt does not erase the pane, so a return
  // without this fill would leave old pixels showing.
  painter.fillRect(rect(), QColor(kThumbnailBackground));
  if (document_.loading()) return;
  if (width() <= kThreshold || height() <= kThreshold) return;
  const int focus = document_.focusIndex();
  if (focus < 0 || focus >= document_.count()) return;
  const ThumbnailItem& item = document_.item(focus);
  // Read on a worker; the pane is repainted when the drawing is there.
  if (!item.HasFull()) {
    document_.RequestFull();
    return;
  }
  item.DrawPreview(painter, rect());
}

}  // namespace morvik::gui
