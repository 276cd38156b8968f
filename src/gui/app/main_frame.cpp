// The main window.
#include "app/main_frame.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWhatsThis>

#include "app/child_frame.h"
#include "app/opt_generic_dlg.h"
#include "app/quorvel_app.h"
#include "app/quorvel_doc.h"
#include "app/toolbar_icons.h"
#include "browser/browse_file_view.h"
#include "browser/browse_frame.h"
#include "model/load_control.h"
#include "preview/frame_preview.h"
#include "views/quorvel_view.h"

namespace morvik::gui {

namespace {

// Builds the main window around an MDI area whose child windows hold the drawings and the
// thumbnail browser. Commands with an id, whether from a menu, the toolbar or a key, pass through
// RouteCommand, which offers them to the active view, its document, this frame and the application
// in turn; QueryCommand asks in the same sequence whether they are enabled. A drawing's window is
// added hidden and shown later, so its visibility tells a finished drawing from one still being
// read. While a load holds the input lock, commands and drops are refused. Preferences, recent
// files and the window's placement come from the profile and go back to it in closeEvent.
constexpr int kRecentFileLast = kCmdRecentFile + RecentFileList::kMaxEntries - 1;

// The addresses of the maker's web site and online shop.
const char* const kWebSiteAddress = "https://www.korvanta.example/";
const char* const kOnlineShopAddress = "https://www.korvanta.example/shop/";

// Takes the part before the tab and drops the mnemonic marks: "&Open...\tCtrl+O" becomes
// "Open...".
QString StripMenuText(const QString& text) {
  QString plain = text.section(QLatin1Char('\t'), 0, 0);
  plain.remove(QLatin1Char('&'));
  return plain;
}

// Window i of `count` cascaded in `room`, each `step` further right and down: as large as
// the room leaves after the steps of the windows in front, but never below two thirds of it;
// where that would leave the room, the steps start again at the corner.
QRect CascadeGeometry(const QSize& room, int index, int count, int step, QSize size = {}) {
  // A default QSize is invalid and asks for a computed size. With a room of 900 x 600, four
  // windows and a step of 30, the steps take 90 and the size is 810 x 510; with twenty windows two
  // thirds win and it is 600 x 400.
  if (!size.isValid()) {
    const int steps = std::max(0, count - 1) * step;
    size = QSize(std::max(room.width() - steps, room.width() * 2 / 3),
                 std::max(room.height() - steps, room.height() * 2 / 3));
  }
  // Keeps a requested size inside the room, yet at least one pixel each way even when the room is
  // empty.
  size = size.boundedTo(room).expandedTo(QSize(1, 1));
  // Counts the offsets that fit in both directions. For 600 x 400 in a room of 900 x 600 with step
  // 30 that is min(10, 6) + 1 = 7, so window 7 starts again at offset 0. The step must not be 0,
  // and the outer max keeps the divisor of the next line at 1 or more.
  const int places = std::max(
      1,
      std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
  const int offset = (index % places) * step;
  return QRect(QPoint(offset, offset), size);
}

}  // namespace

// recentFiles_ takes its length from preferences_, so preferences_ has to be declared ahead of it
// in the class: members are initialised in the sequence of their declaration.
CMainFrame::CMainFrame(CQUORVELApp& app, ProfileStore& profile, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      profile_(profile),
      preferences_(LoadPreferences(profile)),
      recentFiles_(preferences_.recentFileCount),
      prompts_(this) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowIcon(ApplicationIcon());
  setMinimumSize(640, 400);
  setAcceptDrops(true);
  // Loaded before CreateMenus, which fills the recent file entries from this list.
  recentFiles_.Load(profile_);

  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

  // The actions come first because menus and toolbar only pick them up by id.
  // UpdateMenusForDocuments in turn needs the menus that CreateMenus collects.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  UpdateMenusForDocuments();
  UpdateTitle();

  // Follows the input lock at once in both directions: the window stops taking drops, and
  // QueryCommand reports each command as disabled until the lock is released.
  connect(&prompts_, &QtPrompts::inputLockChanged, this, [this](bool locked) {
    setAcceptDrops(!locked);
    UpdateCommands();
  });
  // The lock is held by the one load running on this thread: Escape stops that load alone.
  connect(&prompts_, &QtPrompts::escapePressed, this, [this] {
    for (CChildFrame* child : childFrames()) {
      if (child->document().loading()) child->document().drawing().Control().Cancel();
    }
  });
  // Menus are brought up to date when they open; the toolbar a few times a second.
  idleUpdate_.setInterval(250);
  connect(&idleUpdate_, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdateCommands();
  });
  idleUpdate_.start();
  browserLauncher_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  UpdateCommands();
}

// The preview and the child windows are deleted by hand because prompts_ is a member and is
// destroyed as soon as this body ends. Qt would delete the remaining child widgets only after
// that, in the base class destructor.
CMainFrame::~CMainFrame() {
  // A preview shows a document of a child window: it goes first.
  delete preview_.data();
  // The child windows own documents that report through this frame's prompts and progress.
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  for (QMdiSubWindow* window : windows) delete window;
}

// Creates the action and files it under its id, where menus, toolbar and UpdateCommands find it.
// The label is passed through tr() here, so callers mark their literals with QT_TR_NOOP. The
// returned pointer lets them add a shortcut or make the action checkable.
QAction* CMainFrame::MakeAction(int id, const char* text) {
  auto* action = new QAction(tr(text), this);
  action->setData(id);
  action->setToolTip(StripMenuText(action->text()));
  connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
  actions_.insert(id, action);
  return action;
}

// The text after a tab only displays the key in the menu; setShortcut is what makes it work, so
// both have to change together. CreateMenus and CreateToolBar look the actions up by id and need
// each one they use to exist by then.
void CMainFrame::CreateActions() {
  MakeAction(kCmdDxfLoad, QT_TR_NOOP("DXF &Load...\tCtrl+N"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  MakeAction(kCmdOpen, QT_TR_NOOP("&Open...\tCtrl+O"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  MakeAction(kCmdThumbnailView, QT_TR_NOOP("Thumb&nail View...\tCtrl+B"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  MakeAction(kCmdClose, QT_TR_NOOP("&Close"));
  MakeAction(kCmdSave, QT_TR_NOOP("&Save\tCtrl+S"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  MakeAction(kCmdSaveAs, QT_TR_NOOP("Save &As..."));
  MakeAction(kCmdPreferences, QT_TR_NOOP("Pr&eferences..."));
  MakeAction(kCmdExit, QT_TR_NOOP("E&xit"));
  MakeAction(kCmdUndo, QT_TR_NOOP("&Undo\tCtrl+Z"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  MakeAction(kCmdRedo, QT_TR_NOOP("&Redo\tCtrl+Y"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  MakeAction(kCmdUndoAll, QT_TR_NOOP("Undo &All\tCtrl+A"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  // A checkable action flips its own mark when clicked. UpdateCommands later sets the mark to what
  // the command's state says, so the handlers behind the command decide what is shown as checked.
  MakeAction(kCmdSelectGroup, QT_TR_NOOP("Select &Group"))->setCheckable(true);
  MakeAction(kCmdSelectObject, QT_TR_NOOP("Select &Object"))->setCheckable(true);
  MakeAction(kCmdDelete, QT_TR_NOOP("&Delete\tDEL"))->setShortcut(QKeySequence(Qt::Key_Delete));
  MakeAction(kCmdFit, QT_TR_NOOP("&Fit\tF2"))->setShortcut(QKeySequence(Qt::Key_F2));
  // The keypad's plus and minus, and the main keyboard's for keyboards without a keypad.
  MakeAction(kCmdZoomIn, QT_TR_NOOP("Zoom &In\t+"))
      ->setShortcuts({QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), QKeySequence(Qt::Key_Plus)});
  MakeAction(kCmdZoomOut, QT_TR_NOOP("Zoom &Out\t-"))
      ->setShortcuts(
          {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), QKeySequence(Qt::Key_Minus)});
  MakeAction(kCmdOutputToPlotter, QT_TR_NOOP("&Output to Plotter..."));
  MakeAction(kCmdCutSpecification, QT_TR_NOOP("&Settings..."));
  MakeAction(kCmdSortNone, QT_TR_NOOP("&None"))->setCheckable(true);
  MakeAction(kCmdSortLayer, QT_TR_NOOP("&Layer"))->setCheckable(true);
  MakeAction(kCmdSortColor, QT_TR_NOOP("&Color"))->setCheckable(true);
  MakeAction(kCmdSortAll, QT_TR_NOOP("&All"))->setCheckable(true);
  MakeAction(kCmdSortSettings, QT_TR_NOOP("&Settings..."));
  MakeAction(kCmdWindowCascade, QT_TR_NOOP("&Cascade"));
  MakeAction(kCmdWindowTileHorizontal, QT_TR_NOOP("Tile &Horizontal"));
  MakeAction(kCmdWindowTileVertical, QT_TR_NOOP("Tile Ver&tical"));
  MakeAction(kCmdWindowArrange, QT_TR_NOOP("Arrange &Icons"));
  MakeAction(kCmdHelpTopics, QT_TR_NOOP("&Help Topics"));
  MakeAction(kCmdWebSite, QT_TR_NOOP("&KORVANTA Web site"));
  MakeAction(kCmdAbout, QT_TR_NOOP("&About..."));
  // Keys without a menu entry; they belong to the main window.
  MakeAction(kCmdHelp, QT_TR_NOOP("Help"))->setShortcut(QKeySequence(Qt::Key_F1));
  MakeAction(kCmdContextHelp, QT_TR_NOOP("Context Help"))
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  MakeAction(kCmdNextPane, QT_TR_NOOP("Next Pane"))->setShortcut(QKeySequence(Qt::Key_F6));
  MakeAction(kCmdPreviousPane, QT_TR_NOOP("Previous Pane"))
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  MakeAction(kCmdOnlineShop, QT_TR_NOOP("Online Shop"));
  // These actions are in no menu, and Qt serves an action's shortcut only when the action belongs
  // to some widget, so the frame itself takes them.
  for (int id : {kCmdHelp, kCmdContextHelp, kCmdNextPane, kCmdPreviousPane, kCmdOnlineShop}) {
    addAction(actions_.value(id));
  }
  for (QAction* action : std::as_const(actions_)) {
    action->setShortcutContext(Qt::WindowShortcut);
  }
}

void CMainFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu(tr("&File"));
  fileMenu_->addAction(action(kCmdDxfLoad));
  fileMenu_->addAction(action(kCmdOpen));
  fileMenu_->addAction(action(kCmdThumbnailView));
  fileMenu_->addAction(action(kCmdClose));
  fileMenu_->addSeparator();
  fileMenu_->addAction(action(kCmdSave));
  fileMenu_->addAction(action(kCmdSaveAs));
  fileMenu_->addSeparator();
  fileMenu_->addAction(action(kCmdPreferences));
  fileMenu_->addSeparator();
  // Stands in for an empty list and also marks the spot: RebuildRecentFileMenu inserts its entries
  // before this action and hides it when there are any. It must therefore exist before the first
  // rebuild below.
  recentPlaceholder_ = new QAction(tr("Recent File"), this);
  recentPlaceholder_->setEnabled(false);
  fileMenu_->addAction(recentPlaceholder_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(action(kCmdExit));
  RebuildRecentFileMenu();

  QMenu* edit = bar->addMenu(tr("&Edit"));
  edit->addAction(action(kCmdUndo));
  edit->addAction(action(kCmdRedo));
  edit->addAction(action(kCmdUndoAll));
  edit->addSeparator();
  edit->addAction(action(kCmdSelectGroup));
  edit->addAction(action(kCmdSelectObject));
  edit->addSeparator();
  edit->addAction(action(kCmdDelete));

  QMenu* view = bar->addMenu(tr("&View"));
  view->addAction(action(kCmdFit));
  view->addAction(action(kCmdZoomIn));
  view->addAction(action(kCmdZoomOut));

  QMenu* output = bar->addMenu(tr("&Output"));
  output->addAction(action(kCmdOutputToPlotter));
  output->addAction(action(kCmdCutSpecification));

  QMenu* sort = bar->addMenu(tr("&Sort"));
  sort->addAction(action(kCmdSortNone));
  sort->addAction(action(kCmdSortLayer));
  sort->addAction(action(kCmdSortColor));
  sort->addAction(action(kCmdSortAll));
  sort->addSeparator();
  sort->addAction(action(kCmdSortSettings));

  windowMenu_ = bar->addMenu(tr("&Window"));
  windowMenu_->addAction(action(kCmdWindowCascade));
  windowMenu_->addAction(action(kCmdWindowTileHorizontal));
  windowMenu_->addAction(action(kCmdWindowTileVertical));
  windowMenu_->addAction(action(kCmdWindowArrange));

  QMenu* help = bar->addMenu(tr("&Help"));
  help->addAction(action(kCmdHelpTopics));
  help->addAction(action(kCmdWebSite));
  help->addSeparator();
  help->addAction(action(kCmdAbout));

  // The menus that are hidden while no drawing is shown. File and Help are left out and so stay
  // visible.
  documentMenus_ = {edit->menuAction(), view->menuAction(), output->menuAction(),
                    sort->menuAction(), windowMenu_->menuAction()};
  // Connected before the two rebuild slots below. Qt calls slots in the sequence of their
  // connection, so the command states are refreshed first and the lists of files and windows are
  // rebuilt after that.
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  }
  connect(fileMenu_, &QMenu::aboutToShow, this, &CMainFrame::RebuildRecentFileMenu);
  connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::RebuildWindowMenu);
}

void CMainFrame::CreateToolBar() {
  QToolBar* bar = addToolBar(tr("Toolbar"));
  bar->setObjectName(QStringLiteral("ToolBar101"));
  bar->setIconSize(QSize(16, 15));
  bar->setFloatable(true);
  bar->setMovable(true);
  // A 0 becomes a separator, and the two sort field ids become labels instead of buttons. The rest
  // must be ids that CreateActions has made.
  const int ids[] = {kCmdDxfLoad,
                     kCmdOpen,
                     kCmdSave,
                     0,
                     kCmdSelectGroup,
                     kCmdSelectObject,
                     0,
                     kCmdFit,
                     kCmdZoomIn,
                     kCmdZoomOut,
                     0,
                     kCmdOutputToPlotter,
                     kCmdCutSpecification,
                     0,
                     kCmdSortOrderLabel,
                     kCmdSortModeField,
                     kCmdSortNone,
                     kCmdSortLayer,
                     kCmdSortColor,
                     kCmdSortAll,
                     0,
                     kCmdSortSettings};
  // The two text fields: "Sort Order:" as wide as itself, centred, and the mode's name in
  // half of that, left-aligned; both in the default GUI font.
  const QFont font = QApplication::font();
  const int width = QFontMetrics(font).horizontalAdvance(tr("Sort Order:"));
  for (int id : ids) {
    if (id == 0) {
      bar->addSeparator();
    } else if (id == kCmdSortOrderLabel) {
      sortLabelField_ = new QLabel(tr("Sort Order:"), bar);
      sortLabelField_->setFont(font);
      sortLabelField_->setAlignment(Qt::AlignCenter);
      sortLabelField_->setFixedWidth(width + 8);
      bar->addWidget(sortLabelField_);
    } else if (id == kCmdSortModeField) {
      sortModeField_ = new QLabel(CQUORVELView::SortModeName(0), bar);
      sortModeField_->setObjectName(QStringLiteral("SortModeField"));
      sortModeField_->setFont(font);
      sortModeField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // Starts at half the label's width and grows to the longest mode name plus 4 pixels. With a
      // label of 80 and a longest name of 50 the field is 54 wide. The width is fixed, so a change
      // of mode does not shift the buttons after it.
      int widest = width / 2;
      for (int mode = 0; mode <= 3; ++mode) {
        widest = std::max(
            widest, QFontMetrics(font).horizontalAdvance(CQUORVELView::SortModeName(mode)) + 4);
      }
      sortModeField_->setFixedWidth(widest);
      bar->addWidget(sortModeField_);
    } else {
      QAction* command = action(id);
      command->setIcon(ToolbarIcon(id));
      bar->addAction(command);
    }
  }
}

// The message pane has the stretch and takes the free room; the panes for coordinates and zoom
// stand to its right as permanent widgets, which temporary messages do not cover.
void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  messagePane_ = new QLabel(CProgressBar::IdleMessage(), bar);
  messagePane_->setObjectName(QStringLiteral("MessagePane"));
  bar->addWidget(messagePane_, 1);
  const QFontMetrics metrics(bar->font());
  auto makePane = [&](const QString& sample, const char* name) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(QLatin1String(name));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Sized for a long sample value, so that the panes keep their width while the numbers in them
    // change.
    pane->setMinimumWidth(metrics.horizontalAdvance(sample) + 8);
    bar->addPermanentWidget(pane);
    return pane;
  };
  coordinatesPane_ = makePane(QStringLiteral("999999,999999"), "CoordinatesPane");
  zoomPane_ = makePane(QStringLiteral("10000.00%"), "ZoomPane");
  progress_ = new CProgressBar(bar, messagePane_);
}

// The casts leave out the thumbnail browser's window. Windows still hidden behind a load are
// included, which AnyDocumentLoading and the Escape handler depend on; callers that want shown
// drawings test isVisible themselves.
QList<CChildFrame*> CMainFrame::childFrames() const {
  QList<CChildFrame*> children;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (auto* child = qobject_cast<CChildFrame*>(window)) children << child;
  }
  return children;
}

// Returns null when the current window is the browser, is hidden or does not exist.
// currentSubWindow is used because activeSubWindow gives null while another application is in
// front, which would disable the drawing's commands in the meantime.
CChildFrame* CMainFrame::activeChild() const {
  // A window whose drawing is still being read is hidden: not one to work on yet.
  auto* child = qobject_cast<CChildFrame*>(mdi_->currentSubWindow());
  return child != nullptr && child->isVisible() ? child : nullptr;
}

bool CMainFrame::AnyDocumentLoading() const {
  for (CChildFrame* child : childFrames()) {
    if (child->document().loading()) return true;
  }
  return false;
}

// Takes over the document and leaves its window hidden. ShowDocumentFrame has to follow once the
// drawing can be shown; until then activeChild ignores the window, while childFrames already lists
// it.
CChildFrame* CMainFrame::AddDocumentFrame(std::unique_ptr<CQUORVELDoc> document) {
  auto* child = new CChildFrame(*this, std::move(document));
  mdi_->addSubWindow(child);
  child->hide();
  return child;
}

// A maximised predecessor passes its state on, so it is looked up before the new window is shown
// and activated.
void CMainFrame::ShowDocumentFrame(CChildFrame* child) {
  const CChildFrame* previous = activeChild();
  if (previous != nullptr && previous->isMaximized()) {
    child->showMaximized();
  } else {
    // Three quarters of the room, one cascade step beyond the windows already open, and
    // wholly inside the room.
    const QSize room = mdi_->viewport()->size();
    // The number of other open windows is the place in the cascade. In a room of 1000 x 600 with a
    // step of 30 the size is 750 x 450; two others give an offset of 60, and with six the offsets
    // start again at 0.
    int others = 0;
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
      if (window != child && window->isVisible() && !window->isMinimized()) ++others;
    }
    const QSize size(std::max(320, room.width() * 3 / 4), std::max(200, room.height() * 3 / 4));
    child->setGeometry(CascadeGeometry(room, others, others + 1, CascadeStep(), size));
    child->show();
  }
  mdi_->setActiveSubWindow(child);
  if (child->view() != nullptr) child->view()->setFocus();
  UpdateMenusForDocuments();
  // Called directly as well, because the slot skips a window that is still hidden and an earlier
  // activation signal may have been lost that way. The panes must show this drawing's values now.
  OnSubWindowActivated(child);
}

// Offers a command to the active view, then its document, this frame and the application, and
// stops at the first that handles it.
void CMainFrame::RouteCommand(int id) {
  // Nothing starts while a file loads: the load owns the input until it ends.
  if (prompts_.InputLocked()) return;
  // The state is asked afresh, since the action may have been enabled by an update that no longer
  // holds when the key or click arrives.
  const CommandState state = QueryCommand(id);
  if (!state.enabled) return;
  bool handled = false;
  if (CChildFrame* child = activeChild()) {
    if (child->viewTarget() != nullptr) handled = child->viewTarget()->OnCommand(id);
    if (!handled) handled = child->document().OnCommand(id);
  }
  if (!handled) handled = OnCommand(id);
  if (!handled) app_.OnCommand(id);
  ScheduleCommandUpdate();
}

// The first target that returns true supplies the state, so the sequence must stay the same as in
// RouteCommand; otherwise a command could be enabled by one target and carried out by another. A
// command that no target knows is disabled.
CommandState CMainFrame::QueryCommand(int id) const {
  CommandState state;
  if (prompts_.InputLocked()) return {false, false};
  if (CChildFrame* child = activeChild()) {
    if (child->viewTarget() != nullptr && child->viewTarget()->OnUpdateCommand(id, state)) {
      return state;
    }
    // Reset before each further target, because one that declined may still have written into the
    // state.
    state = {};
    if (child->document().OnUpdateCommand(id, state)) return state;
  }
  state = {};
  // The cast is needed because OnUpdateCommand is not const; the frame's own version only reads
  // its members and fills the state.
  if (const_cast<CMainFrame*>(this)->OnUpdateCommand(id, state)) return state;
  state = {};
  if (app_.OnUpdateCommand(id, state)) return state;
  return {false, false};
}

void CMainFrame::UpdateCommands() {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
    const CommandState state = QueryCommand(it.key());
    it.value()->setEnabled(state.enabled);
    // setChecked emits toggled but not triggered, so bringing the mark up to date does not run the
    // command again.
    if (it.value()->isCheckable()) it.value()->setChecked(state.checked);
  }
  // The recent file actions are not in actions_, so the loop above misses them. The input lock
  // alone decides here, as an action is created only for an existing entry.
  for (std::size_t i = 0; i < recentActions_.size(); ++i) {
    recentActions_[i]->setEnabled(!prompts_.InputLocked());
  }
}

// Joins requests made during one event into a single update after it. The flag is cleared before
// UpdateCommands runs, so a request made from inside the update is scheduled again and not lost.
void CMainFrame::ScheduleCommandUpdate() {
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    updatePending_ = false;
    UpdateCommands();
  });
}

// True means the command belongs to the frame, even when there was nothing to do, and keeps
// RouteCommand from passing it on to the application.
bool CMainFrame::OnCommand(int id) {
  switch (id) {
    case kCmdThumbnailView:
      if (thumbnailViewHandler_) thumbnailViewHandler_();
      return true;
    case kCmdPreferences: ShowPreferencesDialog(); return true;
    // Works on the current window of either kind, so the same command closes a drawing or the
    // thumbnail browser.
    case kCmdClose:
      if (QMdiSubWindow* window = mdi_->currentSubWindow()) window->close();
      return true;
    case kCmdExit: close(); return true;
    case kCmdWindowCascade: CascadeSubWindows(); return true;
    case kCmdWindowTileHorizontal: TileSubWindows(Qt::Horizontal); return true;
    case kCmdWindowTileVertical: TileSubWindows(Qt::Vertical); return true;
    case kCmdWindowArrange: ArrangeIcons(); return true;
    case kCmdHelpTopics: ShowHelpTopic(QStringLiteral("main_index.htm")); return true;
    case kCmdHelp: ShowHelpTopic(QStringLiteral("main_index.htm")); return true;
    case kCmdContextHelp: QWhatsThis::enterWhatsThisMode(); return true;
    case kCmdWebSite: OpenInBrowser(QUrl(QString::fromLatin1(kWebSiteAddress))); return true;
    case kCmdOnlineShop: OpenInBrowser(QUrl(QString::fromLatin1(kOnlineShopAddress))); return true;
    default: break;
  }
  // The ids from kCmdRecentFile to kRecentFileLast stand for list positions counted from 0. With
  // three entries, kCmdRecentFile + 2 opens the third and kCmdRecentFile + 3 does nothing, but is
  // still taken as handled.
  if (id >= kCmdRecentFile && id <= kRecentFileLast) {
    const std::size_t index = static_cast<std::size_t>(id - kCmdRecentFile);
    if (index < recentFiles_.Entries().size()) {
      app_.OpenDocumentFile(QFile::decodeName(recentFiles_.Entries()[index].c_str()));
    }
    return true;
  }
  return false;
}

bool CMainFrame::OnUpdateCommand(int id, CommandState& state) {
  const bool anyWindow = !mdi_->subWindowList().isEmpty();
  switch (id) {
    case kCmdThumbnailView: state.enabled = static_cast<bool>(thumbnailViewHandler_); return true;
    case kCmdPreferences:
    case kCmdExit:
    case kCmdHelpTopics:
    case kCmdHelp:
    case kCmdContextHelp:
    case kCmdWebSite:
    case kCmdOnlineShop: state.enabled = true; return true;
    case kCmdClose: {
      const QMdiSubWindow* current = mdi_->currentSubWindow();
      // Enabled for a visible drawing or for the browser while it is the current, visible window.
      // The null test on `current` is needed because browserFrame() can be null as well, and two
      // nulls would compare equal.
      state.enabled = activeChild() != nullptr ||
                      (current != nullptr && current == browserFrame() && current->isVisible());
      return true;
    }
    case kCmdWindowCascade:
    case kCmdWindowTileHorizontal:
    case kCmdWindowTileVertical:
    case kCmdWindowArrange: state.enabled = anyWindow; return true;
    // A drawing window has no panes to move between.
    case kCmdNextPane:
    case kCmdPreviousPane: state.enabled = false; return true;
    default: break;
  }
  if (id >= kCmdRecentFile && id <= kRecentFileLast) {
    state.enabled = static_cast<std::size_t>(id - kCmdRecentFile) < recentFiles_.Entries().size();
    return true;
  }
  return false;
}

void CMainFrame::ShowSortMode(const QString& name) { sortModeField_->setText(name); }
void CMainFrame::ShowCoordinates(const QString& text) { coordinatesPane_->setText(text); }
void CMainFrame::ShowZoom(const QString& text) { zoomPane_->setText(text); }
void CMainFrame::ShowStatusMessage(const QString& text) { messagePane_->setText(text); }

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  // The panes show what the active view wrote last; without a view they are blank. A window
  // still reading its drawing (hidden until then) changes nothing: it is shown, and activated,
  // once it has one.
  auto* child = qobject_cast<CChildFrame*>(window);
  if (child != nullptr && !child->isVisible()) return;
  // Any window but a drawing, and also no window at all, blanks the coordinates and zoom. The sort
  // mode field is left with the last name it showed.
  if (child != nullptr) {
    coordinatesPane_->setText(child->lastCoordinates());
    zoomPane_->setText(child->lastZoom());
    ShowSortMode(
        CQUORVELView::SortModeName(child->document().drawing().Settings().sortSettings.sortMode));
  } else {
    coordinatesPane_->clear();
    zoomPane_->clear();
  }
  UpdateMenusForDocuments();
  UpdateTitle();
  ScheduleCommandUpdate();
}

void CMainFrame::UpdateMenusForDocuments() {
  // With a drawing the menus of 107, without one the smaller set of 101; the thumbnail
  // browser's 111, while it is the active window, has File without saving, Window and Help.
  CBrowseFrame* browser = browserFrame();
  if (browser != nullptr && browser->isVisible() && mdi_->currentSubWindow() == browser) {
    for (QAction* menu : std::as_const(documentMenus_)) menu->setVisible(false);
    // The Window menu is one of documentMenus_ and was just hidden with them, so this has to come
    // after that loop.
    windowMenu_->menuAction()->setVisible(true);
    action(kCmdClose)->setVisible(true);
    for (int id : {kCmdSave, kCmdSaveAs}) action(id)->setVisible(false);
    return;
  }
  bool anyShown = false;
  // Any visible drawing is enough, not only the active one; drawings still being read are hidden
  // and do not count.
  for (CChildFrame* child : childFrames()) anyShown = anyShown || child->isVisible();
  for (QAction* menu : std::as_const(documentMenus_)) menu->setVisible(anyShown);
  for (int id : {kCmdClose, kCmdSave, kCmdSaveAs}) action(id)->setVisible(anyShown);
}

void CMainFrame::UpdateTitle() {
  // A maximised drawing window adds " - [its title]" to the main window's title by itself.
  QString title = QStringLiteral("Morvik");
  QMdiSubWindow* child = activeChild();
  // The browser supplies the title too when it is the current window. With no current window and
  // no browser both sides are null and child simply stays null.
  if (child == nullptr && mdi_->currentSubWindow() == browserFrame()) child = browserFrame();
  // A maximised window is left out because its title would otherwise appear twice.
  if (child != nullptr && child->isVisible() && !child->isMaximized() &&
      !child->windowTitle().isEmpty()) {
    title += QStringLiteral(" - ") + child->windowTitle();
  }
  setWindowTitle(title);
}

// Deletes the old entries and makes new ones from the list. An entry's id is its position, so it
// has to be rebuilt whenever the list changes, or a click would open a different file from the one
// shown.
void CMainFrame::RebuildRecentFileMenu() {
  for (QAction* entry : recentActions_) {
    fileMenu_->removeAction(entry);
    delete entry;
  }
  recentActions_.clear();
  const auto& entries = recentFiles_.Entries();
  recentPlaceholder_->setVisible(entries.empty());
  const QString home = QDir::homePath();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QString path = QFile::decodeName(entries[i].c_str());
    QString shown = path;
    // The slash is part of the comparison: with home "/home/op", "/home/op/a.dxf" becomes
    // "~/a.dxf", while "/home/opus/a.dxf" stays whole.
    if (!home.isEmpty() && shown.startsWith(home + QLatin1Char('/'))) {
      shown = QStringLiteral("~") + shown.mid(home.size());
    }
    // Shortened before the ampersands are doubled, so that the cut cannot split a pair and the
    // width is measured on the text as it will be seen.
    shown = fontMetrics().elidedText(shown, Qt::ElideMiddle, 400);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The number goes in before the path. The other way round, a path containing "%1" would have
    // that piece replaced by the next arg().
    auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), this);
    entry->setToolTip(path);
    const int id = kCmdRecentFile + static_cast<int>(i);
    connect(entry, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    // Each entry lands directly before the placeholder and so after the ones already inserted,
    // which keeps the sequence of the list.
    fileMenu_->insertAction(recentPlaceholder_, entry);
    recentActions_.push_back(entry);
  }
}

// The list holds paths as bytes in the file system's encoding. Adding and removing convert in the
// same way, so that a path removed matches the one added; reading an entry back takes decodeName.
void CMainFrame::AddRecentFile(const QString& path) {
  recentFiles_.Add(QFile::encodeName(path).toStdString());
  RebuildRecentFileMenu();
}

void CMainFrame::RemoveRecentFile(const QString& path) {
  recentFiles_.Remove(QFile::encodeName(path).toStdString());
  RebuildRecentFileMenu();
}

// Runs each time the Window menu opens, so the entries match the windows of that moment. The
// separator is kept in windowListActions_ as well and goes away with them.
void CMainFrame::RebuildWindowMenu() {
  for (QAction* entry : windowListActions_) {
    windowMenu_->removeAction(entry);
    delete entry;
  }
  windowListActions_.clear();
  // The drawings' windows and the thumbnail browser's.
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (qobject_cast<CChildFrame*>(window) != nullptr ||
        qobject_cast<CBrowseFrame*>(window) != nullptr) {
      children << window;
    }
  }
  int number = 0;
  for (QMdiSubWindow* child : children) {
    // Leaves out drawings that are still hidden while they are read.
    if (!child->isVisible() && !child->isMinimized()) continue;
    // Added with the first listed window only, so an empty list leaves no stray separator at the
    // end of the menu.
    if (number == 0) windowListActions_.push_back(windowMenu_->addSeparator());
    QString title = child->windowTitle();
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++number).arg(title));
    entry->setCheckable(true);
    entry->setChecked(child == mdi_->currentSubWindow());
    // The entry outlives the opening of the menu, and its window can be closed meanwhile; the
    // QPointer then becomes null and the slot does nothing.
    QPointer<QMdiSubWindow> target(child);
    connect(entry, &QAction::triggered, this, [this, target] {
      if (target != nullptr) mdi_->setActiveSubWindow(target);
    });
    windowListActions_.push_back(entry);
  }
}

