// The thumbnail grid: a scrolled area of cells, one per drawing of the folder, with the
// clicks that select them and the double click that opens them.
#pragma once

#include <QAbstractScrollArea>
#include <functional>

#include "browse/thumbnail_grid.h"

namespace morvik::gui {

class CBrowseDoc;

class CBrowseFileView final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  CBrowseFileView(CBrowseDoc& document, QWidget* parent = nullptr);

  // The layout for the current width and number of items.
  ThumbnailGrid Grid() const;
  int columns() const { return Grid().columns(); }
  int rows() const { return Grid().rows(); }
  // Back to the top-left corner (a new folder).
  void ScrollToTop();

 signals:
  // A double click on an item: every selected drawing, in index order, to open.
  void openRequested(const QStringList& paths);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateScrollSizes();
  void TellVisibleItems();
  QPoint ScrollPosition() const;

  CBrowseDoc& document_;
};

}  // namespace morvik::gui
