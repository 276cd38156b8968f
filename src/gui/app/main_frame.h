// The main window: the MDI area with the drawings' child windows, the menus, the toolbar with
// the sort mode field, the status bar with its panes and progress bar, command routing and
// enabling, the preferences, the window placement of the profile and the recent-file list.
#pragma once

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_ids.h"
#include "app/qt_prompts.h"
#include "prefs/preferences.h"
#include "prefs/profile_store.h"
#include "prefs/recent_file_list.h"
#include "prefs/window_placement.h"
#include "preview/frame_preview.h"
#include "views/progress_bar.h"

class QMenu;

namespace morvik::gui {

class CBrowseFrame;
class CChildFrame;
class CQUORVELView;
class ViewHost;
class CQUORVELApp;
class CQUORVELDoc;

class CMainFrame final : public QMainWindow, public CommandTarget {
  Q_OBJECT

 public:
  // Reads the preferences and the recent-file list from `profile` (not owned).
  CMainFrame(CQUORVELApp& app, ProfileStore& profile, QWidget* parent = nullptr);
  ~CMainFrame() override;

  Preferences& preferences() { return preferences_; }
  ProfileStore& profile() { return profile_; }
  QtPrompts& prompts() { return prompts_; }
  CProgressBar& progress() { return *progress_; }
  QMdiArea* mdiArea() const { return mdi_; }

  // Every drawing window, hidden ones (still loading) included, and the current one.
  QList<CChildFrame*> childFrames() const;
  CChildFrame* activeChild() const;
  bool AnyDocumentLoading() const;

  // A child window for `document`, kept hidden until ShowDocumentFrame.
  CChildFrame* AddDocumentFrame(std::unique_ptr<CQUORVELDoc> document);
  void ShowDocumentFrame(CChildFrame* child);

  // Commands: routed to the current view, its document, this frame and the application, in
  // that order; the first that decides a command's state (or handles it) wins. A command
  // nobody decides is disabled.
  QAction* action(int id) const { return actions_.value(id); }
  void RouteCommand(int id);
  CommandState QueryCommand(int id) const;
  void UpdateCommands();
  void ScheduleCommandUpdate();
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

  // What the views write into the toolbar field and the status bar panes.
  void ShowSortMode(const QString& name);
  void ShowCoordinates(const QString& text);
  void ShowZoom(const QString& text);
  // The message pane until a progress bar or another message takes it.
  void ShowStatusMessage(const QString& text);
  QString sortModeText() const { return sortModeField_->text(); }
  QString coordinatesText() const { return coordinatesPane_->text(); }
  QString zoomText() const { return zoomPane_->text(); }
  QString statusMessage() const { return messagePane_->text(); }

  // The placement of the profile section "Frame" applied and the window shown; without a
  // complete stored placement the window opens at its default size.
  void RestorePlacement();
  WindowPlacement CurrentPlacement() const;

  RecentFileList& recentFiles() { return recentFiles_; }
  void AddRecentFile(const QString& path);
  void RemoveRecentFile(const QString& path);

  // Opens web addresses and help pages; replaceable so that tests can watch it. Returns
  // false when no browser could be started.
  void SetBrowserLauncher(std::function<bool(const QUrl&)> launcher);
  bool OpenInBrowser(const QUrl& url);
  // The help page `topic` ("main_index.htm", ...) of the installed help pages.
  void ShowHelpTopic(const QString& topic);
  // The topic of a dialog control, by its identifier.
  void ShowControlHelp(int controlId);
  // The folder of the help pages: beside the program, else the installed one; SetHelpFolder
  // puts another first (tests).
  static QString HelpFolder();
  static void SetHelpFolder(const QString& folder);

  // The thumbnail browser's opener, once there is a browser; until then the command is off.
  void SetThumbnailViewHandler(std::function<void()> handler);
  // The one thumbnail browser window, or null.
  CBrowseFrame* browserFrame() const;
  // A new browser window, hidden, at its stored placement or the default one.
  void AddBrowserFrame(CBrowseFrame* browser);
  void ShowBrowserFrame(CBrowseFrame* browser);

  // Brings the window to the operator: restored when minimised, raised and activated, with
  // any dialog it shows on top. A second start of the program calls it.
  void ActivateFromOutside();

  void UpdateTitle();
  void ShowPreferencesDialog();

  // The preview (1) or cut simulation (2) of the view's document, in a window of its own
  // that takes this window's place while it is open; one at a time.
  void OpenPreview(CQUORVELView& view, ViewHost& host, int mode);
  CFramePreview* preview() const { return preview_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* MakeAction(int id, const char* text);
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void UpdateMenusForDocuments();
  void RebuildRecentFileMenu();
  void RebuildWindowMenu();
  void TileSubWindows(Qt::Orientation orientation);
  // Every window one title bar further right and down than the one behind it, all inside the
  // work area at a useful size; the active one stays in front.
  void CascadeSubWindows();
  int CascadeStep() const;
  void ArrangeIcons();
  void OnSubWindowActivated(QMdiSubWindow* window);

  CQUORVELApp& app_;
  ProfileStore& profile_;
  Preferences preferences_;
  RecentFileList recentFiles_;
  QtPrompts prompts_;
  QMdiArea* mdi_ = nullptr;
  CProgressBar* progress_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* coordinatesPane_ = nullptr;
  QLabel* zoomPane_ = nullptr;
  QLabel* sortLabelField_ = nullptr;
  QLabel* sortModeField_ = nullptr;
  QHash<int, QAction*> actions_;
  QList<QAction*> documentMenus_;  // the menus of 107 that 101 lacks
  QMenu* fileMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QAction* recentPlaceholder_ = nullptr;
  std::vector<QAction*> recentActions_;
  std::vector<QAction*> windowListActions_;
  QTimer idleUpdate_;
  bool updatePending_ = false;
  bool restoreToMaximised_ = false;
  std::function<bool(const QUrl&)> browserLauncher_;
  std::function<void()> thumbnailViewHandler_;
  QPointer<CFramePreview> preview_;
};

}  // namespace morvik::gui