void CMainFrame::TileSubWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (window->isVisible() && !window->isMinimized()) windows << window;
  }
  // The tile commands are enabled as soon as any child window exists, hidden or minimised ones
  // included, so an empty list can reach this point; count must not be 0 in the divisions below.
  if (windows.isEmpty()) return;
  const QRect room = mdi_->viewport()->rect();
  const int count = static_cast<int>(windows.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* window = windows[i];
    if (window->isMaximized()) window->showNormal();
    // Horizontal: wide windows one above the other; vertical: tall windows side by side.
    if (orientation == Qt::Horizontal) {
      // Each window ends where the next begins, both edges coming from the same division. Three
      // windows in a height of 100 start at 0, 33 and 66 and are 33, 33 and 34 high, so rounding
      // leaves no gap.
      const int top = room.height() * i / count;
      window->setGeometry(0, top, room.width(), room.height() * (i + 1) / count - top);
    } else {
      const int left = room.width() * i / count;
      window->setGeometry(left, 0, room.width() * (i + 1) / count - left, room.height());
    }
  }
}

int CMainFrame::CascadeStep() const {
  // A title bar and the frame above it: each window's title shows below the one before.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mdi_);
  const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, mdi_);
  // The lower limit also keeps the step from being 0, as CascadeGeometry divides by it.
  return std::max(16, title + frame);
}

