// The preview frame through the real widgets: opened by the Output dialog's Preview and
// Confirm, the main window hidden and given back, Escape, Output from the preview, the
// pictures of a tiled layout, a matrix with frames and a paused simulation, and an edited
// order saved and cut by the command line.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "../../support/dxf_text.h"
#include "../../support/recording_queue.h"
#include "image_compare.h"
#include "output/command_reader.h"
#include "output/layout.h"
#include "output/preview_layout.h"
#include "views/qpainter_canvas.h"
#include "output/output_dlg.h"
#include "preview/frame_preview.h"
#include "preview/preview_bar.h"
#include "preview/view_preview.h"
#include "test_view_host.h"

using namespace morvik;
using namespace morvik::gui;

namespace {

const std::string kSample = std::string(MORVIK_SOURCE_DIR) + "/samples/shop-sign.dxf";

class BorrowedQueue final : public PrintQueuePort {
 public:
  explicit BorrowedQueue(PrintQueuePort& queue) : queue_(queue) {}
  std::vector<std::string> ListQueues() override { return queue_.ListQueues(); }
  std::optional<QueueInfo> Information(const std::string& name) override {
    return queue_.Information(name);
  }
  std::unique_ptr<PrintHandle> Open(const std::string& name) override { return queue_.Open(name); }

 private:
  PrintQueuePort& queue_;
};

// The watches of WhenTheDialogOpens still waiting; a test's end stops them, so that one
// waiting for a dialog that never came does not answer the next test's.
QList<QPointer<QTimer>>& Watches() {
  static QList<QPointer<QTimer>> watches;
  return watches;
}

// Presses a button of the Output dialog once the view has opened it (it is modal, and may be
// opened later from the event loop); counts the openings and lets `look` see it first.
void WhenTheDialogOpens(const char* button, int* openings = nullptr,
                        std::function<void(COutputDlg&)> look = {}) {
  auto* poll = new QTimer;
  Watches().append(poll);
  poll->setInterval(5);
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, button, openings, tries, look] {
    auto* dialog = qobject_cast<COutputDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (++*tries > 2000) {
        qWarning("no Output dialog");
        poll->deleteLater();
        poll->stop();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    if (openings != nullptr) ++*openings;
    if (look) look(*dialog);
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    if (b == nullptr || !b->isEnabled()) {
      qWarning("button %s not there or disabled", button);
      dialog->reject();
      return;
    }
    b->click();
  });
  poll->start();
}

// A drawing view with a stand-in main window, a recording queue and the previews it opens.
struct PreviewFixture {
  test::ViewFixture f;
  QWidget mainWindow;
  test::RecordingQueue queue;
  QPointer<CFramePreview> frame;

  // A frame the test left open goes before the document it shows.
  ~PreviewFixture() { delete frame.data(); }

  bool Open(const std::string& path) {
    if (!f.Open(path)) return false;
    mainWindow.setGeometry(40, 50, 640, 480);
    mainWindow.show();
    f.host.queueFactory = [this] { return std::make_unique<BorrowedQueue>(queue); };
    f.host.previewOpener = [this](CQUORVELView& view, int mode) {
      QPointer<CQUORVELView> origin(&view);
      frame = new CFramePreview(
          &mainWindow, view.document(), f.host, mode,
          [origin] {
            if (origin != nullptr) origin->OutputFromPreview();
          },
          [origin] {
            if (origin != nullptr) origin->OnCommand(kCmdOutputToPlotter);
          });
    };
    return true;
  }
  // The preview as the Output dialog's Preview or Confirm opens it.
  bool OpenFromDialog(const char* button) {
    WhenTheDialogOpens(button);
    f.view->OnCommand(kCmdOutputToPlotter);
    return frame != nullptr && frame->isVisible();
  }
  // Opens the preview straight on the document's current layout.
  void OpenDirectly(int mode) {
    OutputSettings settings = f.document.Settings().outputSettings;
    RecomputeLayout(settings);
    f.document.SetOutputSettings(settings);
    f.document.SetPreviewState(mode);
    f.host.OpenPreview(*f.view, mode);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
  }
  CViewPreview& view() { return *frame->view(); }
  void Key(int key) { QTest::keyClick(frame->view(), static_cast<Qt::Key>(key)); }
};

