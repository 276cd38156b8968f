// The thumbnail browser's child window: the folder tree above the preview on the left, the
// grid on the right; its placement and pane sizes kept in the profile. At most one exists.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <functional>
#include <memory>

#include "browser/browse_doc.h"

namespace morvik {
class EventPump;
class ProfileStore;
struct Preferences;
}  // namespace morvik

namespace morvik::gui {

class CBrowseFileView;
class CBrowsePreView;
class CBrowseTreeView;
class QtPrompts;

class CBrowseFrame final : public QMdiSubWindow {
  Q_OBJECT

 public:
  using OpenFiles = std::function<void(const QStringList& paths)>;

  // `profile`, `preferences` (its browseFolder and browseTree) and `pump` are not owned and
  // outlive the frame. `openFiles` opens drawings as documents. `mdiWidth` is the width of
  // the area the window lives in: a stored placement wider than that is not used.
  CBrowseFrame(ProfileStore& profile, Preferences& preferences, EventPump* pump,
               OpenFiles openFiles, int mdiWidth, unsigned threads = 0);
  ~CBrowseFrame() override;

  CBrowseDoc& document() { return *document_; }
  CBrowseTreeView* treeView() const { return tree_; }
  CBrowseFileView* fileView() const { return grid_; }
  CBrowsePreView* preView() const { return preview_; }
  // Whether the placement came from the profile.
  bool placementRestored() const { return placementRestored_; }
  // The geometry to apply once the window is in its area (empty: the default placement).
  QRect storedGeometry() const { return storedGeometry_; }

  // The stored tree path, else the stored folder, selected in the tree: the folder shows.
  void RestoreSelection();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SavePlacement();

  ProfileStore& profile_;
  Preferences& preferences_;
  OpenFiles openFiles_;
  std::unique_ptr<CBrowseDoc> document_;
  QSplitter* outer_ = nullptr;
  QSplitter* left_ = nullptr;
  CBrowseTreeView* tree_ = nullptr;
  CBrowsePreView* preview_ = nullptr;
  CBrowseFileView* grid_ = nullptr;
  bool placementRestored_ = false;
  QRect storedGeometry_;
  bool saved_ = false;
};

}  // namespace morvik::gui