void CMainFrame::CascadeSubWindows() {
  QList<QMdiSubWindow*> windows;
  // Stacking order runs from the bottom window to the top one. The front window therefore gets the
  // last place, and raising them in this sequence keeps it in front.
  for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::StackingOrder)) {
    if (window->isVisible() && !window->isMinimized()) windows << window;
  }
  if (windows.isEmpty()) return;
  // Remembered because restoring and raising the windows can change which one is active; it is
  // activated again at the end.
  QMdiSubWindow* active = mdi_->activeSubWindow();
  const QSize room = mdi_->viewport()->size();
  const int count = static_cast<int>(windows.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* window = windows[i];
    if (window->isMaximized()) window->showNormal();
    window->setGeometry(CascadeGeometry(room, i, count, CascadeStep()));
    window->raise();
  }
  if (active != nullptr) mdi_->setActiveSubWindow(active);
}

// Lines up the minimised windows from the left along the bottom edge, each beside the one before:
// three of width 200 stand at 0, 200 and 400. Other windows stay where they are.
void CMainFrame::ArrangeIcons() {
  const QRect room = mdi_->viewport()->rect();
  int x = 0;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    window->move(x, room.height() - size.height());
    x += size.width();
  }
}

void CMainFrame::OpenPreview(CQUORVELView& view, ViewHost& host, int mode) {
  // The previous preview goes first.
  if (preview_ != nullptr) preview_->close();
  // Both callbacks hold the view through a QPointer. If the view's window is closed while the
  // preview exists, they do nothing instead of calling into a deleted view.
  QPointer<CQUORVELView> origin(&view);
  preview_ = new CFramePreview(
      this, view.document(), host, mode,
      [origin] {
        if (origin != nullptr) origin->OutputFromPreview();
      },
      [origin] {
        if (origin != nullptr) origin->OnCommand(kCmdOutputToPlotter);
      });
}

