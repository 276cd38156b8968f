// The thumbnail browser's document.
#include "browser/browse_doc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>

#include "browse/folder_listing.h"
#include "browser/thumbnail_render.h"

namespace morvik::gui {

namespace {

// The wait cursor while a folder is listed.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CBrowseDoc::CBrowseDoc(EventPump* pump, unsigned threads, QObject* parent)
    : QObject(parent),
      pump_(pump),
      selection_([this](int index) { FocusLeaves(index); }),
      listingControl_(quiet_, pump),
      work_(std::make_unique<ThumbnailWork>(threads)),
      fullWork_(std::make_unique<ThumbnailWork>(1)) {}

CBrowseDoc::~CBrowseDoc() {
  // The workers post to this object: they end before it does.
  work_.reset();
  fullWork_.reset();
}

QStringList CBrowseDoc::SelectedPaths() const {
  QStringList paths;
  for (int index : selection_.SelectedIndices()) {
    paths << QFile::decodeName(items_[static_cast<std::size_t>(index)]->path().c_str());
  }
  return paths;
}

void CBrowseDoc::SetTitle(const QString& title) {
  title_ = title;
  emit titleChanged(title_);
}

void CBrowseDoc::DeleteContents() {
  work_->Cancel();
  fullWork_->Cancel();
  ++generation_;
  ++fullGeneration_;
  fullRequested_ = false;
  // The focus item goes with the others, its full drawing with it.
  selection_.Reset(0);
  items_.clear();
  outstanding_ = 0;
  folderPath_.clear();
}

void CBrowseDoc::LoadFolder(const QString& path) {
  if (loading_ != 0) {
    // Chosen while the folder before is listed (the listing lets events run): that listing
    // stops, and this folder is read once it has.
    pendingFolder_ = path;
    folderPending_ = true;
    listingControl_.Cancel();
    return;
  }
  DeleteContents();
  emit itemsChanged();
  if (path.isEmpty()) return;
  loading_ = 1;
  const std::string folder = QFile::encodeName(path).toStdString();
  DrawingListing listing;
  {
    WaitCursor wait;
    listingControl_.ResetCancel();
    listing = ListDrawings(folder, listingControl_);
    listingControl_.ResetCancel();
  }
  loading_ = 0;
  if (folderPending_) {
    folderPending_ = false;
    LoadFolder(pendingFolder_);
    return;
  }
  if (!listing.readable) return;
  folderPath_ = path;
  // A listing stopped by Escape has made no thumbnail yet: nothing to keep.
  if (listing.cancelled) return;

  items_.reserve(listing.drawings.size());
  for (std::size_t i = 0; i < listing.drawings.size(); ++i) {
    items_.push_back(MakeThumbnailItem(listing.drawings[i], static_cast<int>(i)));
  }
  selection_.Reset(count());
  if (!items_.empty()) {
    selection_.SelectItem(0, true);
    selection_.SetFocusItem(0);
  }
  outstanding_ = count();
  emit itemsChanged();
  if (items_.empty()) {
    emit thumbnailsDone();
    return;
  }

  // What the workers need, copied: the items may go while they work.
  auto jobs = std::make_shared<std::vector<DrawingEntry>>(std::move(listing.drawings));
  std::vector<std::uintmax_t> sizes;
  sizes.reserve(jobs->size());
  for (const DrawingEntry& entry : *jobs) sizes.push_back(entry.size);
  const QSize size = ThumbnailItem::BitmapSize(metrics_.thumbnailSize);
  const unsigned generation = generation_;
  // A large drawing is read by as many threads as the pool has, so that one worker alone does
  // not hold up the end of the folder; a pool of one reads on its own thread only.
  const unsigned readThreads = work_->threads();
  const auto job = [this, jobs, size, generation, readThreads](std::int32_t id,
                                                               LoadControl& control) {
    const DrawingEntry& entry = (*jobs)[static_cast<std::size_t>(id)];
    std::optional<QImage> bitmap;
    try {
      bitmap = RenderThumbnail(entry.kind, entry.path, size.width(), size.height(), control,
                               readThreads);
    } catch (const std::exception&) {
      bitmap.reset();
    }
    QMetaObject::invokeMethod(
        this, [this, generation, id, bitmap] { ThumbnailArrived(generation, id, bitmap); },
        Qt::QueuedConnection);
  };
  work_->Start(count(), job, HeavyJobs(sizes, work_->threads()));
}

int CBrowseDoc::IndexOfId(int id) const {
  // Items only ever leave, so an item's index is at most its id.
  for (int i = std::min(id, count() - 1); i >= 0; --i) {
    const int at = items_[static_cast<std::size_t>(i)]->id();
    if (at == id) return i;
    if (at < id) break;
  }
  return -1;
}

void CBrowseDoc::ThumbnailArrived(unsigned generation, int id,
                                  const std::optional<QImage>& bitmap) {
  if (generation != generation_) return;
  const int index = IndexOfId(id);
  if (index < 0) return;
  --outstanding_;
  if (bitmap) {
    items_[static_cast<std::size_t>(index)]->SetBitmap(*bitmap);
    emit thumbnailMade(index);
  } else {
    // A file that cannot be read as a drawing leaves the grid without a message.
    RemoveItem(index);
    emit itemsChanged();
  }
  if (outstanding_ == 0) emit thumbnailsDone();
}

void CBrowseDoc::RemoveItem(int index) {
  selection_.Remove(index);
  items_.erase(items_.begin() + index);
}

void CBrowseDoc::DropUnmade() {
  bool removed = false;
  for (int i = count() - 1; i >= 0; --i) {
    if (!items_[static_cast<std::size_t>(i)]->HasBitmap()) {
      RemoveItem(i);
      removed = true;
    }
  }
  outstanding_ = 0;
  if (removed) emit itemsChanged();
}

void CBrowseDoc::CancelLoad() {
  if (loading_ != 0) listingControl_.Cancel();
  // The thumbnails made so far stay; the cells still waiting for theirs go.
  if (outstanding_ > 0) {
    work_->Cancel();
    ++generation_;
    DropUnmade();
    emit thumbnailsDone();
  }
  if (fullRequested_) {
    fullWork_->Cancel();
    ++fullGeneration_;
    fullRequested_ = false;
  }
}

void CBrowseDoc::SetVisibleItems(IndexRange visible) {
  // The workers know the items by their place in the listing.
  if (visible.first >= visible.last || visible.first >= count()) {
    work_->Prefer({});
    return;
  }
  const int last = std::min(visible.last, count()) - 1;
  work_->Prefer({item(visible.first).id(), item(last).id() + 1});
}

void CBrowseDoc::FocusLeaves(int index) {
  if (index < 0 || index >= count()) return;
  items_[static_cast<std::size_t>(index)]->FreeFull();
  if (fullRequested_) {
    fullWork_->Cancel();
    fullRequested_ = false;
  }
  ++fullGeneration_;
}

void CBrowseDoc::RequestFull() {
  const int focus = selection_.focusIndex();
  if (loading_ != 0 || focus < 0 || focus >= count() || fullRequested_) return;
  ThumbnailItem& focused = item(focus);
  if (focused.HasFull()) return;
  fullRequested_ = true;
  const unsigned generation = ++fullGeneration_;
  const int id = focused.id();
  const ThumbnailKind kind = focused.Kind();
  const std::string path = focused.path();
  fullWork_->Start(1, [this, generation, id, kind, path](std::int32_t, LoadControl& control) {
    std::shared_ptr<FullDrawing> full;
    try {
      full = LoadFullDrawing(kind, path, control);
    } catch (const std::exception&) {
      full.reset();
    }
    QMetaObject::invokeMethod(
        this, [this, generation, id, full] { FullArrived(generation, id, full); },
        Qt::QueuedConnection);
  });
}

void CBrowseDoc::FullArrived(unsigned generation, int id,
                             const std::shared_ptr<FullDrawing>& full) {
  if (generation != fullGeneration_) return;
  fullRequested_ = false;
  const int focus = selection_.focusIndex();
  if (!full || focus < 0 || focus >= count() || item(focus).id() != id) return;
  // Handed over whole: the preview owns it until the focus moves.
  auto owned = std::make_unique<FullDrawing>();
  owned->layers = std::move(full->layers);
  owned->objects = std::move(full->objects);
  item(focus).SetFull(std::move(owned));
  emit viewsUpdated();
}

}  // namespace morvik::gui