QImage Picture(CViewPreview& view) {
  QApplication::processEvents();
  return view.viewport()->grab().toImage();
}

std::string Read(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Four lines apart from each other: four groups.
std::string FourLines() {
  test::DxfText dxf;
  dxf.Section("ENTITIES");
  dxf.Line(0, 0, 40, 0).Line(0, 20, 40, 20).Line(0, 40, 40, 40).Line(0, 60, 40, 60);
  dxf.EndSection().Eof();
  return dxf.Text();
}

std::vector<BladeStroke> Cuts(const std::string& commands) {
  const BladePath path = ReadBladePath(commands);
  std::vector<BladeStroke> cuts;
  for (const BladeStroke& stroke : path.strokes) {
    if (stroke.cut) cuts.push_back(stroke);
  }
  return cuts;
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    for (const QPointer<QTimer>& watch : Watches()) delete watch.data();
    Watches().clear();
  }

  void previewAndConfirmOpenFromTheOutputDialogAndGiveTheMainWindowBack() {
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    QVERIFY(p.OpenFromDialog("preview"));
    QCOMPARE(p.frame->windowTitle(), QStringLiteral("Preview - shop-sign.dxf"));
    QCOMPARE(p.f.document.PreviewState(), 1);
    QVERIFY(!p.mainWindow.isVisible());
    QVERIFY(!p.mainWindow.isEnabled());
    QCOMPARE(p.frame->geometry().size(), QSize(640, 480));
    // Preview: no simulation controls, and the frames' outlines were built from the pages.
    QVERIFY(!p.frame->bar()->Button(kCmdStepAuto)->isVisible());
    QVERIFY(!p.frame->bar()->IntervalField()->isEnabled());
    QVERIFY(p.view().frameList().Count() > 0);
    QVERIFY(p.frame->action(kCmdDisplayArrows) == nullptr);

    // Return: the main window comes back where the preview was, and the dialog opens again.
    p.frame->move(70, 90);
    const QRect place = p.frame->geometry();
    int reopened = 0;
    WhenTheDialogOpens("cancel", &reopened);
    p.frame->action(kCmdPreviewReturn)->trigger();
    QTRY_VERIFY(p.frame == nullptr);
    QTRY_COMPARE(reopened, 1);
    QVERIFY(p.mainWindow.isVisible());
    QVERIFY(p.mainWindow.isEnabled());
    QCOMPARE(p.mainWindow.geometry(), place);
    QCOMPARE(p.f.document.PreviewState(), 0);  // Cancel in the reopened dialog

    // Confirm: the cut simulation, with its counter and interval.
    QVERIFY(p.OpenFromDialog("confirm"));
    QCOMPARE(p.frame->windowTitle(), QStringLiteral("Cut Simulation - shop-sign.dxf"));
    QCOMPARE(p.f.document.PreviewState(), 2);
    QVERIFY(p.frame->bar()->Button(kCmdStepAuto)->isEnabled());
    // Object mode (the drawing view's): the first group's objects.
    QCOMPARE(p.f.document.SelectionMode(), 0);
    const auto items = p.f.document.Settings().cutOrder.groups[0].items.size();
    QCOMPARE(p.frame->bar()->Counter()->text(), QStringLiteral("Object: 1/%1").arg(items));
    QCOMPARE(p.frame->bar()->IntervalField()->text(), QStringLiteral("1.0"));
    QVERIFY(p.frame->lengthsText().startsWith(QStringLiteral("Cut: ")));
    // Stopped: Escape closes the window, and the dialog opens again.
    reopened = 0;
    WhenTheDialogOpens("cancel", &reopened);
    p.Key(Qt::Key_Escape);
    QTRY_VERIFY(p.frame == nullptr);
    QTRY_COMPARE(reopened, 1);
  }

  void escapeStopsARunThenClosesAndReopensTheOutputDialog() {
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    QVERIFY(p.OpenFromDialog("confirm"));
    p.frame->bar()->IntervalField()->setText(QStringLiteral("10.0"));
    p.frame->bar()->Button(kCmdStepAuto)->click();
    QCOMPARE(p.view().simulation().SimState(), 2);
    QVERIFY(p.view().timerRunning());
    // A refused interval: the message, and the run goes on as it was.
    p.Key(Qt::Key_Escape);
    QCOMPARE(p.view().simulation().SimState(), 0);
    QVERIFY(!p.view().timerRunning());
    QVERIFY(p.frame->isVisible());
    p.frame->bar()->IntervalField()->setText(QStringLiteral("abc"));
    p.frame->bar()->Button(kCmdStepFast)->click();
    QCOMPARE(p.f.host.promptsValue.messages.back().text,
             std::string("Please input a value in the range 0.1 to 10.0."));
    QCOMPARE(p.view().simulation().SimState(), 0);
    QCOMPARE(p.f.document.SimulationInterval(), 100);

    int reopened = 0;
    WhenTheDialogOpens("cancel", &reopened);
    p.Key(Qt::Key_Escape);
    QTRY_VERIFY(p.frame == nullptr);
    QTRY_COMPARE(reopened, 1);
    QVERIFY(p.mainWindow.isVisible());
  }

  void outputFromThePreviewSpoolsTheSameBytesAndDoesNotReopen() {
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    // What the Output dialog's Output sends.
    WhenTheDialogOpens("output");
    p.f.view->OnCommand(kCmdOutputToPlotter);
    QCOMPARE(p.queue.Delivered().size(), std::size_t{1});
    const std::string direct = p.queue.Delivered()[0]->Bytes();

    QVERIFY(p.OpenFromDialog("confirm"));
    QVERIFY(p.frame->bar()->Button(kCmdPreviewOutput)->isEnabled());
    int reopened = 0;
    WhenTheDialogOpens("cancel", &reopened);
    p.frame->bar()->Button(kCmdPreviewOutput)->click();
    QTRY_VERIFY(p.frame == nullptr);
    // A reopening is posted as the frame closes: one round of the posted events would run it.
    QCoreApplication::processEvents();
    QCOMPARE(reopened, 0);
    QCOMPARE(p.queue.Delivered().size(), std::size_t{2});
    QVERIFY(p.queue.Delivered()[1]->Bytes() == direct);
    QCOMPARE(p.f.document.PreviewState(), 0);
    QVERIFY(p.mainWindow.isVisible());
    QCOMPARE(p.f.host.statusMessage, QStringLiteral("1 documents sent to Cutter"));
  }

  // The group the simulation stands at is the job's start the reopened Output dialog offers,
  // and Output from the simulation asks whether to start there.
  void theSimulationsGroupIsOfferedAsTheJobsStart() {
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    QVERIFY(p.f.document.Settings().cutOrder.GroupCount() > 3);
    auto standAtGroupThree = [&] {
      QVERIFY(p.OpenFromDialog("confirm"));
      p.Key(Qt::Key_Home);
      p.Key(Qt::Key_Right);
      p.Key(Qt::Key_Right);
      QCOMPARE(p.view().simulation().CurrentGroup(), 2);
    };

    // Return: the Cutting page's group field holds it, once.
    standAtGroupThree();
    int reopened = 0;
    QString offered;
    WhenTheDialogOpens("cancel", &reopened, [&](COutputDlg& dialog) {
      offered = dialog.findChild<QLineEdit*>(QStringLiteral("resumeGroup"))->text();
    });
    p.frame->bar()->Button(kCmdPreviewReturn)->click();
    QTRY_COMPARE(reopened, 1);
    QTRY_VERIFY(p.frame == nullptr);
    QCOMPARE(offered, QStringLiteral("3"));
    WhenTheDialogOpens("cancel", nullptr, [&](COutputDlg& dialog) {
      offered = dialog.findChild<QLineEdit*>(QStringLiteral("resumeGroup"))->text();
    });
    p.f.view->OnCommand(kCmdOutputToPlotter);
    QCOMPARE(offered, QString());

    // Output: Cancel stays in the simulation, No cuts the whole job, Yes the job from group 3.
    p.f.host.promptsValue.answers = {MessageAnswer::Cancel};
    standAtGroupThree();
    p.frame->bar()->Button(kCmdPreviewOutput)->click();
    QVERIFY(p.frame != nullptr && p.frame->isVisible());
    QVERIFY(p.queue.Delivered().empty());
    QVERIFY(p.f.host.promptsValue.messages.back().text.find("group 3") != std::string::npos);
    WhenTheDialogOpens("cancel");
    p.frame->close();
    QTRY_VERIFY(p.frame == nullptr);
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
      standAtGroupThree();
      p.f.host.promptsValue.answers = {answer};
      p.frame->bar()->Button(kCmdPreviewOutput)->click();
      QTRY_VERIFY(p.frame == nullptr);
    }
    QCOMPARE(p.queue.Delivered().size(), std::size_t{2});
    ResumePoint fromThree;
    fromThree.group = 3;
    p.f.document.Output(p.queue, "Morvik", nullptr);
    p.f.document.Output(p.queue, "Morvik", nullptr, fromThree);
    QCOMPARE(p.queue.Delivered().size(), std::size_t{4});
    QVERIFY(p.queue.Delivered()[0]->Bytes() == p.queue.Delivered()[2]->Bytes());
    QVERIFY(p.queue.Delivered()[1]->Bytes() == p.queue.Delivered()[3]->Bytes());
    QVERIFY(p.queue.Delivered()[0]->Bytes() != p.queue.Delivered()[1]->Bytes());
  }

  void pictures_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("reference");
    QTest::newRow("tiled") << 0 << "preview_tiled";
    QTest::newRow("matrix with frames") << 1 << "preview_matrix_frames";
    QTest::newRow("simulation paused half way") << 2 << "simulation_paused_arrows";
    QTest::newRow("matrix with weeding") << 3 << "preview_matrix_weeding";
  }

  void pictures() {
    QFETCH(int, layout);
    QFETCH(QString, reference);
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    OutputSettings s = p.f.document.Settings().outputSettings;
    s.dataExtents = {};
    if (layout == 0) {
      s.media = MediaSize{"Narrow", 120.0, 90.0};
      s.tilingOn = true;
      s.overlap = 10.0;
      s.lastPage = -1;
    } else if (layout == 1) {
      s.scalePercent = 30;
      s.matrixOn = true;
      s.horizontalRows = 2;
      s.verticalLines = 3;
      s.cutFrameOn = true;
      s.cutFrameDistance = 3.0;
    } else if (layout == 3) {
      s.scalePercent = 30;
      s.matrixOn = true;
      s.horizontalRows = 2;
      s.verticalLines = 2;
      s.weedBorderOn = true;
      s.weedBorderDistance = 3.0;
      s.weedLinesOn = true;
      s.weedLineSpacing = 8.0;
      s.weedClearance = 1.5;
    }
    p.f.document.SetOutputSettings(s);
    p.OpenDirectly(layout == 2 ? CViewPreview::kSimulation : CViewPreview::kPreview);
    QList<QRect> text;
    if (layout == 2) {
      p.f.document.SetShowArrows(true);
      CutSimulation& sim = p.view().simulation();
      p.frame->bar()->Button(kCmdStepFast)->click();
      const auto half = static_cast<int>(p.f.document.Settings().cutOrder.GroupCount() / 2);
      for (int i = 1; i < half; ++i) sim.Timer();
      p.frame->bar()->Button(kCmdStepHalt)->click();
      QCOMPARE(sim.CurrentGroup(), half - 1);
    } else {
      text = p.view().PageNumberAreas();
    }
    const auto result = test::CompareWithReference(Picture(p.view()), reference, text);
    QVERIFY2(result.matches, qPrintable(result.message));
    p.frame->close();
  }

  // The weeding is cut after the order: the simulation runs into its groups, counts them and
  // shows their lengths; the job's own commands hold as many cuts.
  void theSimulationRunsOnIntoTheWeeding() {
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    OutputSettings s = p.f.document.Settings().outputSettings;
    s.weedBorderOn = true;
    s.weedLinesOn = true;
    s.weedLineSpacing = 20.0;
    p.f.document.SetOutputSettings(s);
    p.f.document.SetSelectionMode(1);
    p.OpenDirectly(CViewPreview::kSimulation);
    CutSimulation& sim = p.view().simulation();
    const auto orderGroups = static_cast<int>(p.f.document.Settings().cutOrder.GroupCount());
    const int weedGroups = static_cast<int>(sim.Weeding().order.GroupCount());
    QVERIFY(weedGroups > 1);
    QCOMPARE(sim.GroupCount(), orderGroups + weedGroups);
    QCOMPARE(QString::fromStdString(sim.CounterText()),
             QStringLiteral("Group: 1/%1").arg(orderGroups + weedGroups));
    const OrderLengths withWeeding = sim.Lengths();
    const OrderLengths order =
        MeasureOrder(p.f.document.Settings().cutOrder, p.f.document.Objects());
    QVERIFY(withWeeding.cut > order.cut + 10.0);
    // End: the border, last, highlighted; a repaint draws it dotted.
    p.Key(Qt::Key_End);
    QCOMPARE(sim.CurrentGroup(), orderGroups + weedGroups - 1);
    QCOMPARE(sim.Weeding().objects.At(sim.Weeding().objects.Count() - 1).selected, 1);
    QVERIFY(!p.frame->bar()->Button(kCmdReverse)->isEnabled());
    const QImage picture = Picture(p.view());
    if (qEnvironmentVariableIsSet("MORVIK_SCREENSHOTS")) {
      picture.save(qEnvironmentVariable("MORVIK_SCREENSHOTS") + QStringLiteral("/weeding_simulation.png"));
    }
    p.frame->close();
  }

  // Zoomed in, each copy draws only the objects that show in the window: every pixel that
  // drawing every object of every copy in cutting order puts into the window is there, at
  // several scroll positions and whatever the turn.
  void zoomedInCopiesDrawEveryObjectThatShows_data() {
    QTest::addColumn<int>("rotation");
    for (const int rotation : {0, 90, 180, 270}) {
      QTest::newRow(qPrintable(QString::number(rotation))) << rotation;
    }
  }

  void zoomedInCopiesDrawEveryObjectThatShows() {
    QFETCH(int, rotation);
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    OutputSettings s = p.f.document.Settings().outputSettings;
    s.dataExtents = {};
    s.rotation = rotation;
    s.scalePercent = 60;
    s.matrixOn = true;
    s.horizontalRows = 2;
    s.verticalLines = 3;
    p.f.document.SetOutputSettings(s);
    p.OpenDirectly(CViewPreview::kPreview);
    CViewPreview& view = p.view();
    view.ZoomIn(std::nullopt, 4.0);
    const OutputSettings& laidOut = p.f.document.Settings().outputSettings;
    const CutObjectList& objects = p.f.document.Objects();
    const QSize window = view.viewport()->size();
    int checked = 0;
    int missed = 0;
    for (const double share : {0.0, 0.3, 0.55, 1.0}) {
      view.ScrollToDevicePosition(
          IntPoint{static_cast<int>(view.horizontalScrollBar()->maximum() * share),
                   static_cast<int>(view.verticalScrollBar()->maximum() * share)});
      const QImage shown = Picture(view).convertToFormat(QImage::Format_RGB32);
      const IntPoint scroll = view.GetDeviceScrollPosition();
      QImage all(window, QImage::Format_ARGB32);
      all.fill(Qt::transparent);
      {
        QPainter painter(&all);
        QPainterCanvas canvas(painter);
        DrawContext copy(objects.Mapping());
        copy.zoom = view.zoom() * laidOut.scalePercent / 100.0;
        copy.rotation = laidOut.rotation;
        copy.SetClipRect(DeviceRect{scroll.x, scroll.y, scroll.x + window.width(),
                                    scroll.y + window.height()});
        for (const LayoutRect& rect : laidOut.copyRects) {
          copy.origin = CopyOrigin(laidOut, rect, view.zoom());
          for (const CutGroup& group : p.f.document.Settings().cutOrder.groups) {
            for (const CutItem& item : group.items) {
              objects.At(static_cast<std::size_t>(item.objectIndex)).Draw(canvas, copy,
                                                                         item.Flags());
            }
          }
        }
      }
      for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
          const QRgb drawn = all.pixel(x, y);
          if (qAlpha(drawn) == 0) continue;
          ++checked;
          // Within a pixel: a curve's steps may round apart by one where the window clips it.
          bool near = false;
          for (int dy = -1; dy <= 1 && !near; ++dy) {
            for (int dx = -1; dx <= 1 && !near; ++dx) {
              const QPoint q(x + dx, y + dy);
              near = shown.rect().contains(q) &&
                     (shown.pixel(q) & 0xFFFFFFu) == (drawn & 0xFFFFFFu);
            }
          }
          if (!near) ++missed;
        }
      }
    }
    QCOMPARE(missed, 0);
    QVERIFY(checked > 500);
    p.frame->close();
  }

  // Ticks draw only what they add; what they leave on the window is the picture a full
  // repaint draws at that point.
  void ticksDrawWhatAFullRepaintDraws() {
    PreviewFixture p;
    QVERIFY(p.Open(kSample));
    p.OpenDirectly(CViewPreview::kSimulation);
    CViewPreview& view = p.view();
    p.frame->bar()->Button(kCmdStepAuto)->click();
    Picture(view);
    int ticks = 0;
    while (view.simulation().SimState() != 0 && ticks < 40) {
      view.Tick();
      ++ticks;
      const QImage incremental = Picture(view);
      view.InvalidateContent();
      const QImage full = Picture(view);
      if (incremental != full) {
        incremental.save(QStringLiteral("tick_incremental.png"));
        full.save(QStringLiteral("tick_full.png"));
      }
      QVERIFY2(incremental == full, qPrintable(QStringLiteral("tick %1").arg(ticks)));
    }
    // By groups as well, with the blade-up moves off.
    p.frame->action(kCmdShowTravel)->trigger();
    p.frame->bar()->Button(kCmdStepFast)->click();
    Picture(view);
    for (int tick = 0; tick < 10 && view.simulation().SimState() != 0; ++tick) {
      view.Tick();
      const QImage incremental = Picture(view);
      view.InvalidateContent();
      QVERIFY(incremental == Picture(view));
    }
  }

  // An order edited in the simulation is saved, reopens as edited, and the command line
  // cuts it in that order.
  void anEditedOrderIsSavedAndCutInItsNewOrder() {
    const QTemporaryDir folder;
    const QString dxf = folder.filePath(QStringLiteral("lines.dxf"));
    std::ofstream(dxf.toStdString()) << FourLines();
    PreviewFixture p;
    QVERIFY(p.Open(dxf.toStdString()));
    QCOMPARE(p.f.document.Settings().cutOrder.GroupCount(), std::size_t{4});
    const QString before = folder.filePath(QStringLiteral("before.cut"));
    QVERIFY(p.f.document.Save(before.toStdString()));

    p.OpenDirectly(CViewPreview::kSimulation);
    CViewPreview& view = p.view();
    view.OnCommand(kCmdSimGroup);
    // The first group current, then to the end and reversed.
    view.OnCommand(kCmdStepAuto);
    view.OnCommand(kCmdStepHalt);
    QCOMPARE(view.simulation().CurrentGroup(), 0);
    QVERIFY(view.OnCommand(kCmdToLast));
    QCOMPARE(view.simulation().CurrentGroup(), 3);
    QVERIFY(view.OnCommand(kCmdReverse));
    QVERIFY(p.f.document.IsModified());
    const CutOrder edited = p.f.document.Settings().cutOrder;
    const QString after = folder.filePath(QStringLiteral("after.cut"));
    QVERIFY(p.f.document.Save(after.toStdString()));
    p.frame->close();

    test::ViewFixture reopened;
    QVERIFY(reopened.Open(after.toStdString()));
    const CutOrder& back = reopened.document.Settings().cutOrder;
    QCOMPARE(back.GroupCount(), edited.GroupCount());
    for (std::size_t g = 0; g < back.GroupCount(); ++g)
      QVERIFY(back.groups[g].items == edited.groups[g].items);

    auto cut = [&](const QString& file) {
      const QString out = file + QStringLiteral(".cmd");
      QProcess cli;
      cli.start(QStringLiteral(MORVIK_CLI),
                {QStringLiteral("cut"), file, QStringLiteral("-o"), out});
      cli.waitForFinished(60000);
      if (cli.exitCode() != 0) qWarning("%s", cli.readAllStandardError().constData());
      return Cuts(Read(out));
    };
    const std::vector<BladeStroke> original = cut(before);
    const std::vector<BladeStroke> changed = cut(after);
    QCOMPARE(original.size(), std::size_t{4});
    QCOMPARE(changed.size(), std::size_t{4});
    // The first cut now comes last, from its other end.
    for (std::size_t i = 0; i < 3; ++i) QVERIFY(changed[i].points == original[i + 1].points);
    std::vector<Point> turned = original[0].points;
    std::reverse(turned.begin(), turned.end());
    QVERIFY(changed[3].points == turned);
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
