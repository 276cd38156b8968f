// The preview frame: the window around the view, its menus and bar, and what opening and
// closing do to the main window.
#include "preview/frame_preview.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/toolbar_icons.h"
#include "app/view_host.h"
#include "document/drawing_document.h"
#include "model/order_lengths.h"
#include "output/layout_units.h"
#include "prefs/preferences.h"
#include "preview/preview_bar.h"
#include "preview/view_preview.h"

namespace morvik::gui {

// Builds a top-level window around a `CViewPreview`, takes the main window's place on screen and
// gives it back on closing. Menu actions and bar buttons carry command ids that go to the view's
// `OnCommand`; the view's `stateChanged` signal comes back and refreshes actions, buttons, counter
// and lengths. The view, bar, lengths label and menus must exist before the window is shown,
// because the first show starts the view, which emits that signal. Closing finishes the view
// first, then restores the main window, then queues the Output dialog unless the job was sent.
CFramePreview::CFramePreview(QWidget* mainWindow, DrawingDocument& document, ViewHost& host,
                             int mode, std::function<void()> output, std::function<void()> reopen)
    : QMainWindow(nullptr),
      mainWindow_(mainWindow),
      document_(document),
      host_(host),
      reopen_(std::move(reopen)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("previewFrame"));
  setWindowIcon(ApplicationIcon());
  // No close box: the window is left by Output, Return or Escape.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinMaxButtonsHint);
  const QString title = QString::fromStdString(document.FileNameForPrompt());
  setWindowTitle(mode == CViewPreview::kSimulation ? tr("Cut Simulation - %1").arg(title)
                                                   : tr("Preview - %1").arg(title));

  view_ = new CViewPreview(document, host, mode, this);
  setCentralWidget(view_);
  bar_ = new CPreviewBar(mode == CViewPreview::kSimulation, this);
  auto* toolBar = addToolBar(tr("Control Bar"));
  toolBar->setObjectName(QStringLiteral("previewControlBar"));
  // The bar can be neither dragged nor floated, and with its toggle action disabled it cannot be
  // hidden from the toolbar's context menu either.
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  toolBar->toggleViewAction()->setEnabled(false);
  toolBar->addWidget(bar_);
  view_->SetIntervalField(bar_->IntervalField());
  view_->SetOutputHandler(std::move(output));
  lengths_ = new QLabel(this);
  lengths_->setObjectName(QStringLiteral("lengths"));
  statusBar()->addWidget(lengths_, 1);
  CreateMenus(mode);

  connect(bar_, &CPreviewBar::commandTriggered, this, [this](int id) {
    view_->OnCommand(id);
    UpdateCommands();
  });
  connect(view_, &CViewPreview::stateChanged, this, [this] {
    UpdateCommands();
    ShowLengths();
  });
  // Queued, so that the window closes from the event loop after the view's key or command handler
  // that asked for it has returned.
  connect(view_, &CViewPreview::closeRequested, this, &QWidget::close, Qt::QueuedConnection);

  // The main window's place, and its state.
  if (mainWindow_ != nullptr) {
    // The normal geometry is set even when the window is then maximized, so that restoring it
    // lands where the main window would have been.
    setGeometry(mainWindow_->normalGeometry());
    if (mainWindow_->isMaximized()) {
      showMaximized();
    } else {
      show();
    }
    // The frame is already showing here, so the screen is not left without a window in between.
    mainWindow_->hide();
    mainWindow_->setEnabled(false);
  } else {
    show();
  }
  view_->setFocus();
  ShowLengths();
  UpdateCommands();
}

CFramePreview::~CFramePreview() = default;

// Creates a menu entry whose id is kept as the action's data, where `action` and `UpdateCommands`
// find it. Joining `actions_` is what makes an entry take part in the state updates.
QAction* CFramePreview::AddAction(QMenu* menu, int id, const QString& text, bool checkable) {
  QAction* action = menu->addAction(text);
  action->setData(id);
  action->setCheckable(checkable);
  action->setObjectName(QStringLiteral("command%1").arg(id));
  connect(action, &QAction::triggered, this, [this, id] {
    view_->OnCommand(id);
    // Clicking a checkable action toggles its mark by itself; this refresh sets the mark to what
    // the view really holds, for instance after a command that was refused.
    UpdateCommands();
  });
  actions_.append(action);
  return action;
}

