// The application shell driven through its real windows on the offscreen platform: opening
// drawings, titles, command enabling, closing with changes, the window placement, the
// Preferences dialog, one instance per user, and a large load stopped with Escape.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <QAbstractButton>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTabBar>
#include "../../document/scripted_prompts.h"
#include "app/child_frame.h"
#include "app/core_text.h"
#include "app/image_button.h"
#include "app/main_frame.h"
#include "app/opt_generic_dlg.h"
#include "app/qt_prompts.h"
#include "app/quorvel_app.h"
#include "app/quorvel_doc.h"
#include "app/single_instance.h"
#include "output/output_dlg.h"
#include "output/output_job.h"
#include "output/user_paper_dlg.h"
#include "platform/file_queue_port.h"
#include "prefs/ini_profile.h"
#include "prefs/preferences_form.h"
#include "sort/sort_setup_dlg.h"
#include "views/progress_bar.h"
#include "views/quorvel_view.h"

using namespace morvik;
using namespace morvik::gui;

namespace {

// The folders are string literals from the build, joined to the file names at compile time. Tests
// open these two files in place and leave them unchanged; a test that saves next to its drawing,
// or needs another file name, works on a Copy in its temporary folder.
const QString kSampleDxf = QStringLiteral(MORVIK_SOURCE_DIR "/samples/shop-sign.dxf");
const QString kSampleCut = QStringLiteral(MORVIK_TEST_DATA "/every_record.cut");

// Answers the next modal window once it is up: the dialogs run their own event loops, so the
// answer comes from a timer of the loop they run.
void WhenModal(std::function<void(QWidget*)> answer) {
  // Arm this before the call that opens the window, since that call does not return until the
  // window is answered. The timer serves one window: if that call opens none, it goes on polling
  // and takes whatever modal window comes up next, even one of a later step.
  auto* timer = new QTimer(qApp);
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // Stopped before the answer runs. The answer may run an event loop of its own or bring up
    // another window, and a timer still ticking would then call it a second time.
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

// With MORVIK_SHOT_DIR set, saves a picture of the widget there, to be looked at.
void Shoot(QWidget* widget, const char* name) {
  const char* folder = std::getenv("MORVIK_SHOT_DIR");
  if (folder == nullptr) return;
  // Lets pending layout and show events run first, so that the picture has the widget in its
  // settled state.
  QApplication::processEvents();
  widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name);
}

// A DXF file of `lines` short diagonal lines in rows of 1000, 1 mm apart: large enough that
// its read and its sort pump events many times.
void WriteLineGrid(const QString& path, int lines) {
  std::ofstream out(path.toStdString());
  out << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < lines; ++i) {
    out << "0\nLINE\n8\n0\n10\n"
        << i % 1000 << "\n20\n"
        << i / 1000 << "\n11\n"
        << i % 1000 + 1 << "\n21\n"
        << i / 1000 + 1 << "\n";
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

// The window whose drawing is being read, if any.
bool AnyDrawingBeingRead(const CMainFrame& frame) {
  // Both conditions are needed. A document stays in the loading state through the sort that
  // follows an import, while IsReading ends with the read, so the pair picks out the read alone.
  for (CChildFrame* child : frame.childFrames()) {
    if (child->document().loading() && child->document().drawing().IsReading()) return true;
  }
  return false;
}

// Calls `shown` when a drawing window comes up while its drawing is still loading, for as long
// as it lives.
class ShownWhileLoading final : public QObject {
 public:
  // The callback runs inside the delivery of the Show event, before the load goes on. A caller
  // that wants to look at the window during the sort has to queue its work from the callback, as
  // the tests below do.
  explicit ShownWhileLoading(std::function<void(CChildFrame*)> shown) : shown_(std::move(shown)) {
    // Installed on the application, the filter sees the events of every object in this thread, so
    // it catches a window that does not exist yet when the watcher is made.
    qApp->installEventFilter(this);
  }
  ~ShownWhileLoading() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      // The cast gives null for the other widgets that are shown meanwhile, such as the progress
      // bar or the main window, and these pass unnoticed.
      auto* child = qobject_cast<CChildFrame*>(watched);
      if (child != nullptr && child->document().loading()) shown_(child);
    }
    // The event is only watched. Returning true would swallow it and the window would miss its own
    // Show event.
    return false;
  }

 private:
  std::function<void(CChildFrame*)> shown_;
};

// Answers the next message box with `button` and keeps its text.
void AnswerMessage(QString* text, QMessageBox::StandardButton button) {
  // A modal window of another kind uses up this answer and stays open, so arm this only where a
  // message box is the next thing to appear. The text pointer may be null; otherwise it must stay
  // valid until the box has come up.
  WhenModal([text, button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    // Read before the click, because the click ends the box's event loop and its owner may then
    // destroy it.
    if (text != nullptr) *text = box->text();
    box->button(button)->click();
  });
}

}  // namespace

// Each private slot is one test, run between init and cleanup. Most build their own CQUORVELApp
// from Options(), so profile, recent files and preferences start fresh. Calls that load a drawing
// or show a dialog block, which is why observers and answers (WhenModal, AnswerMessage, tickers,
// ShownWhileLoading) are set up before the call and their findings checked after it.
class AppShellTest : public QObject {
  Q_OBJECT

 private:
  // Made anew for each test and deleted with its contents afterwards. The profile, the socket
  // folder, the translations and the copied drawings live below it, which keeps tests apart from
  // one another and from the user's own settings.
  std::unique_ptr<QTemporaryDir> dir_;

  // The base for the options of the tests: single-instance handling is off, so several
  // applications can be built in one process, and the translation folder does not exist unless a
  // test makes it, so the texts are the built-in English ones. A test that needs something else
  // changes its copy before building the application.
  AppOptions Options() const {
    AppOptions options;
    options.profilePath = (dir_->path() + QStringLiteral("/Korvanta/Morvik.ini")).toStdString();
    options.singleInstance = false;
    options.socketFolder = dir_->path() + QStringLiteral("/run");
    options.translationFolders = {dir_->path() + QStringLiteral("/translations")};
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return options;
  }

  // Returns the full path of the copy. An older file of that name goes first because QFile::copy
  // refuses to overwrite. Failure ends the whole run with qFatal, as QVERIFY cannot be used in a
  // function that returns a value.
  QString Copy(const QString& source, const QString& name) const {
    const QString target = dir_->filePath(name);
    QFile::remove(target);
    if (!QFile::copy(source, target)) qFatal("cannot copy %s", qPrintable(source));
    return target;
  }