// Shows the window in both cases, at its stored place or, without one, at three quarters of the
// available screen: 1440 x 780 where 1920 x 1040 is available, and not below the 640 x 400
// minimum.
void CMainFrame::RestorePlacement() {
  const std::optional<WindowPlacement> stored = ReadWindowPlacement(profile_);
  if (!stored) {
    const QRect available = screen()->availableGeometry();
    resize(std::max(640, available.width() * 3 / 4), std::max(400, available.height() * 3 / 4));
    show();
    return;
  }
  const QSize screenSize = screen()->geometry().size();
  const WindowPlacement placement =
      FitWindowPlacement(*stored, screenSize.width(), screenSize.height());
  restoreToMaximised_ = placement.restoreToMaximised;
  // Set before the window is shown minimised or maximised, so that it has a normal rectangle to
  // return to.
  setGeometry(placement.left, placement.top, placement.Width(), placement.Height());
  switch (placement.showCmd) {
    case kShowMinimised: showMinimized(); break;
    case kShowMaximised: showMaximized(); break;
    default: show(); break;
  }
}

// Uses the normal geometry, so a maximised or minimised window is stored with the rectangle it
// goes back to and not the one it fills now.
WindowPlacement CMainFrame::CurrentPlacement() const {
  QRect normal = normalGeometry();
  if (!normal.isValid()) normal = geometry();
  WindowPlacement placement;
  placement.left = normal.left();
  placement.top = normal.top();
  // Right and bottom lie just past the window: left 100 and width 800 give 900, where
  // QRect::right() would say 899.
  placement.right = normal.left() + normal.width();
  placement.bottom = normal.top() + normal.height();
  // Minimised is asked first because a window can carry both states at once.
  placement.showCmd = isMinimized() ? kShowMinimised : isMaximized() ? kShowMaximised : kShowNormal;
  return placement;
}