void CFramePreview::CreateMenus(int mode) {
  QMenu* output = menuBar()->addMenu(tr("&Output"));
  AddAction(output, kCmdPreviewOutput, tr("&Output"));
  AddAction(output, kCmdPreviewReturn, tr("&Return"));
  QMenu* view = menuBar()->addMenu(tr("&View"));
  QAction* fit = AddAction(view, kCmdFit, tr("&Fit\tF2"));
  fit->setShortcut(Qt::Key_F2);
  QAction* in = AddAction(view, kCmdZoomIn, tr("Zoom &In\t+"));
  // Plus on the keypad and plus on the main keys are different key sequences to Qt, so both are
  // listed; zooming out does the same with minus.
  in->setShortcuts({QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), QKeySequence(Qt::Key_Plus)});
  QAction* out = AddAction(view, kCmdZoomOut, tr("Zoom &Out\t-"));
  out->setShortcuts(
      {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), QKeySequence(Qt::Key_Minus)});
  if (mode == CViewPreview::kSimulation) {
    view->addSeparator();
    AddAction(view, kCmdDisplayArrows, tr("Display Arrows"), true);
    AddAction(view, kCmdShowTravel, tr("&Blade-up Moves"), true);
    QMenu* select = menuBar()->addMenu(tr("&Select"));
    AddAction(select, kCmdSimGroup, tr("&Group"), true);
    AddAction(select, kCmdSimObject, tr("&Object"), true);
  }
  // Help: F1, and Shift+F1 for the help on what is under the pointer.
  auto* help = new QAction(this);
  help->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::SHIFT | Qt::Key_F1)});
  connect(help, &QAction::triggered, this,
          [this] { host_.ShowHelpPage(QStringLiteral("output.htm")); });
  // The help action sits in no menu, so adding it to the window is what makes its shortcuts work.
  // It is not in `actions_` and therefore stays enabled.
  addAction(help);
  for (QMenu* menu : {output, view}) {
    connect(menu, &QMenu::aboutToShow, this, &CFramePreview::UpdateCommands);
  }
}

// Linear search by id; null for a command without a menu entry, such as the simulation commands in
// a plain preview.
QAction* CFramePreview::action(int id) const {
  for (QAction* a : actions_) {
    if (a->data().toInt() == id) return a;
  }
  return nullptr;
}

// An action whose id the view does not know keeps its state. Setting the check mark does not emit
// `triggered`, so this refresh cannot start a command.
void CFramePreview::UpdateCommands() {
  for (QAction* a : actions_) {
    CommandState state;
    if (!view_->OnUpdateCommand(a->data().toInt(), state)) continue;
    a->setEnabled(state.enabled);
    if (a->isCheckable()) a->setChecked(state.checked);
  }
  bar_->UpdateStates(*view_, document_.SelectionMode());
  bar_->Counter()->setText(QString::fromStdString(view_->simulation().CounterText()));
}

QString CFramePreview::lengthsText() const { return lengths_->text(); }

void CFramePreview::ShowLengths() {
  const OrderLengths lengths = view_->simulation().Lengths();
  const std::int32_t unit = host_.preferences().unit;
  const QString name = unit == kUnitInch ? QStringLiteral("inch") : QStringLiteral("mm");
  // The three texts are filled in by one call, so `%3`, the unit, can appear twice and a `%`
  // inside a value is not taken for a placeholder.
  lengths_->setText(tr("Cut: %1 %3    Blade up: %2 %3")
                        .arg(QString::fromStdString(LengthText(lengths.cut, unit)),
                             QString::fromStdString(LengthText(lengths.travel, unit)), name));
}

// A second close while the first is under way is simply accepted, so the main window is restored
// and the dialog queued once.
void CFramePreview::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  closing_ = true;
  const bool outputDone = view_->outputDone();
  // The simulation stops and its highlight goes before the main window shows again.
  view_->Finish();
  if (mainWindow_ != nullptr) {
    mainWindow_->setEnabled(true);
    // A maximized frame hands over its normal geometry, not the screen-filling one, so the main
    // window can later be restored to a sensible size.
    const QRect place = isMaximized() ? normalGeometry() : geometry();
    if (isMaximized()) {
      mainWindow_->setGeometry(place);
      mainWindow_->showMaximized();
    } else {
      mainWindow_->setGeometry(place);
      mainWindow_->show();
    }
  }
  // The zero timer runs the call from the event loop once this handler has returned. It keeps its
  // own copy of the function, so the frame may be deleted by then.
  if (!outputDone && reopen_) QTimer::singleShot(0, reopen_);
  event->accept();
}

}  // namespace morvik::gui
