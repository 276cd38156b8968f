// The thumbnail browser's window.
#include "browser/browse_frame.h"

#include <QCloseEvent>
#include <QFile>

#include "browser/browse_file_view.h"
#include "browser/browse_pre_view.h"
#include "browser/browse_tree_view.h"
#include "prefs/preferences.h"
#include "prefs/profile_store.h"

namespace morvik::gui {

namespace {

// Builds the thumbnail window around one document and carries its placement, pane sizes and last
// folder from one session to the next. A folder chosen in the tree goes into the title and the
// preferences and is loaded into the document, which the preview and the grid are built on. The
// tree reports nothing until RestoreSelection has run, so that call starts the first load. The
// constructor reads the placement; SavePlacement writes it back once, from closeEvent or, failing
// that, from the destructor.
constexpr int kMissing = -9999;
constexpr std::string_view kFrameSection = "Browse\\Frame";
constexpr std::string_view kTreeSection = "Browse\\Tree";
constexpr std::string_view kPreViewSection = "Browse\\PreView";
constexpr std::string_view kViewSection = "Browse\\View";
constexpr int kMinimumPane = 10;

}  // namespace

CBrowseFrame::CBrowseFrame(ProfileStore& profile, Preferences& preferences, EventPump* pump,
                           OpenFiles openFiles, int mdiWidth, unsigned threads)
    : profile_(profile),
      preferences_(preferences),
      openFiles_(std::move(openFiles)),
      document_(std::make_unique<CBrowseDoc>(pump, threads)) {
  setObjectName(QStringLiteral("BrowseFrame"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Thumbnails"));

  const int left = profile_.GetInt(kFrameSection, "Left", kMissing);
  const int top = profile_.GetInt(kFrameSection, "Top", kMissing);
  const int right = profile_.GetInt(kFrameSection, "Right", kMissing);
  const int bottom = profile_.GetInt(kFrameSection, "Bottom", kMissing);
  // The bottom edge is not compared: a window taller than the area can still be scrolled to.
  placementRestored_ = left != kMissing && top != kMissing && right != kMissing &&
                       bottom != kMissing && left >= 0 && top >= 0 && right <= mdiWidth &&
                       right > left && bottom > top;
  // The stored right and bottom are exclusive edges: 100 and 900 give a width of 800. In an area
  // 800 wide the same entry is refused, since 900 > 800, and storedGeometry_ stays empty.
  if (placementRestored_) storedGeometry_ = QRect(left, top, right - left, bottom - top);

  outer_ = new QSplitter(Qt::Horizontal, this);
  outer_->setObjectName(QStringLiteral("BrowseSplitter"));
  left_ = new QSplitter(Qt::Vertical, outer_);
  tree_ = new CBrowseTreeView(left_);
  preview_ = new CBrowsePreView(*document_, left_);
  grid_ = new CBrowseFileView(*document_, outer_);
  // The casts give the braced list a single element type; without them it could not be deduced
  // from three different classes.
  for (QWidget* pane : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(preview_),
                        static_cast<QWidget*>(grid_)}) {
    pane->setMinimumSize(kMinimumPane, kMinimumPane);
  }
  left_->setChildrenCollapsible(false);
  outer_->setChildrenCollapsible(false);
  // The last column and the last row take what the others leave.
  outer_->setStretchFactor(0, 0);
  outer_->setStretchFactor(1, 1);
  left_->setStretchFactor(0, 0);
  left_->setStretchFactor(1, 1);
  // Pane sizes belong to the window size they were saved with, so a refused placement also
  // discards them and the fallbacks apply.
  auto stored = [&](std::string_view section, const char* key, int fallback) {
    return placementRestored_ ? profile_.GetInt(section, key, fallback) : fallback;
  };
  outer_->setSizes({stored(kTreeSection, "Width", 240), stored(kViewSection, "Width", 100)});
  left_->setSizes({stored(kTreeSection, "Height", 500), stored(kPreViewSection, "Height", 350)});
  setWidget(outer_);

  connect(document_.get(), &CBrowseDoc::titleChanged, this,
          [this](const QString& title) { setWindowTitle(title); });
  connect(tree_, &CBrowseTreeView::folderSelected, this,
          [this](const QString& folder, const QString& treePath) {
            document_->SetTitle(tr("Thumbnails - %1").arg(folder));
            preferences_.browseTree = treePath.toStdString();
            // Only folders of the file system are shown; every tree item is one.
            document_->LoadFolder(folder);
            // The folder is stored only if the document holds one after the load, whereas the tree
            // path above is stored either way.
            if (!document_->folderPath().isEmpty()) {
              preferences_.browseFolder = QFile::encodeName(folder).toStdString();
            }
            grid_->ScrollToTop();
            grid_->viewport()->update();
          });
  connect(tree_, &CBrowseTreeView::escapePressed, document_.get(), &CBrowseDoc::CancelLoad);
  connect(grid_, &CBrowseFileView::openRequested, this,
          [this](const QStringList& paths) { openFiles_(paths); });
}

// The placement is saved first because it measures the panes that are deleted next. The explicit
// delete is needed because document_ is destroyed right after this body, while child widgets would
// otherwise live on until the base class destructor, holding references to a dead document.
CBrowseFrame::~CBrowseFrame() {
  SavePlacement();
  // The views watch the document: they go first.
  delete widget();
}

// The tree path comes first because it says more than the folder: the same directory can be
// reached below the home item or below the file system item, and only the tree path tells which
// one was used.
void CBrowseFrame::RestoreSelection() {
  if (!preferences_.browseTree.empty()) {
    tree_->SelectByTreePath(QString::fromStdString(preferences_.browseTree));
  } else {
    tree_->SelectByFolderPath(QFile::decodeName(preferences_.browseFolder.c_str()));
  }
}

void CBrowseFrame::SavePlacement() {
  if (saved_) return;
  saved_ = true;
  // A maximized or minimized window stores the geometry it would return to, not its present one.
  QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  // A default invalid rectangle has left 0 and width 0; stored as it is, it would fail the right >
  // left test at the next start and lose the placement.
  if (!normal.isValid()) normal = geometry();
  profile_.WriteInt(kFrameSection, "Left", normal.left());
  profile_.WriteInt(kFrameSection, "Top", normal.top());
  // Left plus width, not QRect::right(), which is one less: left 100 and width 800 store 900, and
  // the constructor gets 800 back. With right() the window would shrink by a pixel each session.
  profile_.WriteInt(kFrameSection, "Right", normal.left() + normal.width());
  profile_.WriteInt(kFrameSection, "Bottom", normal.top() + normal.height());
  const std::pair<std::string_view, QWidget*> panes[] = {
      {kTreeSection, tree_}, {kPreViewSection, preview_}, {kViewSection, grid_}};
  for (const auto& [section, pane] : panes) {
    profile_.WriteInt(section, "Width", pane->width());
    profile_.WriteInt(section, "Height", pane->height());
  }
}

void CBrowseFrame::closeEvent(QCloseEvent* event) {
  // While a folder is listed the window stays, under the listing's wait cursor; the grid
  // takes the keys again, so that Escape stops the listing.
  if (document_->loading()) {
    grid_->setFocus();
    event->ignore();
    return;
  }
  // The thumbnails still in the making are not waited for.
  document_->CancelLoad();
  // Saved before the base class closes the window, while the panes still have their sizes on
  // screen; the destructor's later call then returns at saved_.
  SavePlacement();
  QMdiSubWindow::closeEvent(event);
}

}  // namespace morvik::gui