// Replaces the desktop's own way of opening a page. The function must return false on failure, as
// OpenInBrowser shows its message on that result; an empty one counts as a failure too.
void CMainFrame::SetBrowserLauncher(std::function<bool(const QUrl&)> launcher) {
  browserLauncher_ = std::move(launcher);
}

bool CMainFrame::OpenInBrowser(const QUrl& url) {
  if (browserLauncher_ && browserLauncher_(url)) return true;
  prompts_.ShowMessage(tr("Failed to launch the browser.").toStdString(), MessageIcon::Exclamation,
                       MessageButtons::Ok);
  return false;
}

namespace {
// A static inside a function exists from its first use, so SetHelpFolder can be called before
// there is a main window. The folder is shared by the whole program and an empty string means none
// was chosen.
QString& ChosenHelpFolder() {
  static QString folder;
  return folder;
}
}  // namespace

void CMainFrame::SetHelpFolder(const QString& folder) { ChosenHelpFolder() = folder; }

// Returns the first folder that holds main_index.htm: the chosen one, then the one beside the
// program, then the shared one. A chosen folder without that page is passed over without a
// message. The result is empty when none has it.
QString CMainFrame::HelpFolder() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  QStringList candidates = {programFolder + QStringLiteral("/help"),
                            programFolder + QStringLiteral("/../share/morvik/help")};
  if (!ChosenHelpFolder().isEmpty()) candidates.prepend(ChosenHelpFolder());
  for (const QString& folder : candidates) {
    if (QFileInfo::exists(folder + QStringLiteral("/main_index.htm"))) {
      return QDir::cleanPath(folder);
    }
  }
  return {};
}

