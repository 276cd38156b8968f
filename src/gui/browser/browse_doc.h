// The thumbnail browser's document: the drawings of the folder shown, their selection and
// focus, the listing of a folder and the worker threads that make its thumbnails.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "browse/thumbnail_grid.h"
#include "browse/thumbnail_selection.h"
#include "browse/thumbnail_work.h"
#include "browser/thumbnail_item.h"
#include "model/load_control.h"
#include "model/progress.h"

namespace morvik::gui {

class CBrowseDoc final : public QObject {
  Q_OBJECT

 public:
  // `pump` (not owned; may be null) runs the interface thread's events while a folder is
  // listed. `threads` thumbnail workers, 0 for one per core.
  explicit CBrowseDoc(EventPump* pump, unsigned threads = 0, QObject* parent = nullptr);
  // Cancels the thumbnails in the making and waits for the workers before the items go.
  ~CBrowseDoc() override;

  // Shows the drawings of `path` (none for an empty path): every cell at once with a
  // placeholder, the thumbnails as the workers make them, the first item selected and
  // focused. A path that is no folder leaves the grid empty. Asked again while a listing
  // runs, it stops that listing and lists the new folder after it.
  void LoadFolder(const QString& path);
  // Every item gone, the folder forgotten, the work in flight cancelled.
  void DeleteContents();
  // Escape: stops the listing and the thumbnails in the making; the ones made stay.
  void CancelLoad();

  // Busy: a folder is being listed. Clicks are ignored and the window does not close then.
  bool loading() const { return loading_ != 0; }
  // Thumbnails are still being made.
  bool making() const { return outstanding_ > 0; }
  const QString& folderPath() const { return folderPath_; }
  const GridMetrics& metrics() const { return metrics_; }

  int count() const { return static_cast<int>(items_.size()); }
  ThumbnailItem& item(int index) { return *items_[static_cast<std::size_t>(index)]; }
  const ThumbnailItem& item(int index) const { return *items_[static_cast<std::size_t>(index)]; }
  ThumbnailSelection& selection() { return selection_; }
  const ThumbnailSelection& selection() const { return selection_; }
  int focusIndex() const { return selection_.focusIndex(); }
  // The paths of the selected items in index order.
  QStringList SelectedPaths() const;

  // The items on the screen: their thumbnails are made first.
  void SetVisibleItems(IndexRange visible);

  // The focus item's full drawing for the preview, read on a worker thread once; fullReady
  // tells when it is there. A read that fails is tried again at the next request.
  void RequestFull();

  // Repaints every view.
  void UpdateAllViews() { emit viewsUpdated(); }

  const QString& title() const { return title_; }
  void SetTitle(const QString& title);

 signals:
  // Something to repaint (the selection, a thumbnail, the preview's drawing).
  void viewsUpdated();
  // The thumbnail of the item at `index` arrived: only its cell is drawn again.
  void thumbnailMade(int index);
  // The items changed in number: the grid lays itself out again.
  void itemsChanged();
  void titleChanged(const QString& title);
  // Every thumbnail of the folder is made, or the rest was cancelled.
  void thumbnailsDone();

 private:
  void ThumbnailArrived(unsigned generation, int id, const std::optional<QImage>& bitmap);
  void FullArrived(unsigned generation, int id, const std::shared_ptr<FullDrawing>& full);
  int IndexOfId(int id) const;
  void RemoveItem(int index);
  void FocusLeaves(int index);
  void DropUnmade();

  EventPump* pump_;
  GridMetrics metrics_;
  QString folderPath_;
  QString title_;
  std::vector<std::unique_ptr<ThumbnailItem>> items_;
  ThumbnailSelection selection_;
  int loading_ = 0;
  int outstanding_ = 0;
  QString pendingFolder_;
  bool folderPending_ = false;
  NullProgress quiet_;
  LoadControl listingControl_;
  // Results of an older folder, of one cancelled, or of a focus that moved on are dropped.
  unsigned generation_ = 0;
  unsigned fullGeneration_ = 0;
  bool fullRequested_ = false;
  std::unique_ptr<ThumbnailWork> work_;
  std::unique_ptr<ThumbnailWork> fullWork_;
};

}  // namespace morvik::gui