  // Writes the file that Options() names as the profile, replacing its contents. Call it before
  // the application is started; the temporary stream is flushed and closed at the end of its
  // statement, so the file is complete when this returns.
  void WriteProfile(const char* text) const {
    QDir().mkpath(dir_->path() + QStringLiteral("/Korvanta"));
    std::ofstream(dir_->path().toStdString() + "/Korvanta/Morvik.ini") << text;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(dir_->path() + QStringLiteral("/run")));
    // mkpath leaves the permissions to the process's umask, so the folder for the socket is
    // narrowed to its owner explicitly, as a user's runtime folder would be.
    QFile::setPermissions(dir_->path() + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Runs after a failed test too. The application is a local variable of the test, so it has been
  // destroyed by the time its folder is removed.
  void cleanup() { dir_.reset(); }

  void opensDxfAndCutDrawingsWithTheirTitles() {
    CQUORVELApp app(Options());
    QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
    CMainFrame* frame = app.mainFrame();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->windowTitle(), QStringLiteral("Morvik"));
    // Without a drawing the smaller menu set: no Edit menu, no Save.
    QVERIFY(!frame->action(kCmdSave)->isVisible());

    // OpenDocumentFile returns when the load is over, with the drawing's window, or null when
    // nothing was opened. The checks that follow therefore need no waiting.
    CChildFrame* dxf = app.OpenDocumentFile(kSampleDxf);
    QVERIFY(dxf != nullptr);
    QVERIFY(dxf->isVisible());
    // A DXF drawing is not saved as CUT yet: modified from the start.
    QCOMPARE(dxf->windowTitle(), QStringLiteral("shop-sign.dxf *"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Morvik - shop-sign.dxf *"));
    QVERIFY(dxf->document().drawing().Objects().Count() > 0);
    QVERIFY(frame->action(kCmdSave)->isVisible());

    CChildFrame* cut = app.OpenDocumentFile(kSampleCut);
    QVERIFY(cut != nullptr);
    QCOMPARE(cut->windowTitle(), QStringLiteral("every_record.cut"));
    QCOMPARE(frame->activeChild(), cut);
    QCOMPARE(frame->childFrames().size(), 2);

    // Opening a drawing that is open already brings its window forward.
    QCOMPARE(app.OpenDocumentFile(kSampleDxf), dxf);
    QCOMPARE(frame->childFrames().size(), 2);

    // Both went to the recent-file list, the latest first; the progress bar has gone.
    const auto& recent = frame->recentFiles().Entries();
    QCOMPARE(recent.size(), std::size_t{2});
    // The CUT drawing is still first although the DXF was asked for again after it: bringing an
    // open window forward does not move its entry up the list.
    QCOMPARE(QString::fromStdString(recent[0]), QFileInfo(kSampleCut).absoluteFilePath());
    QCOMPARE(frame->statusMessage(), QStringLiteral("For Help, press [F1]"));
    QVERIFY(frame->progress().isHidden());
    QVERIFY(!app.openingFile());
  }

  void theMenusAndTheToolbarCarryTheirCommands() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    // The part after the tab is what the menu shows in its shortcut column. It is only text, and
    // does not make the key work, so the key sequences are checked on their own in the second
    // table.
    const std::pair<int, const char*> texts[] = {
        {kCmdDxfLoad, "DXF &Load...\tCtrl+N"},
        {kCmdOpen, "&Open...\tCtrl+O"},
        {kCmdThumbnailView, "Thumb&nail View...\tCtrl+B"},
        {kCmdClose, "&Close"},
        {kCmdSave, "&Save\tCtrl+S"},
        {kCmdSaveAs, "Save &As..."},
        {kCmdPreferences, "Pr&eferences..."},
        {kCmdExit, "E&xit"},
        {kCmdUndo, "&Undo\tCtrl+Z"},
        {kCmdRedo, "&Redo\tCtrl+Y"},
        {kCmdUndoAll, "Undo &All\tCtrl+A"},
        {kCmdSelectGroup, "Select &Group"},
        {kCmdSelectObject, "Select &Object"},
        {kCmdDelete, "&Delete\tDEL"},
        {kCmdFit, "&Fit\tF2"},
        {kCmdZoomIn, "Zoom &In\t+"},
        {kCmdZoomOut, "Zoom &Out\t-"},
        {kCmdOutputToPlotter, "&Output to Plotter..."},
        {kCmdCutSpecification, "&Settings..."},
        {kCmdSortNone, "&None"},
        {kCmdSortLayer, "&Layer"},
        {kCmdSortColor, "&Color"},
        {kCmdSortAll, "&All"},
        {kCmdSortSettings, "&Settings..."},
        {kCmdWindowCascade, "&Cascade"},
        {kCmdWindowTileHorizontal, "Tile &Horizontal"},
        {kCmdWindowTileVertical, "Tile Ver&tical"},
        {kCmdWindowArrange, "Arrange &Icons"},
        {kCmdHelpTopics, "&Help Topics"},
        {kCmdWebSite, "&KORVANTA Web site"},
        {kCmdAbout, "&About..."},
    };
    for (const auto& [id, text] : texts) {
      // A missing action is caught before it is dereferenced, and the failure names the menu text
      // instead of just a number.
      QVERIFY2(frame->action(id) != nullptr, text);
      QCOMPARE(frame->action(id)->text(), QString::fromUtf8(text));
    }
    const std::pair<int, QKeySequence> keys[] = {
        {kCmdDxfLoad, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {kCmdThumbnailView, QKeySequence(Qt::CTRL | Qt::Key_B)},
        {kCmdUndoAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {kCmdDelete, QKeySequence(Qt::Key_Delete)},
        {kCmdFit, QKeySequence(Qt::Key_F2)},
        {kCmdZoomIn, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
        {kCmdZoomOut, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
        {kCmdHelp, QKeySequence(Qt::Key_F1)},
        {kCmdContextHelp, QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {kCmdNextPane, QKeySequence(Qt::Key_F6)},
    };
    // An action may carry several shortcuts, so the key only has to be among them. Plus and minus
    // of the main keyboard, for example, work next to the keypad keys listed here.
    for (const auto& [id, key] : keys) QVERIFY(frame->action(id)->shortcuts().contains(key));

    // Toolbar 101 in order, the two text fields in the places of 33200 and 33201.
    auto* toolbar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar101"));
    QVERIFY(toolbar != nullptr);
    // The toolbar is turned into a list of numbers that can be compared in one go: 0 for a
    // separator, the command number kept in the action's data for a button, and the matching field
    // number for a label.
    QList<int> order;
    for (QAction* action : toolbar->actions()) {
      if (action->isSeparator()) {
        order << 0;
      } else if (auto* label = qobject_cast<QLabel*>(toolbar->widgetForAction(action))) {
        // The two labels are told apart by text. The caption is recognised by its wording and any
        // other label counts as the mode field, whose own text is checked separately after the
        // comparison.
        order << (label->text() == QStringLiteral("Sort Order:") ? kCmdSortOrderLabel
                                                                 : kCmdSortModeField);
      } else {
        order << action->data().toInt();
      }
    }
    const QList<int> expected = {kCmdDxfLoad,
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
    QCOMPARE(order, expected);
    QCOMPARE(frame->sortModeText(), QStringLiteral("None"));
    // The panes are blank while no view fills them.
    QVERIFY(frame->coordinatesText().isEmpty());
    QVERIFY(frame->zoomText().isEmpty());
  }

  void keysReachTheCommandsOfTheActiveDrawing() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    frame->activateWindow();
    // Qt delivers shortcuts to the active window only, so the key presses below would do nothing
    // before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(frame));
    CChildFrame* child = app.OpenDocumentFile(kSampleCut);
    QVERIFY(child != nullptr);
    DrawingDocument& drawing = child->document().drawing();
    // Selecting a group and deleting it makes one undoable step, the shortest way to a change.
    // Other tests use the same three calls when they need a modified drawing.
    drawing.SetSelectionMode(1);
    drawing.SelectGroup(0);
    drawing.DeleteSelection();
    // Brings the actions' enabled state up to date with the document. A disabled action ignores
    // its shortcut, so without this Ctrl+Z would be lost; the same holds for Redo after the undo.
    frame->UpdateCommands();
    QVERIFY(drawing.CanUndo());
    QTest::keyClick(child->view(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!drawing.CanUndo());
    QVERIFY(drawing.CanRedo());
    frame->UpdateCommands();
    QTest::keyClick(child->view(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(drawing.CanUndo());

    // Plus and minus of the main keyboard zoom as the keypad's do; the menu names them.
    auto* view = qobject_cast<CQUORVELView*>(child->view());
    QVERIFY(view != nullptr);
    const double fit = view->zoom();
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      double zoom;
    };
    // The keys are pressed in this order on one view, so the expected zooms build on each other:
    // from the fitted zoom twice as large, then four times, back to twice, and back to the fitted
    // one. Each key thus has to double or halve exactly once.
    const Key keys[] = {
        {Qt::Key_Plus, Qt::NoModifier, fit * 2},
        {Qt::Key_Plus, Qt::KeypadModifier, fit * 4},
        {Qt::Key_Minus, Qt::NoModifier, fit * 2},
        {Qt::Key_Minus, Qt::KeypadModifier, fit},
    };
    for (const Key& k : keys) {
      frame->UpdateCommands();
      QTest::keyClick(child->view(), k.key, k.modifiers);
      QCOMPARE(view->zoom(), k.zoom);
    }
    QCOMPARE(frame->action(kCmdZoomIn)->text().section(QLatin1Char('\t'), 1), QStringLiteral("+"));
    QCOMPARE(frame->action(kCmdZoomOut)->text().section(QLatin1Char('\t'), 1), QStringLiteral("-"));
  }

  void theTitleStarFollowsTheModifiedState() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    // A copy, because the save below puts its CUT file into the folder of the drawing, which must
    // not be the samples folder.
    CChildFrame* child = app.OpenDocumentFile(Copy(kSampleDxf, QStringLiteral("sign.dxf")));
    QVERIFY(child != nullptr);
    QCOMPARE(child->windowTitle(), QStringLiteral("sign.dxf *"));

    // Save asks for a CUT name in the drawing's folder; taking it clears the star.
    QString proposed, folder;
    const QString target = dir_->filePath(QStringLiteral("sign.CUT"));
    // The lambda runs while RouteCommand is still waiting in the dialog. It writes to variables of
    // the test by reference, and these are looked at only after RouteCommand has returned.
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog != nullptr);
      folder = dialog->directory().absolutePath();
      // Takes the proposed name out of Qt's own name field, found by the object name Qt gives it.
      // It has to be read before selectFile replaces the text.
      proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      dialog->selectFile(target);
      // accept is a protected slot of QFileDialog, so it is called by its name through the
      // meta-object. The direct connection closes the dialog before the lambda returns.
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    app.mainFrame()->RouteCommand(kCmdSave);
    QCOMPARE(proposed, QStringLiteral("sign.CUT"));
    QCOMPARE(folder, QDir(dir_->path()).absolutePath());
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(child->windowTitle(), QStringLiteral("sign.CUT"));

    // Any change brings the star back.
    child->document().drawing().SetSelectionMode(1);
    // The change is made on the document itself, not through a frame command, and the title is
    // checked straight afterwards: the star has to follow without UpdateCommands or an event loop.
    child->document().drawing().SelectGroup(0);
    child->document().drawing().DeleteSelection();
    QCOMPARE(child->windowTitle(), QStringLiteral("sign.CUT *"));
    QCOMPARE(app.mainFrame()->windowTitle(), QStringLiteral("Morvik - sign.CUT *"));
  }

  void undoRedoAndUndoAllAreEnabledThroughTheFrame() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    // Without a drawing: the document's and the view's commands are off, the frame's on.
    QVERIFY(!frame->QueryCommand(kCmdUndo).enabled);
    // The state is taken once, so that both halves come from the same answer: without a drawing
    // the command is neither available nor shown as chosen.
    const CommandState group = frame->QueryCommand(kCmdSelectGroup);
    QVERIFY(!group.enabled && !group.checked);
    QVERIFY(frame->QueryCommand(kCmdPreferences).enabled);
    QVERIFY(frame->QueryCommand(kCmdOpen).enabled);

    CChildFrame* child = app.OpenDocumentFile(kSampleCut);
    QVERIFY(child != nullptr);
    DrawingDocument& drawing = child->document().drawing();
    // A CUT file can bring removed items along in its cutting order, and Undo All then has
    // something to restore right after opening. The expected value is taken from the loaded file,
    // so the test holds whether or not the sample has such items.
    const bool storedRemovals = !drawing.Settings().cutOrder.removed.items.empty();
    QVERIFY(!frame->QueryCommand(kCmdUndo).enabled);
    QVERIFY(!frame->QueryCommand(kCmdRedo).enabled);
    QCOMPARE(frame->QueryCommand(kCmdUndoAll).enabled, storedRemovals);

    drawing.SetSelectionMode(1);
    drawing.SelectGroup(0);
    drawing.DeleteSelection();
    frame->UpdateCommands();
    QVERIFY(frame->action(kCmdUndo)->isEnabled());
    QVERIFY(!frame->action(kCmdRedo)->isEnabled());
    QVERIFY(frame->action(kCmdUndoAll)->isEnabled());

    // Undo and Redo hand the single step back and forth: after an undo only Redo is available,
    // after the redo only Undo.
    frame->RouteCommand(kCmdUndo);
    QVERIFY(!frame->QueryCommand(kCmdUndo).enabled);
    QVERIFY(frame->QueryCommand(kCmdRedo).enabled);
    frame->RouteCommand(kCmdRedo);
    QVERIFY(frame->QueryCommand(kCmdUndo).enabled);
    QVERIFY(!frame->QueryCommand(kCmdRedo).enabled);

    // Undo All is a step of its own. Once it has run nothing is left for it to restore, but Undo
    // is available and could take it back, and the drawing counts as modified.
    frame->RouteCommand(kCmdUndoAll);
    QVERIFY(!frame->QueryCommand(kCmdUndoAll).enabled);
    QVERIFY(frame->QueryCommand(kCmdUndo).enabled);
    QCOMPARE(child->windowTitle(), QStringLiteral("every_record.cut *"));
  }

  void closingAModifiedDxfDrawingAsksFirst() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    // The QPointer turns null by itself when the window is deleted, so a check of it tells whether
    // the drawing was really closed, without touching freed memory.
    QPointer<CChildFrame> child = app.OpenDocumentFile(Copy(kSampleDxf, QStringLiteral("a.dxf")));
    QVERIFY(child != nullptr);

    QString question;
    AnswerMessage(&question, QMessageBox::Cancel);
    // Goes through the Close command, while the next step closes the main window. Both ways have
    // to ask, and both have to respect a refusal.
    frame->RouteCommand(kCmdClose);
    QCOMPARE(question, QStringLiteral("Save changes to a.dxf?"));
    QVERIFY(child != nullptr);

    // Yes on a DXF drawing asks for a CUT name; cancelling that keeps the drawing open, and
    // the main window too.
    bool askedForName = false;
    AnswerMessage(nullptr, QMessageBox::Yes);
    // Two windows follow each other in one call: the question, then the file dialog. The answer
    // for the dialog is armed from the event loop that the question runs, after the timer for the
    // question, because two answers armed together would both look at the question first.
    QTimer::singleShot(0, [&] {
      WhenModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
          askedForName = true;
          dialog->reject();
        }
      });
    });
    // close returns false when the window refuses. Cancelling the file dialog has to travel all
    // the way up: not saved, so not closed, so the program does not end.
    QVERIFY(!frame->close());
    QVERIFY(askedForName);
    QVERIFY(child != nullptr);
    QVERIFY(frame->isVisible());

    question.clear();
    AnswerMessage(&question, QMessageBox::No);
    frame->RouteCommand(kCmdClose);
    QCOMPARE(question, QStringLiteral("Save changes to a.dxf?"));
    // The window is deleted from the event loop after the command has returned, so the test has to
    // keep events running until the pointer is null.
    QTRY_VERIFY(child == nullptr);
    // The last drawing gone: the menus without a document, the bare title.
    QTRY_VERIFY(!frame->action(kCmdSave)->isVisible());
    QCOMPARE(frame->windowTitle(), QStringLiteral("Morvik"));
    // Answering No writes nothing: the DXF is still there and no CUT file has appeared next to it.
    QVERIFY(QFileInfo::exists(dir_->filePath(QStringLiteral("a.dxf"))));
    QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("a.CUT"))));
  }

  void theStoredPlacementIsBroughtOntoTheScreen() {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The placement below is 800 wide and reaches down to 510. On a smaller screen it would have
    // to be changed in other ways as well, and the expected rectangle would no longer hold.
    if (screen.width() < 800 || screen.height() < 510) QSKIP("the screen is too small");
    WriteProfile("[Frame]\nLeft=-50\nTop=10\nRight=750\nBottom=510\nShowCmd=1\n");
    {
      CQUORVELApp app(Options());
      app.InitInstance({});
      CMainFrame* frame = app.mainFrame();
      // Left -50 and right 750 make a width of 800, top 10 and bottom 510 a height of 500. The
      // window is moved to the screen's edge rather than cut off, so it starts at 0 and keeps the
      // full 800 by 500.
      QCOMPARE(frame->geometry(), QRect(0, 10, 800, 500));
      // At exit the placement goes back with the same keys.
      frame->setGeometry(20, 30, 700, 450);
      QVERIFY(frame->close());
    }
    // Reads the file afresh from disk, after the first application has been destroyed. Right and
    // bottom are stored as edges, not as sizes: 20 + 700 = 720 and 30 + 450 = 480.
    IniProfile profile((dir_->path() + QStringLiteral("/Korvanta/Morvik.ini")).toStdString());
    QCOMPARE(profile.GetInt("Frame", "Left", 0), 20);
    QCOMPARE(profile.GetInt("Frame", "Top", 0), 30);
    QCOMPARE(profile.GetInt("Frame", "Right", 0), 720);
    QCOMPARE(profile.GetInt("Frame", "Bottom", 0), 480);
    QCOMPARE(profile.GetInt("Frame", "ShowCmd", 0), 1);
    // The preferences went back too, the footer with its default.
    QCOMPARE(profile.GetString("Option", "Add Plot Futter", "x"), std::string("M0,0,"));
    // The main window keeps a usable size.
    CQUORVELApp again(Options());
    again.InitInstance({});
    again.mainFrame()->resize(100, 100);
    // The requested 100 by 100 lies below the minimum of 640 by 400, so the window has to stop
    // there.
    QVERIFY(again.mainFrame()->width() >= 640 && again.mainFrame()->height() >= 400);
  }

  void preferencesSwitchTheUnitAndKeepTheStep() {
    Preferences preferences;
    preferences.unit = 1;
    preferences.stepSize = 2;
    PreferencesForm form(preferences);
    // Takes the place of real message boxes: it keeps the texts the dialog would have shown, and
    // nothing blocks. The dialog can so be tested without an application object around it.
    test::ScriptedPrompts prompts;
    COptGenericDlg dialog(form, prompts);
    QCOMPARE(dialog.unitList()->currentText(), QStringLiteral("inch"));
    QCOMPARE(dialog.stepList()->currentText(), QStringLiteral("1016 points/inch"));
    dialog.unitList()->setCurrentIndex(0);
    // The choice keeps its place in the list when the unit changes, and the entry is only worded
    // differently: 1016 points to the inch are 25.4 / 1016 = 0.025 mm.
    QCOMPARE(dialog.stepList()->currentText(), QStringLiteral("0.025mm"));
    QCOMPARE(dialog.stepList()->count(), 4);
    QCOMPARE(dialog.colourText(), QStringLiteral("  0,120,215"));
    dialog.TakeColour(QColor(5, 60, 255), {});
    // Each colour part is padded with blanks to three characters, which keeps the columns in
    // place: 5 becomes two blanks and a 5, 60 one blank and 60.
    QCOMPARE(dialog.colourText(), QStringLiteral("  5, 60,255"));
  }

  void preferencesCheckThePaceOnOk() {
    Preferences preferences;
    PreferencesForm form(preferences);
    test::ScriptedPrompts prompts;
    COptGenericDlg dialog(form, prompts);
    dialog.show();
    // The focus checks further down need this, since a widget reports the focus only while its
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.travelSpeedEdit()->text(), QStringLiteral("50"));
    QCOMPARE(dialog.liftTimeEdit()->text(), QStringLiteral("0.1"));
    Shoot(&dialog, "preferences.png");
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // Both fields are out of range at the same time, to show that one click reports only the first
    // one. The second message comes after the speed has been corrected and OK pressed again.
    dialog.travelSpeedEdit()->setText(QStringLiteral("2000"));
    dialog.liftTimeEdit()->setText(QStringLiteral("20"));
    ok->click();
    QCOMPARE(prompts.Texts(),
             std::vector<std::string>{"Please enter an integer between 1 and 1000."});
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.travelSpeedEdit()->hasFocus());
    // The rejected text is left in the field and selected, so the operator can type the new value
    // straight over it.
    QCOMPARE(dialog.travelSpeedEdit()->selectedText(), QStringLiteral("2000"));
    dialog.travelSpeedEdit()->setText(QStringLiteral("120"));
    ok->click();
    QCOMPARE(prompts.Texts().back(),
             std::string("Please input a value in the range 0.000 to 10.000."));
    QVERIFY(dialog.liftTimeEdit()->hasFocus());
    dialog.liftTimeEdit()->setText(QStringLiteral("0.35"));
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The form holds the edited values until they are asked for; the preferences passed to its
    // constructor are unchanged up to here.
    form.ApplyTo(preferences);
    QCOMPARE(preferences.travelSpeed, 120);
    // The field shows seconds while the preference holds thousandths, so 0.35 becomes 350 and the
    // limit of 10.000 in the message corresponds to 10000.
    QCOMPARE(preferences.liftTime, 350);
  }

  void preferencesApplyOnOkOnly() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    // The first round changes several fields and then cancels. Afterwards the step and the footer
    // must still have their starting values.
    WhenModal([](QWidget* modal) {
      auto* dialog = qobject_cast<COptGenericDlg*>(modal);
      QVERIFY(dialog != nullptr);
      dialog->stepList()->setCurrentIndex(3);
      dialog->headerEdit()->setText(QStringLiteral("  IN;  "));
      dialog->footerEdit()->clear();
      dialog->reject();
    });
    frame->RouteCommand(kCmdPreferences);
    QCOMPARE(frame->preferences().stepSize, 0);
    QCOMPARE(frame->preferences().footerCommands, std::string("M0,0,"));

    WhenModal([](QWidget* modal) {
      auto* dialog = qobject_cast<COptGenericDlg*>(modal);
      QVERIFY(dialog != nullptr);
      // The unit is changed before the step is chosen, so the step is picked from the list as it
      // is worded for the new unit.
      dialog->unitList()->setCurrentIndex(1);
      dialog->stepList()->setCurrentIndex(3);
      dialog->headerEdit()->setText(QStringLiteral("  IN;  "));
      dialog->footerEdit()->clear();
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame->RouteCommand(kCmdPreferences);
    QCOMPARE(frame->preferences().stepSize, 3);
    QCOMPARE(frame->preferences().unit, 1);
    // The blanks around the header are trimmed on the way in. The emptied footer stays empty and
    // is not replaced by its default, so an operator can do without one.
    QCOMPARE(frame->preferences().headerCommands, std::string("IN;"));
    QCOMPARE(frame->preferences().footerCommands, std::string());
  }

  void aSecondStartActivatesTheFirstAndHandsItsFilesOver() {
    AppOptions options = Options();
    // Options() leaves the single-instance handling off. This test turns it on with a name of its
    // own, and the socket lies in the test's own folder, so a Morvik running on the same machine
    // is not involved.
    options.singleInstance = true;
    options.instanceName = QStringLiteral("morvik-test");
    CQUORVELApp first(options);
    QCOMPARE(first.InitInstance({}), CQUORVELApp::Start::Running);
    CMainFrame* frame = first.mainFrame();
    frame->showMinimized();
    // Minimizing is waited for, because otherwise the later check that the window has come back up
    // could pass without the second start having done anything.
    QTRY_VERIFY(frame->isMinimized());

    {
      CQUORVELApp second(options);
      QCOMPARE(second.InitInstance({kSampleDxf}), CQUORVELApp::Start::AnotherInstance);
      // A start that finds another instance builds no main window. It has handed its files over by
      // the time InitInstance returns and can be destroyed at once; the first instance handles
      // them later, in its event loop.
      QVERIFY(second.mainFrame() == nullptr);
    }
    QTRY_VERIFY(!frame->isMinimized());
    QVERIFY(frame->isVisible());
    // The drawing the second start was given opens in the first.
    QTRY_COMPARE(frame->childFrames().size(), 1);
    QCOMPARE(
        QString::fromStdString(frame->childFrames().constFirst()->document().drawing().PathName()),
        QFileInfo(kSampleDxf).absoluteFilePath());

    // Of what a peer sends only names of existing regular files, in full, are used; a
    // message beyond the limit, or not of a later start, opens nothing.
    const QString socketPath = options.socketFolder + QStringLiteral("/morvik-test");
    // From a thread of its own, as another process would: the whole message, however long,
    // while this thread's event loop runs the receiving end.
    auto send = [&](const QByteArray& message) {
      std::atomic<bool> done{false};
      std::thread peer([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        // Cuts a long path to the size of the field less one. The structure was zeroed when it was
        // declared, so the last byte stays zero and the path is always terminated.
        std::memcpy(address.sun_path, path.constData(),
                    std::min<std::size_t>(path.size(), sizeof address.sun_path - 1));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
          for (qsizetype sent = 0; sent < message.size();) {
            // One call may take only a part of the message, so the loop goes on from the first
            // byte not yet sent. MSG_NOSIGNAL turns a connection closed by the receiver into an
            // error return; without it the signal would end the whole test program.
            const ssize_t n = ::send(fd, message.constData() + sent,
                                     static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
          }
        }
        ::close(fd);
        done = true;
      });
      // Keeps this thread's events running until the peer has finished. Joining straight away
      // would stop the receiving end, and a peer waiting for room in the socket would never get
      // it.
      QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
      peer.join();
    };
    const QByteArray cut = QFile::encodeName(kSampleCut);
    const QByteArray folder = QFile::encodeName(dir_->path());
    send(QByteArray("activate\0", 9) + "every_record.cut\0" + folder + '\0' + folder +
         "/gone.dxf\0" + "/dev/null\0" + cut + '\0' + cut + '\0');
    QTRY_COMPARE(frame->childFrames().size(), 2);
    // The length is given so that the zero byte after the word goes into the array; without it the
    // text would end before that byte. The file exists and could be opened, so the first word
    // alone, which is not "activate", makes this message fail.
    send(QByteArray("open\0", 5) + QFile::encodeName(Copy(kSampleDxf, QStringLiteral("b.dxf"))) +
         '\0');
    QByteArray overlong = QByteArray("activate\0", 9) +
                          QFile::encodeName(Copy(kSampleDxf, QStringLiteral("c.dxf"))) + '\0';
    // The message begins like a valid one and names a file that exists. The filling alone is as
    // long as the limit, so the whole is longer by the part in front, and only its length speaks
    // against it.
    overlong += QByteArray(SingleInstance::kMaxMessageBytes, '/');
    send(overlong);
    // That nothing opens cannot be waited for as a condition, so the test gives both messages a
    // fixed time to arrive and be handled before it counts the windows.
    QTest::qWait(300);
    QCOMPARE(frame->childFrames().size(), 2);
    // The same reading of a message without a socket, for the good case: a well-formed message
    // with one existing file gives back just that file.
    QCOMPARE(SingleInstance::FilesOfMessage(QByteArray("activate\0", 9) + cut + '\0'),
             QStringList{kSampleCut});

    // A socket left behind by an instance that is gone does not keep the next one out.
    AppOptions other = options;
    other.instanceName = QStringLiteral("morvik-stale");
    // An empty ordinary file plays the leftover. The name is taken, but there is nobody to connect
    // to, and the new instance has to claim the name all the same.
    std::ofstream((options.socketFolder + QStringLiteral("/morvik-stale")).toStdString()) << "";
    CQUORVELApp fresh(other);
    QCOMPARE(fresh.InitInstance({}), CQUORVELApp::Start::Running);
  }

  // In the shared temporary folder anyone may make the socket folder's name first: a folder
  // that is not this user's alone is passed over for a fresh one.
  void theSocketFolderIsNeverOneOthersCouldUse() {
    // The environment belongs to the whole process, so the old values are kept for the tests that
    // follow.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString temporary = dir_->path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(temporary));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    // Without a runtime folder the choice falls back to the temporary folder, which is the case
    // under test.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString base = temporary + QStringLiteral("/morvik-%1").arg(getuid());
    QVERIFY(QDir().mkpath(base));
    // Set with chmod because the mode of a folder made by mkpath depends on the umask. With 0777
    // anyone could put files into it, so the folder has to be passed over although this user owns
    // it.
    QVERIFY(chmod(QFile::encodeName(base).constData(), 0777) == 0);
    const QString chosen = SingleInstance::DefaultFolder();
    // Later starts settle on the same folder.
    const QString again = SingleInstance::DefaultFolder();
    qputenv("TMPDIR", tmp);
    // qgetenv gives a null array for a variable that was not set, which is different from an empty
    // one, and only then is it removed again. This comes before the comparisons, because a failing
    // QCOMPARE leaves the test at once.
    if (runtime.isNull()) {
      qunsetenv("XDG_RUNTIME_DIR");
    } else {
      qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // The plain name is the one opened to everybody above, so the first numbered name after it is
    // taken. The second call finds that folder usable and does not move on to another number.
    QCOMPARE(chosen, base + QStringLiteral("-1"));
    QCOMPARE(again, chosen);
    // Masks out the owner's bits and expects nothing to remain: neither the group nor others may
    // read, write or enter the chosen folder.
    QCOMPARE(
        QFileInfo(chosen).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
        QFileDevice::Permissions());
    // The guard works in it.
    SingleInstance guard(QStringLiteral("morvik-folder-test"), chosen);
    QCOMPARE(guard.ClaimInstance(), SingleInstance::Claim::First);
  }

  // A profile that cannot be written back is said once, without holding up the start.
  void aProfileThatCannotBeSavedIsToldAtTheStart() {
    std::string large = "[Option]\nSetting Unit=1\n";
    while (large.size() <= IniProfile::kMaxFileBytes) large += "; a comment to fill the file\n";
    WriteProfile(large.c_str());
    CQUORVELApp app(Options());
    QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
    // The box is found as a child of the main window by its object name. InitInstance has returned
    // while it is still unanswered, which shows that the start does not wait for it.
    const QList<QMessageBox*> boxes =
        app.mainFrame()->findChildren<QMessageBox*>(QStringLiteral("UnsavedProfileMessage"));
    QCOMPARE(boxes.size(), 1);
    QTRY_VERIFY(boxes.constFirst()->isVisible());
    QVERIFY(boxes.constFirst()->text().contains(QStringLiteral("is larger than 256 KiB")));
    QCOMPARE(app.mainFrame()->preferences().unit, 1);
    boxes.constFirst()->button(QMessageBox::Ok)->click();

    // A profile that can be saved says nothing.
    WriteProfile("[Option]\nSetting Unit=1\n");
    CQUORVELApp fine(Options());
    QCOMPARE(fine.InitInstance({}), CQUORVELApp::Start::Running);
    QVERIFY(fine.mainFrame()
                ->findChildren<QMessageBox*>(QStringLiteral("UnsavedProfileMessage"))
                .isEmpty());
  }

  void escapeAbortsALargeLoadAndTheWindowKeepsAnswering() {
    // A drawing big enough that the load pumps events many times before it ends.
    const QString big = dir_->filePath(QStringLiteral("big.dxf"));
    WriteLineGrid(big, 200000);
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();

    // The variables below are filled by the ticker while OpenDocumentFile blocks. Flags about
    // something that must happen at least once start false and are joined with or; commandsLocked
    // must hold at every tick, so it starts true and is joined with and, and one lapse leaves it
    // false for good.
    int ticksWhileLoading = 0;
    bool progressShown = false, commandsLocked = true, closeRefused = false;
    bool nestedRefused = false;
    QString progressMessage;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, this, [&] {
      // Ticks before and after the load say nothing about it and are not counted. The ticker gets
      // its turn only when the load lets events through, so the count also shows that it does so.
      if (!frame->AnyDocumentLoading()) return;
      ++ticksWhileLoading;
      progressShown = progressShown || !frame->progress().isHidden();
      progressMessage = frame->statusMessage();
      commandsLocked = commandsLocked && !frame->QueryCommand(kCmdOpen).enabled &&
                       !frame->action(kCmdOpen)->isEnabled();
      // The first tick asks for another file in two ways. The direct call is refused with null,
      // and the queued one is kept until this load has ended, which the last two checks of the
      // test confirm.
      if (ticksWhileLoading == 1) {
        // Another file meanwhile: not read inside this load, but once it is over.
        nestedRefused = app.OpenDocumentFile(kSampleCut) == nullptr;
        app.OpenFilesWhenIdle({kSampleCut});
      }
      // A few ticks later, so that the load has shown its progress and its locked commands at
      // several rounds before it is stopped. The close comes before Escape, while the load still
      // runs.
      if (ticksWhileLoading == 3) {
        // Closing waits for the load; Escape, wherever the focus is, stops it.
        closeRefused = !frame->close();
        QTest::keyClick(frame, Qt::Key_Escape);
      }
    });
    ticker.start();
    QString message;
    // Armed before the load starts, because the message about the aborted load appears inside
    // OpenDocumentFile, which returns only after it is answered.
    AnswerMessage(&message, QMessageBox::Ok);
    CChildFrame* child = app.OpenDocumentFile(big);
    ticker.stop();

    QVERIFY(child == nullptr);
    QCOMPARE(message, QStringLiteral("File loading aborted."));
    // Guards the other checks: with fewer ticks neither the close nor the Escape would have been
    // tried, and the load would not have been the one stopped here.
    QVERIFY(ticksWhileLoading >= 3);
    QVERIFY(progressShown);
    QVERIFY(progressMessage.startsWith(QStringLiteral("Loading file")));
    QVERIFY(commandsLocked);
    QVERIFY(closeRefused);
    QVERIFY(frame->isVisible());
    // An aborted load leaves no trace: no window, no entry in the recent files, the idle message
    // in the status bar, and commands and dropping available again.
    QVERIFY(frame->childFrames().isEmpty());
    QVERIFY(frame->recentFiles().Entries().empty());
    QCOMPARE(frame->statusMessage(), QStringLiteral("For Help, press [F1]"));
    frame->UpdateCommands();
    QVERIFY(frame->action(kCmdOpen)->isEnabled());
    QVERIFY(frame->acceptDrops());
    QVERIFY(nestedRefused);
    // The queued CUT drawing is opened from the event loop, so it arrives only now that the test
    // lets events run.
    QTRY_COMPARE(frame->childFrames().size(), 1);
    QCOMPARE(frame->activeChild()->windowTitle(), QStringLiteral("every_record.cut"));
  }

  // While a drawing is read, the title and the panes stay with the drawing the operator sees;
  // the new one takes them when its window comes up, fitted, for its sort. A maximised drawing
  // is named once.
  void theTitleAndThePanesWhileALoadRuns() {
    const QString big = dir_->filePath(QStringLiteral("big.dxf"));
    WriteLineGrid(big, 60000);
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    CChildFrame* first = app.OpenDocumentFile(kSampleDxf);
    QVERIFY(first != nullptr);
    const QString firstZoom = frame->zoomText();
    QVERIFY(firstZoom.endsWith(QLatin1Char('%')));
    QVERIFY(!firstZoom.startsWith(QStringLiteral("26458")));  // the zoom before any fit
    // Maximised, so that the main window's title has the brackets around the drawing's name, and
    // the second drawing has a state to take over.
    first->showMaximized();
    QTRY_COMPARE(frame->windowTitle(), QStringLiteral("Morvik - [shop-sign.dxf *]"));
    // The coordinates pane is filled only by a mouse movement over the view. Without one it would
    // be blank, and a pane that stays blank during the load would prove nothing.
    QTest::mouseMove(first->view(), QPoint(30, 40));
    const QString firstCoordinates = frame->coordinatesText();
    QVERIFY(!firstCoordinates.isEmpty());

    // At every round of events the read lets through, however short the read is.
    QSet<QString> titles, zooms, coordinates;
    QTimer ticker;
    // An interval of 0 fires whenever events are processed, so even a read that lets events
    // through only a few times is sampled.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&] {
      if (!AnyDrawingBeingRead(*frame)) return;
      titles << frame->windowTitle();
      zooms << frame->zoomText();
      coordinates << frame->coordinatesText();
    });
    ticker.start();
    // What the window shows at the sort's first chance to repaint, once it has come up.
    QString titleWhileSorting, zoomWhileSorting;
    bool maximisedWhileSorting = false;
    ShownWhileLoading shown([&](CChildFrame* child) {
      // Queued, because the Show event comes before the sort has started. The inner function then
      // runs the first time the sort processes events, which is the moment the operator would
      // first see the window.
      QMetaObject::invokeMethod(
          this,
          [&, child] {
            // If the load were already over, the texts would stay empty and the comparisons below
            // would fail, instead of passing with values from after the sort.
            if (!child->document().loading()) return;
            titleWhileSorting = frame->windowTitle();
            zoomWhileSorting = frame->zoomText();
            maximisedWhileSorting = child->isMaximized();
          },
          Qt::QueuedConnection);
    });
    CChildFrame* second = app.OpenDocumentFile(big);
    ticker.stop();
    QVERIFY(second != nullptr);
    // Without this an unsampled read would fail the comparison below in a less telling way: the
    // ticker has to have run at least once while the drawing was being read.
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles, QSet<QString>{QStringLiteral("Morvik - [shop-sign.dxf *]")});
    QCOMPARE(zooms, QSet<QString>{firstZoom});
    QCOMPARE(coordinates, QSet<QString>{firstCoordinates});
    QCOMPARE(titleWhileSorting, QStringLiteral("Morvik - [big.dxf *]"));
    QVERIFY(zoomWhileSorting.endsWith(QLatin1Char('%')));
    // The two drawings differ in size, so their fitted zooms differ too. An equal text would mean
    // that the pane still belongs to the first drawing.
    QVERIFY(zoomWhileSorting != firstZoom);
    QVERIFY(maximisedWhileSorting);
    // The zoom shown during the sort is the final one: the window is fitted before it appears and
    // does not jump when the load ends.
    QCOMPARE(frame->zoomText(), zoomWhileSorting);

    // The new drawing opens maximised like the one before, fitted, and named once.
    QVERIFY(second->isMaximized());
    QTRY_COMPARE(frame->windowTitle(), QStringLiteral("Morvik - [big.dxf *]"));
    QVERIFY(frame->zoomText().endsWith(QLatin1Char('%')));
    QVERIFY(!frame->zoomText().startsWith(QStringLiteral("26458")));
    QVERIFY(frame->zoomText() != firstZoom);
    // Out of the maximised state the brackets go, and the title is that of an ordinary window.
    second->showNormal();
    QTRY_COMPARE(frame->windowTitle(), QStringLiteral("Morvik - big.dxf *"));
    // Changing the active window has to bring both the title and the zoom pane back to the first
    // drawing, whose own zoom was not touched by the second load.
    frame->mdiArea()->setActiveSubWindow(first);
    QTRY_COMPARE(frame->windowTitle(), QStringLiteral("Morvik - shop-sign.dxf *"));
    QCOMPARE(frame->zoomText(), first->lastZoom());
  }

  // An imported drawing is whole before its sort, which takes seconds on a large one: its
  // window comes up then and shows it, in number order, while the load still turns the
  // operator away (Escape included: the sort runs to its end, as it always did). The cutting
  // order and the commands are there when the sort ends.
  void anImportShowsWhileItsSortRunsWithTheInputHeld() {
    const QString grid = dir_->filePath(QStringLiteral("grid.dxf"));
    WriteLineGrid(grid, 60000);
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();

    // The members start with the values that would fail the checks. If the queued function never
    // ran or returned early, the test could not pass on leftovers.
    struct WhileSorting {
      bool ran = false;
      bool reading = true;
      std::size_t groups = 1;
      QImage picture;
      bool anyCommand = true;
      bool closed = true;
      bool touched = true;
    } seen;
    // Looks through the objects for any that is selected or deleted, the two marks that a click or
    // the Delete key would leave. It is used twice: while the input is held and once more when it
    // is free.
    const auto touched = [](const DrawingDocument& drawing) {
      for (std::size_t n = 0; n < drawing.Objects().Count(); ++n) {
        const CutObject& object = drawing.Objects().At(n);
        if (object.selected != 0 || object.deleted != 0) return true;
      }
      return false;
    };
    CChildFrame* shown = nullptr;
    ShownWhileLoading watch([&](CChildFrame* child) {
      // Only the first window counts, so a window shown again during the load does not run the
      // checks twice.
      if (shown != nullptr) return;
      shown = child;
      // At the sort's first chance to repaint.
      QMetaObject::invokeMethod(
          this,
          [&, child] {
            const DrawingDocument& drawing = child->document().drawing();
            if (!child->document().loading()) return;
            seen.ran = true;
            seen.reading = drawing.IsReading();
            // No groups yet: the cutting order is the result of the sort, so what the window shows
            // at this point is drawn without one.
            seen.groups = drawing.Settings().cutOrder.groups.size();
            QWidget* viewport = qobject_cast<QAbstractScrollArea*>(child->view())->viewport();
            // A format without transparency, so that the pixels can be compared directly with
            // opaque white below.
            seen.picture = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            Shoot(frame, "import-while-sorting.png");
            // The input an operator might try during the sort: a click into the middle, Undo All
            // by its key, and Delete. They are sent straight to the view, and the drawing is
            // examined for their effect at the end.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
            QTest::keyClick(child->view(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(child->view(), Qt::Key_Delete);
            seen.anyCommand = false;
            for (int id : {kCmdSave, kCmdSaveAs, kCmdClose, kCmdSelectGroup, kCmdUndo}) {
              // The command's own answer and the state of its menu action are asked separately,
              // since either alone could let the command through.
              seen.anyCommand = seen.anyCommand || frame->QueryCommand(id).enabled ||
                                frame->action(id)->isEnabled();
            }
            seen.closed = child->close();
            seen.touched = touched(drawing);
            // Sent last, because the other checks need the load still running. The load must come
            // to its normal end in spite of it, which the non-null window and the finished order
            // below confirm.
            QTest::keyClick(child->view(), Qt::Key_Escape);
          },
          Qt::QueuedConnection);
    });
    CChildFrame* child = app.OpenDocumentFile(grid);

    QVERIFY(child != nullptr);
    QCOMPARE(child, shown);
    QVERIFY(seen.ran);
    QVERIFY(!seen.reading);
    QCOMPARE(seen.groups, std::size_t{0});
    // Counts the pixels that are not the white of the background; one is enough to show that the
    // drawing was painted before its sort had finished.
    int drawn = 0;
    for (int y = 0; y < seen.picture.height(); ++y) {
      for (int x = 0; x < seen.picture.width(); ++x) {
        drawn += seen.picture.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
      }
    }
    QVERIFY(drawn > 0);
    QVERIFY(!seen.anyCommand);
    QVERIFY(!seen.closed);
    QVERIFY(!seen.touched);

    const DrawingDocument& drawing = child->document().drawing();
    // The sort went through despite the key presses: the order has groups now and no line of the
    // file is missing.
    QVERIFY(!drawing.Settings().cutOrder.groups.empty());
    QCOMPARE(drawing.Objects().Count(), std::size_t{60000});
    QCOMPARE(frame->activeChild(), child);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Morvik - grid.dxf *"));
    frame->UpdateCommands();
    QVERIFY(frame->action(kCmdSave)->isEnabled());
    QVERIFY(frame->action(kCmdSelectGroup)->isEnabled());
    // The input is the operator's again.
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(child->view())->viewport();
    // The same click at the same place as during the sort, this time with an effect. It also shows
    // that the earlier click would have hit something, so its lack of effect was not due to an
    // empty spot.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
    QVERIFY(touched(drawing));
  }

  void missingAndUnsupportedFilesAreReportedAndForgotten() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    const QString gone = dir_->filePath(QStringLiteral("gone.dxf"));
    // Puts the missing file at the top of the recent list by hand, which is the entry
    // kCmdRecentFile opens.
    frame->AddRecentFile(gone);
    QString message;
    AnswerMessage(&message, QMessageBox::Ok);
    frame->RouteCommand(kCmdRecentFile);
    QCOMPARE(message, QStringLiteral("The file cannot be found."));
    // A file that is not there loses its place in the list. It was the only entry, so the command
    // for it is off as well.
    QVERIFY(frame->recentFiles().Entries().empty());
    QVERIFY(!frame->QueryCommand(kCmdRecentFile).enabled);

    // Named on the command line and not there: the start fails after saying why.
    {
      CQUORVELApp start(Options());
      AnswerMessage(&message, QMessageBox::Ok);
      // The start fails only if none of the named files opens. With a second name that exists, as
      // in the next case, the missing one is reported and the program runs with the other.
      QCOMPARE(start.InitInstance({gone}), CQUORVELApp::Start::Failed);
      QCOMPARE(message, QStringLiteral("The file cannot be found."));
      CQUORVELApp partly(Options());
      AnswerMessage(&message, QMessageBox::Ok);
      QCOMPARE(partly.InitInstance({gone, kSampleCut}), CQUORVELApp::Start::Running);
      QCOMPARE(partly.mainFrame()->childFrames().size(), 1);
    }

    // The contents are a good DXF drawing; only the ending is wrong. The refusal therefore rests
    // on the file's name, not on a failed read.
    const QString text = Copy(kSampleDxf, QStringLiteral("notes.txt"));
    AnswerMessage(&message, QMessageBox::Ok);
    QVERIFY(app.OpenDocumentFile(text) == nullptr);
    QCOMPARE(message, QStringLiteral("This file format is not supported."));
    QVERIFY(frame->childFrames().isEmpty());
  }

  void objectsTheSortLeftOutAreReportedOnceAfterTheLoad() {
    CQUORVELApp app(Options());
    QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
    CMainFrame* frame = app.mainFrame();
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool drawingShown = false;
    // Written out rather than done with AnswerMessage, because the icon and the state of the
    // windows have to be looked at while the box is still up.
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      message = box->text();
      icon = box->icon();
      // The drawing has to be visible behind the box, so that the operator sees what the message
      // is about.
      drawingShown = frame->childFrames().size() == 1 && frame->childFrames()[0]->isVisible();
      box->button(QMessageBox::Ok)->click();
    });
    // 13 lines, one 60 km out and one of 0.05 mm.
    CChildFrame* child = app.OpenDocumentFile(QStringLiteral(MORVIK_TEST_DATA "/left_out.dxf"));
    QVERIFY(child != nullptr);
    QCOMPARE(message, QStringLiteral("2 objects could not be cut: 1 because its coordinates exceed "
                                     "the plotter's range, 1 because it is shorter than one "
                                     "plotter step."));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(drawingShown);

    // Nothing more after the load: not on a new sort, not on a second report, and nothing
    // for a drawing whose objects are all in the order.
    int boxes = 0;
    // Unlike WhenModal this timer keeps running. It counts the boxes that should not come and also
    // closes them, so that a wrong one makes the test fail instead of hang.
    QTimer closer;
    closer.setInterval(2);
    connect(&closer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++boxes;
        box->button(QMessageBox::Ok)->click();
      }
    });
    closer.start();
    frame->RouteCommand(kCmdSortAll);
    QCOMPARE(child->document().drawing().Settings().sortSettings.sortMode, 3);
    // The new sort leaves out the same two objects, so there would be something to report; the
    // silence is not for want of a reason.
    QCOMPARE(child->document().drawing().LeftOut().Total(), 2);
    // Asks for the report directly. The load has already given it, so this second request must
    // stay without a box.
    child->document().ReportLoad();
    QVERIFY(app.OpenDocumentFile(kSampleDxf) != nullptr);
    // Time for the closer's timer to notice a box that is opened from the event loop rather than
    // inside one of the calls above.
    QTest::qWait(20);
    QCOMPARE(boxes, 0);
  }

  void whatAnImportLeftOutIsToldInTheStatusBarWithoutADialog() {
    CQUORVELApp app(Options());
    QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
    CMainFrame* frame = app.mainFrame();
    // The same watch as in the test before: a box that appears against expectation is counted and
    // closed, and the count must be 0 at the end.
    int boxes = 0;
    QTimer closer;
    closer.setInterval(2);
    connect(&closer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++boxes;
        box->button(QMessageBox::Ok)->click();
      }
    });
    closer.start();
    QVERIFY(app.OpenDocumentFile(QStringLiteral(MORVIK_TEST_DATA "/svg/switch_and_text.svg")) !=
            nullptr);
    // Read right after the load: the note takes the place of the idle message that the load's
    // progress bar would leave behind.
    QCOMPARE(frame->statusMessage(), QStringLiteral("Text skipped: 4"));
    QVERIFY(app.OpenDocumentFile(QStringLiteral(MORVIK_TEST_DATA "/svg/layers.svg")) != nullptr);
    QCOMPARE(frame->statusMessage(), QStringLiteral("Clip paths ignored: 1"));
    // A drawing that lost nothing leaves the status bar as the load left it.
    QVERIFY(app.OpenDocumentFile(kSampleDxf) != nullptr);
    QCOMPARE(frame->statusMessage(), CProgressBar::IdleMessage());
    QCOMPARE(boxes, 0);
  }

  void droppedFilesOpenAsDrawings() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    QMimeData data;
    // Local files of two kinds in one drop; each of them has to end up in a window of its own.
    data.setUrls({QUrl::fromLocalFile(kSampleCut), QUrl::fromLocalFile(kSampleDxf)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    // The main window has to accept the drag as it enters. In real use Qt would not deliver the
    // drop otherwise; here the drop is sent by hand, so the acceptance is checked for itself.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    // The windows are waited for, since the files need not be open yet when the drop event has
    // been handled.
    QTRY_COMPARE(frame->childFrames().size(), 2);
  }

  void theDxfLoadDialogOpensEveryChosenFileAndKeepsTheFolder() {
    const QString a = Copy(kSampleDxf, QStringLiteral("one.dxf"));
    // Endings in upper and lower case are mixed, as both have to be accepted, while the file
    // system keeps them apart.
    Copy(kSampleDxf, QStringLiteral("two.DXF"));
    Copy(kSampleDxf, QStringLiteral("three.dxf"));
    Copy(QStringLiteral(MORVIK_TEST_DATA "/svg/layers.svg"), QStringLiteral("four.svg"));
    Copy(QStringLiteral(MORVIK_TEST_DATA "/hpgl/shapes.plt"), QStringLiteral("five.PLT"));
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    bool openingDuringDialog = false;
    QStringList filters;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog != nullptr);
      // The application counts as opening files from the moment the dialog is up, not only once a
      // drawing loads. After the command the state must be gone again.
      openingDuringDialog = app.openingFile();
      filters = dialog->nameFilters();
      // The folder is set first, because the names typed below have no path and are looked up in
      // the dialog's current folder.
      dialog->setDirectory(dir_->path());
      // Several names in one field are written in quotes with blanks between them, the way
      // QFileDialog itself shows a multiple selection.
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(
              QStringLiteral("\"one.dxf\" \"two.DXF\" \"three.dxf\" \"four.svg\" \"five.PLT\""));
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    frame->RouteCommand(kCmdDxfLoad);
    QVERIFY(openingDuringDialog);
    QVERIFY(!app.openingFile());
    // Every drawing kind the document imports is offered, together and each on its own.
    QCOMPARE(filters,
             (QStringList{QStringLiteral("Drawings (*.DXF *.SVG *.PLT *.HPGL)"),
                          QStringLiteral("DXF File (*.DXF)"), QStringLiteral("SVG File (*.SVG)"),
                          QStringLiteral("HPGL File (*.PLT *.HPGL)")}));
    QCOMPARE(frame->childFrames().size(), 5);
    // The folder of the chosen files is remembered for the next dialog, without the file name.
    QCOMPARE(QString::fromStdString(frame->preferences().dxfFolder), QFileInfo(a).absolutePath());
  }

  // A name typed with its completion list open and taken with Enter: the dialog and the list
  // are gone before the drawing loads. The first dialog starts in the documents folder (or
  // home), not in the program's folder that the preference holds by default.
  void theDialogGoesBeforeTheLoadAndStartsInTheUsersFolder() {
    const QString big = dir_->filePath(QStringLiteral("large.dxf"));
    {
      std::ofstream out(big.toStdString());
      out << "0\nSECTION\n2\nENTITIES\n";
      for (int i = 0; i < 60000; ++i) {
        out << "0\nLINE\n8\n0\n10\n"
            << i % 1000 << "\n20\n"
            << i / 1000 << "\n11\n"
            << i % 1000 + 1 << "\n21\n"
            << i / 1000 + 1 << "\n";
      }
      out << "0\nENDSEC\n0\nEOF\n";
    }
    // A second name with the same beginning, so that the completion list has more than one entry
    // to offer.
    Copy(kSampleDxf, QStringLiteral("large-copy.dxf"));
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    // The starting point of the test: with a fresh profile both preferences hold the same folder,
    // and that must not be where the first dialog opens.
    QCOMPARE(QString::fromStdString(frame->preferences().dxfFolder),
             QString::fromStdString(frame->preferences().programFolder));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the home folder is expected, so the test works on machines that
    // have only a bare home.
    const QString userFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QString startFolder;
    bool popupShown = false;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog != nullptr);
      startFolder = dialog->directory().absolutePath();
      dialog->setDirectory(dir_->path());
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(edit != nullptr && edit->completer() != nullptr);
      edit->setFocus();
      edit->setText(QStringLiteral("large.dxf"));
      QCompleter* completer = edit->completer();
      // Setting the text from the program does not start the completion as typing does, so the
      // prefix is set and the list opened by hand.
      completer->setCompletionPrefix(QStringLiteral("large"));
      completer->complete();
      popupShown = completer->popup()->isVisible();
      QTest::keyClick(edit, Qt::Key_Return);
      // With the list open, Enter may go to the list and close only that. The dialog is then
      // accepted here, so that the load follows either way.
      if (dialog->isVisible()) QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    QStringList shownWhileLoading;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, this, [&] {
      if (!frame->AnyDocumentLoading()) return;
      // Goes through the visible top-level windows during the load and notes the class of any but
      // the main window. A completion list or dialog left on the screen would so be named in the
      // failure.
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != frame && window->isVisible())
          shownWhileLoading << window->metaObject()->className();
      }
    });
    ticker.start();
    frame->RouteCommand(kCmdDxfLoad);
    ticker.stop();
    // Canonical paths, because one of the two may lead through a symbolic link and still mean the
    // same folder.
    QCOMPARE(QFileInfo(startFolder).canonicalFilePath(), QFileInfo(userFolder).canonicalFilePath());
    QVERIFY(popupShown);
    QCOMPARE(frame->childFrames().size(), 1);
    QCOMPARE(shownWhileLoading, QStringList());
    // The next one starts where the drawing came from.
    QCOMPARE(CQUORVELApp::DialogStartFolder(frame->preferences().dxfFolder,
                                            frame->preferences().programFolder),
             QFileInfo(big).absolutePath());
  }

  // Windows of a multi-file open, and the same windows cascaded, lie inside the work area,
  // each a step further down and right, at a size that shows a drawing.
  void newAndCascadedWindowsStayInsideTheWorkArea() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    // A known size, so that the area for the drawing windows, and with it the expected shares,
    // does not depend on the screen.
    frame->resize(900, 650);
    QStringList files;
    for (const char* name : {"a.dxf", "b.dxf", "c.dxf", "d.dxf"}) {
      files << Copy(kSampleDxf, QString::fromLatin1(name));
    }
    app.OpenFiles(files);
    QCOMPARE(frame->childFrames().size(), 4);
    // The viewport is the area in which the drawing windows are placed, and its coordinates are
    // the ones their geometry is given in, so the two can be compared directly.
    const QRect room = frame->mdiArea()->viewport()->rect();
    // The share is the least part of the area's width and height a window has to take: three
    // quarters for newly opened windows, two thirds for cascaded ones. One pixel is allowed for
    // rounding. No two windows may have the same top left corner, or one would hide the other's
    // title.
    auto check = [&](double share) {
      QList<QPoint> corners;
      for (CChildFrame* child : frame->childFrames()) {
        const QRect placed = child->geometry();
        QVERIFY2(room.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                       .arg(placed.x())
                                                       .arg(placed.y())
                                                       .arg(placed.width())
                                                       .arg(placed.height())
                                                       .arg(room.width())
                                                       .arg(room.height())));
        QVERIFY(placed.width() >= room.width() * share - 1);
        QVERIFY(placed.height() >= room.height() * share - 1);
        QVERIFY(!corners.contains(placed.topLeft()));
        corners << placed.topLeft();
      }
    };
    check(0.75);
    CChildFrame* active = frame->activeChild();
    // The last file opened has the active window, and cascading must not change that.
    QCOMPARE(active, frame->childFrames().constLast());
    frame->RouteCommand(kCmdWindowCascade);
    check(2.0 / 3.0);
    QCOMPARE(frame->activeChild(), active);
    // The active window ends in front, furthest down and right.
    for (CChildFrame* child : frame->childFrames()) {
      QVERIFY(child->geometry().top() <= active->geometry().top());
    }
  }

  void webLinksReportABrowserThatCannotStart() {
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    QList<QUrl> opened;
    // Takes the place of the desktop's browser. The addresses are collected instead of opened, and
    // the return value tells the frame whether the launch worked.
    frame->SetBrowserLauncher([&](const QUrl& url) {
      opened << url;
      return true;
    });
    frame->RouteCommand(kCmdWebSite);
    frame->RouteCommand(kCmdOnlineShop);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].scheme() == QStringLiteral("https"));

    // A launcher that reports failure. The operator has to be told, as nothing else on the screen
    // would show that the command had no effect.
    frame->SetBrowserLauncher([](const QUrl&) { return false; });
    QString message;
    AnswerMessage(&message, QMessageBox::Ok);
    frame->RouteCommand(kCmdWebSite);
    QCOMPARE(message, QStringLiteral("Failed to launch the browser."));
  }

  void helpOpensTheInstalledPagesInTheBrowser() {
    // A setting of the class, not of one window, so it is made before the application is built and
    // taken back at the end for the tests that follow.
    CMainFrame::SetHelpFolder(QStringLiteral(MORVIK_TRANSLATIONS_DIR "/../help"));
    CQUORVELApp app(Options());
    app.InitInstance({});
    CMainFrame* frame = app.mainFrame();
    QList<QUrl> opened;
    frame->SetBrowserLauncher([&](const QUrl& url) {
      opened << url;
      return true;
    });
    frame->RouteCommand(kCmdHelpTopics);
    frame->RouteCommand(kCmdHelp);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].isLocalFile());
    QCOMPARE(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("main_index.htm"));
    // The page must exist on disk: a wrong folder or name would still give a well-formed address.
    QVERIFY(QFileInfo::exists(opened[0].toLocalFile()));

    // F1 in a dialog shows the topic of the control that has the focus.
    PreferencesForm form(frame->preferences());
    // The main window is the dialog's parent here, and the page asked for in the dialog arrives at
    // the same launcher as the menu's help.
    COptGenericDlg dialog(form, frame->prompts(), frame);
    dialog.show();
    dialog.unitList()->setFocus();
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(opened.size(), 3);
    QCOMPARE(QFileInfo(opened[2].toLocalFile()).fileName(), QStringLiteral("controls.htm"));
    // The fragment leads to the place in the page that belongs to the focused list, so another
    // control would open the help elsewhere.
    QCOMPARE(opened[2].fragment(), QStringLiteral("id1412"));
    CMainFrame::SetHelpFolder({});
  }

  void theProgramRunsOnceAndPicturesItsWindow() {
    // The real executable, twice: the second start hands over to the first and ends.
    const QString runtime = dir_->path() + QStringLiteral("/run");
    // The programs started here get the test's own folders for the runtime and configuration
    // files. They find one another there, but neither a running Morvik of the user nor its
    // settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(MORVIK_PROGRAM), {});
    QVERIFY(first.waitForStarted());
    // The socket is named after the executable. Its appearance tells that the first program is
    // ready to be found; a second one started earlier could take itself for the first.
    const QString socket =
        runtime + QLatin1Char('/') + QFileInfo(QStringLiteral(MORVIK_PROGRAM)).completeBaseName();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(MORVIK_PROGRAM), {kSampleDxf});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // Handing over counts as success for the second program, and the first must still be running
    // afterwards.
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(10000));

    // --screenshot: the main window with the drawing, as a PNG of the fixed size.
    const QString picture = dir_->filePath(QStringLiteral("window.png"));
    QProcess shot;
    shot.setProcessEnvironment(environment);
    shot.start(QStringLiteral(MORVIK_PROGRAM),
               {QStringLiteral("--screenshot"), picture, kSampleDxf});
    QVERIFY(shot.waitForFinished(20000));
    QCOMPARE(shot.exitCode(), 0);
    const QImage image(picture);
    // The size is fixed and does not depend on the drawing or on a stored window placement, so
    // pictures can be compared with each other.
    QCOMPARE(image.size(), QSize(1024, 700));
    // Something was drawn: the drawing's red letters are in the picture.
    bool red = false;
    // Every other row is enough for shapes the size of letters, and the loops end at the first
    // match. Red means a strong red part with little green and blue, which leaves room for
    // softened edges.
    for (int y = 0; y < image.height() && !red; y += 2) {
      for (int x = 0; x < image.width() && !red; ++x) {
        const QColor c = image.pixelColor(x, y);
        red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    }
    QVERIFY(red);

    // A picture of a drawing that is not there is refused rather than taken of an empty window.
    const QString none = dir_->filePath(QStringLiteral("none.png"));
    QProcess missing;
    missing.setProcessEnvironment(environment);
    missing.start(QStringLiteral(MORVIK_PROGRAM), {QStringLiteral("--screenshot"), none,
                                                   dir_->filePath(QStringLiteral("gone.dxf"))});
    QVERIFY(missing.waitForFinished(20000));
    // The exit code, the absent picture and the message on standard error go together: a script
    // can notice the failure and a person can read why.
    QCOMPARE(missing.exitCode(), 1);
    QVERIFY(!QFileInfo::exists(none));
    QVERIFY(missing.readAllStandardError().contains("The file cannot be found."));
  }

  void theLanguageFileIsChosenByLocale() {
    QCOMPARE(CQUORVELApp::TranslationFileName(QLocale(QLocale::Japanese, QLocale::Japan)),
             QStringLiteral("QUORVEL_JPN.qm"));
    QCOMPARE(CQUORVELApp::TranslationFileName(QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("QUORVEL_.qm"));
    // No file: the built-in English texts.
    {
      // Each case has its own block, so that one application and its translation are gone before
      // the next one is built.
      CQUORVELApp app(Options());
      app.InitInstance({});
      QVERIFY(app.translationFile().isEmpty());
      QCOMPARE(app.mainFrame()->action(kCmdOpen)->text(), QStringLiteral("&Open...\tCtrl+O"));
    }
    // Japanese: the Japanese file, for the menus and the status bar alike.
    {
      AppOptions options = Options();
      options.locale = QLocale(QLocale::Japanese, QLocale::Japan);
      options.translationFolders = {QStringLiteral(MORVIK_TRANSLATIONS_DIR)};
      CQUORVELApp app(options);
      app.InitInstance({});
      QVERIFY(app.translationFile().endsWith(QStringLiteral("/QUORVEL_JPN.qm")));
      QCOMPARE(app.mainFrame()->action(kCmdOpen)->text(), QString::fromUtf8("開く(&O)...\tCtrl+O"));
      QVERIFY(app.mainFrame()->statusMessage().contains(QStringLiteral("[F1]")));
      QVERIFY(app.mainFrame()->statusMessage() != QStringLiteral("For Help, press [F1]"));
    }
    // Any other language takes QUORVEL_.qm when there is one, and only that name.
    const QString folder = dir_->path() + QStringLiteral("/translations");
    QVERIFY(QDir().mkpath(folder));
    // The Japanese file under the general name serves as the language file. Only the choice of the
    // file is checked here, so its contents do not matter.
    QVERIFY(QFile::copy(QStringLiteral(MORVIK_TRANSLATIONS_DIR "/QUORVEL_JPN.qm"),
                        folder + QStringLiteral("/QUORVEL_.qm")));
    {
      CQUORVELApp app(Options());
      app.InitInstance({});
      QVERIFY(app.translationFile().endsWith(QStringLiteral("/QUORVEL_.qm")));
    }
    {
      AppOptions options = Options();
      options.locale = QLocale(QLocale::Japanese, QLocale::Japan);
      CQUORVELApp app(options);
      app.InitInstance({});
      // The folder now has the general file but not the Japanese one. A Japanese start does not
      // fall back to the general name and stays with the built-in texts.
      QVERIFY(app.translationFile().isEmpty());
    }
  }

  // With a Japanese locale the dialogs speak Japanese, not only the menus: every label,
  // button, group, tab and title of Sort Settings, Output with its two pages, Edit Media Size
  // and Preferences, the choices the core gives them, and the prompts with the core's texts.
  void everyDialogSpeaksJapanese() {
    AppOptions options = Options();
    options.locale = QLocale(QLocale::Japanese, QLocale::Japan);
    options.translationFolders = {QStringLiteral(MORVIK_TRANSLATIONS_DIR)};
    CQUORVELApp app(options);
    app.InitInstance({});
    QVERIFY(!app.translationFile().isEmpty());
    CMainFrame* frame = app.mainFrame();
    QCOMPARE(frame->sortModeText(), QString::fromUtf8("なし"));  // the toolbar's mode field
    // One character from U+3000 upwards is enough, where the Japanese syllables and characters
    // lie. Latin letters, digits and ordinary signs are below that, so an English text does not
    // pass.
    auto japanese = [](const QString& text) {
      for (const QChar c : text) {
        if (c.unicode() >= 0x3000) return true;
      }
      return false;
    };
    // What carries no words: numbers, units, axis names.
    static const QRegularExpression plain(QStringLiteral("^[0-9.,:%x -]*(mm|X:|Y:|OK)?$"));
    // Returns the texts of a dialog that look untranslated, each with the kind of widget or the
    // list it was found in. An empty result is the pass, and a failed comparison shows the
    // offending words at once.
    auto untranslated = [&](QWidget* dialog, const QStringList& dataLists) {
      QStringList english;
      auto check = [&](const QString& where, QString text) {
        // The mark for the access key goes first, or a plain "&OK" would not match the pattern for
        // texts without words.
        text.remove(QLatin1Char('&'));
        if (text.trimmed().isEmpty() || plain.match(text.trimmed()).hasMatch() || japanese(text)) {
          return;
        }
        english << where + QStringLiteral(": ") + text;
      };
      check(QStringLiteral("title"), dialog->windowTitle());
      // findChildren goes through the whole tree below the dialog, so the widgets of tab pages
      // that are not in front are checked as well.
      for (auto* w : dialog->findChildren<QLabel*>()) {
        check(QStringLiteral("label"), w->text());
      }
      for (auto* w : dialog->findChildren<QAbstractButton*>()) {
        check(QStringLiteral("button"), w->text());
      }
      for (auto* w : dialog->findChildren<QGroupBox*>()) check(QStringLiteral("group"), w->title());
      for (auto* w : dialog->findChildren<QTabBar*>()) {
        for (int i = 0; i < w->count(); ++i) check(QStringLiteral("tab"), w->tabText(i));
      }
      for (auto* w : dialog->findChildren<QComboBox*>()) {
        // Lists named by the caller hold names that come from the system or the user and are not
        // translated, so their entries are skipped.
        if (dataLists.contains(w->objectName())) continue;  // names of queues and media
        for (int i = 0; i < w->count(); ++i) check(w->objectName(), w->itemText(i));
      }
      return english;
    };

    // The check itself: English words are found, numbers and units pass.
    QDialog probe;
    new QLabel(QStringLiteral("Groups"), &probe);
    new QLabel(QStringLiteral("0.25 mm"), &probe);
    QCOMPARE(untranslated(&probe, {}), QStringList{QStringLiteral("label: Groups")});

    CSortSetupDlg sort(SortSettings{}, 1, frame);
    QCOMPARE(untranslated(&sort, {}), QStringList());
    FileQueuePort files;
    COutputDlg output(OutputSettings{}, frame->preferences().userMediaSizes, 1, 0, 1, files,
                      frame->prompts(), frame);
    // The dialog is never shown; its widgets have their texts once it is built, which is enough
    // for the check.
    QCOMPARE(untranslated(&output, {QStringLiteral("destination")}), QStringList());
    auto* media = output.findChild<QComboBox*>(QStringLiteral("mediaSize"));
    QVERIFY(media != nullptr);
    // The third entry is put together from a translated pattern and a number, so it is compared in
    // full and not only looked over for Japanese characters.
    QCOMPARE(media->itemText(2), QString::fromUtf8("ユーザー指定サイズ 2"));
    CUserPaperDlg paper(frame->preferences().userMediaSizes, 1, 0, frame->prompts(), frame);
    QCOMPARE(untranslated(&paper, {QStringLiteral("mediaName")}), QStringList());
    PreferencesForm form(frame->preferences());
    COptGenericDlg preferences(form, frame->prompts(), frame);
    QCOMPARE(untranslated(&preferences, {}), QStringList());
    preferences.show();
    Shoot(&preferences, "preferences_ja.png");

    // The prompts: the core's message with its numbers, the pause prompt, Qt's own buttons.
    QString text;
    QStringList buttons;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box != nullptr);
      text = box->text();
      // Most of these texts come from Qt's standard buttons and not from Morvik, so they show
      // whether those are translated too.
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      box->button(QMessageBox::Yes)->click();
    });
    // The core hands its message over in English with the numbers already in it. The translation
    // has to recognise the pattern and carry 0.00 and 100.00 over.
    frame->prompts().ShowMessage("Please input a value in the range 0.00 to 100.00.",
                                 MessageIcon::Question, MessageButtons::YesNo);
    QCOMPARE(text, QString::fromUtf8("0.00 から 100.00 の範囲の値を入力してください。"));
    for (const QString& b : buttons) QVERIFY2(japanese(b), qPrintable(b));
    buttons.clear();
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box != nullptr);
      text = box->text();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      // Any answer will do, since only the texts are of interest; the click is needed to let
      // AskPause return.
      box->buttons().constFirst()->click();
    });
    frame->prompts().AskPause(PausePromptText(2, 3, 1, 0));
    QVERIFY(text.startsWith(QString::fromUtf8("繰り返しコピー 1 のページ 2 を出力しています。")));
    QCOMPARE(buttons.size(), 3);
    for (const QString& b : buttons) QVERIFY2(japanese(b), qPrintable(b));
    // Names put into a pattern come back unchanged, wherever the translation puts them.
    QCOMPARE(CoreText("Could not save Vinyl, matt."),
             QString::fromUtf8("Vinyl, matt を保存できませんでした。"));
    QCOMPARE(CoreText("Loading file a b.dxf (Press ESC key to cancel)"),
             QString::fromUtf8("ファイル a b.dxf を読み込んでいます (ESC キーで中止)"));
    // A text the translation does not know stays as it is.
    QCOMPARE(CoreText("Nothing like this is said."), QStringLiteral("Nothing like this is said."));
  }

  void thePausePromptOffersItsThreeAnswersAndEscapeStops() {
    QtPrompts prompts;
    QStringList buttons;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box != nullptr);
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      // Escape must count as Stop, the answer that sends nothing more, and not as one of the two
      // that go on.
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(prompts.AskPause("Next page?"), PauseAnswer::Stop);
    // The order of the buttons in a box follows the platform's style, so they are sorted before
    // the comparison. The mark for the access key sorts before the letters, which is why
    // "Cont&inuous" comes last in the list.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&Continue"), QStringLiteral("&Stop"),
                                   QStringLiteral("Cont&inuous")}));
    for (auto [text, answer] : {std::pair{"Cont&inuous", PauseAnswer::Continuous},
                                std::pair{"&Continue", PauseAnswer::Continue}}) {
      // The text is converted and captured by value, because the answer runs later, from the
      // timer. The button is picked by its full text, as the order of the buttons is not fixed.
      WhenModal([text = QString::fromUtf8(text)](QWidget* modal) {
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(modal)->buttons()) {
          if (button->text() == text) button->click();
        }
      });
      QCOMPARE(prompts.AskPause("Next page?"), answer);
    }
  }

  void theProgressBarSitsRightOfItsMessage() {
    // Left of the bar: the message and four blanks; then the share of the rest.
    QCOMPARE(CProgressBar::BarRect(QRect(0, 0, 500, 20), 100, 5, 50), QRect(120, 2, 190, 16));
    // A message wider than the pane leaves a bar without width, never a negative one.
    const QRect squeezed = CProgressBar::BarRect(QRect(0, 0, 200, 20), 400, 5, 50);
    QCOMPARE(squeezed.width(), 0);
    // The start is still worked out as before, 400 + 20 = 420, even though it lies beyond the
    // pane's width of 200; only the width is held at 0.
    QCOMPARE(squeezed.left(), 420);

    CQUORVELApp app(Options());
    app.InitInstance({});
    CProgressBar& bar = app.mainFrame()->progress();
    bar.Begin("Sorting", 50, 4);
    QCOMPARE(app.mainFrame()->statusMessage(), QStringLiteral("Sorting"));
    QVERIFY(!bar.isHidden());
    bar.Step();
    bar.Step();
    // Two of the four steps given to Begin. The comparison is with half the bar's own maximum, so
    // it holds whatever scale the bar counts in.
    QCOMPARE(bar.value(), bar.maximum() / 2);
    bar.SetPosition(99);  // past the end: the bar stays full
    QCOMPARE(bar.value(), bar.maximum());
    bar.End();
    QVERIFY(bar.isHidden());
    QCOMPARE(app.mainFrame()->statusMessage(), QStringLiteral("For Help, press [F1]"));
  }

  void anImageButtonInImageModeShowsItsSelectedPicture() {
    QPixmap normal(8, 8), selected(8, 8);
    normal.fill(Qt::red);
    selected.fill(Qt::blue);
    CImageButton button;
    button.resize(8, 8);
    button.SetImages(normal, selected);
    QCOMPARE(button.grab().toImage().pixelColor(4, 4), QColor(Qt::red));
    // Image mode alone brings up the second picture; the button is neither pressed nor checked
    // here.
    button.SetImageMode(true);
    QCOMPARE(button.grab().toImage().pixelColor(4, 4), QColor(Qt::blue));
    // Only the normal picture is given this time. The button is still in image mode and falls back
    // to it, so the blue one from before must not linger.
    button.SetImages(normal);
    QCOMPARE(button.grab().toImage().pixelColor(4, 4), QColor(Qt::red));
  }
};

// Supplies main with a QApplication and runs the slots of the class. The generated file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(AppShellTest)
#include "app_shell_test.moc"