void CMainFrame::ShowHelpTopic(const QString& topic) {
  const QString folder = HelpFolder();
  if (folder.isEmpty()) {
    prompts_.ShowMessage(tr("The help pages are not installed.").toStdString(),
                         MessageIcon::Exclamation, MessageButtons::Ok);
    return;
  }
  QString page = folder + QLatin1Char('/') + topic;
  QString fragment;
  // The part after the hash is split off because fromLocalFile would take the hash for a piece of
  // the file name. "main_index.htm#top" gives the page "main_index.htm" and the fragment "top".
  if (const qsizetype hash = topic.indexOf(QLatin1Char('#')); hash >= 0) {
    page = folder + QLatin1Char('/') + topic.left(hash);
    fragment = topic.mid(hash + 1);
  }
  // A missing page falls back to the index, which exists because HelpFolder tested for it. The
  // fragment is still added to the address.
  if (!QFileInfo::exists(page)) page = folder + QStringLiteral("/main_index.htm");
  QUrl url = QUrl::fromLocalFile(page);
  if (!fragment.isEmpty()) url.setFragment(fragment);
  OpenInBrowser(url);
}

// Relies on the help page having an anchor for each control: control 12 opens controls.htm at
// "id12".
void CMainFrame::ShowControlHelp(int controlId) {
  ShowHelpTopic(QStringLiteral("controls.htm#id%1").arg(controlId));
}

// Without a handler the thumbnail command is disabled, so its state has to be refreshed when one
// is set or taken away.
void CMainFrame::SetThumbnailViewHandler(std::function<void()> handler) {
  thumbnailViewHandler_ = std::move(handler);
  ScheduleCommandUpdate();
}

// Finds the browser's window even while it is hidden, so callers that need it on screen test
// isVisible themselves. Null when there is none.
CBrowseFrame* CMainFrame::browserFrame() const {
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (auto* browser = qobject_cast<CBrowseFrame*>(window)) return browser;
  }
  return nullptr;
}

// Adds the window hidden and gives it its place; ShowBrowserFrame makes it visible. Without a
// stored place it takes three quarters of the room at the top left corner, at least 480 x 320 but
// no larger than the room.
void CMainFrame::AddBrowserFrame(CBrowseFrame* browser) {
  mdi_->addSubWindow(browser);
  browser->hide();
  browser->setWindowIcon(windowIcon());
  if (browser->placementRestored()) {
    browser->setGeometry(browser->storedGeometry());
  } else {
    const QSize room = mdi_->viewport()->size();
    browser->setGeometry(CascadeGeometry(
        room, 0, 1, CascadeStep(),
        QSize(std::max(480, room.width() * 3 / 4), std::max(320, room.height() * 3 / 4))));
  }
  connect(browser, &QWidget::windowTitleChanged, this, &CMainFrame::UpdateTitle);
}

// Shown and activated first, because the menu and title updates after it check that the browser is
// both visible and the current window.
void CMainFrame::ShowBrowserFrame(CBrowseFrame* browser) {
  browser->show();
  mdi_->setActiveSubWindow(browser);
  browser->fileView()->setFocus();
  UpdateMenusForDocuments();
  UpdateTitle();
  ScheduleCommandUpdate();
}

// Brings the window to the front from any state. A minimised one returns to maximised or normal
// according to restoreToMaximised_, which RestorePlacement and changeEvent keep.
void CMainFrame::ActivateFromOutside() {
  if (isMinimized()) {
    if (restoreToMaximised_) {
      showMaximized();
    } else {
      showNormal();
    }
  }
  show();
  raise();
  activateWindow();
  // An open modal dialog blocks the main window, so it is raised last; otherwise the window just
  // raised could cover the dialog that waits for an answer.
  if (QWidget* dialog = QApplication::activeModalWidget(); dialog != nullptr && dialog != this) {
    dialog->raise();
    dialog->activateWindow();
  }
}

// ApplyTo runs only after OK. The change then lives in preferences_ and reaches the profile when
// closeEvent saves it.
void CMainFrame::ShowPreferencesDialog() {
  PreferencesForm form(preferences_);
  COptGenericDlg dialog(form, prompts_, this);
  if (dialog.exec() == QDialog::Accepted) form.ApplyTo(preferences_);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Closing waits for a load to end, and for the browser's listing of a folder; the operator
  // still sees that it is busy.
  CBrowseFrame* browser = browserFrame();
  if (AnyDocumentLoading() || (browser != nullptr && browser->document().loading())) {
    prompts_.RestoreWaitCursor();
    event->ignore();
    return;
  }
  const QList<CChildFrame*> children = childFrames();
  // Each drawing is asked about before any window is closed or anything is stored. One refusal
  // cancels the whole close and leaves all windows open, though drawings asked about earlier may
  // have been saved by then.
  for (CChildFrame* child : children) {
    if (!child->document().drawing().SaveModified()) {
      event->ignore();
      return;
    }
  }
  SavePreferences(preferences_, profile_);
  recentFiles_.Save(profile_);
  WriteWindowPlacement(profile_, CurrentPlacement());
  // The questions were settled in the loop above, so the children are marked as approved before
  // closeAllSubWindows sends them their close events.
  for (CChildFrame* child : children) child->SetCloseApproved();
  mdi_->closeAllSubWindows();
  event->accept();
}

void CMainFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Back from another window while a drawing loads: Escape must keep reaching its view.
    for (CChildFrame* child : childFrames()) {
      // Skips drawings that are not loading and loads already cancelled, for which Escape has
      // nothing left to stop. The first running load gets the focus and ends the search.
      if (!child->document().loading() || child->document().drawing().Control().Cancelled()) {
        continue;
      }
      if (child->view() != nullptr) child->view()->setFocus();
      prompts_.RestoreWaitCursor();
      break;
    }
  }
  // At the moment of minimising the event still tells the state before it. Keeping the maximised
  // flag lets ActivateFromOutside bring the window back as it was.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    restoreToMaximised_ =
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) != 0;
  }
  QMainWindow::changeEvent(event);
}

// One local file among the dragged addresses is enough to accept; dropEvent sorts out the rest.
// Without acceptance here Qt delivers no drop.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (prompts_.InputLocked() || !event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // Asked again, as a load can have started since the drag entered the window.
  if (prompts_.InputLocked()) return;
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  activateWindow();
  // Opened once the drop has finished, so that the source is not kept waiting for the loads.
  QTimer::singleShot(0, this, [this, files] { app_.OpenFilesWhenIdle(files); });
}

}  // namespace morvik::gui
