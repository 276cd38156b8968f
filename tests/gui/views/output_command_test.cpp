// The drawing view's "&Output to Plotter...": the Output dialog on the document's settings,
// what each of its results takes back, and the job it runs, on a recording queue and end to
// end through a private cupsd whose plotter is a loopback listener.
#include <cups/cups.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "../../support/dxf_text.h"
#include "../../support/recording_queue.h"
#include "cups_private_server.h"
#include "loopback_listener.h"
#include "output/object_area.h"
#include "output/output_dlg.h"
#include "output/output_progress_dlg.h"
#include "platform/system_queues.h"
#include "test_view_host.h"

namespace morvik::gui {

namespace {

namespace fs = std::filesystem;

// Hands the view a queue port for one command while the test keeps what it recorded.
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

// Runs `act` on the Output dialog once the view has opened it (it is modal).
void WhenTheDialogOpens(std::function<void(COutputDlg&)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<COutputDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      qWarning("no Output dialog");
      return;
    }
    act(*dialog);
  });
}

void Press(COutputDlg& dialog, const char* button) {
  auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY(b != nullptr);
  QVERIFY(b->isEnabled());
  b->click();
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kSample = std::string(MORVIK_SOURCE_DIR) + "/samples/shop-sign.dxf";

}  // namespace

class OutputCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void outputRunsTheJobWithTheSettingsTakenBack();
  void closeTakesTheSettingsAndCancelTakesNothing();
  void theLoopbackPlotterGetsWhatTheCommandLineSends();
  void stopEndsAJobWhosePlotterTakesNoData();
};

void OutputCommandTest::outputRunsTheJobWithTheSettingsTakenBack() {
  test::ViewFixture f;
  QVERIFY(f.Open(kSample));
  test::RecordingQueue queue;
  f.host.queueFactory = [&queue] { return std::make_unique<BorrowedQueue>(queue); };
  f.document.SetModifiedFlag(false);
  f.document.SetLayoutPage(1);
  f.document.SetSimulationInterval(7);
  OutputSettings stale = f.document.Settings().outputSettings;
  stale.dataExtents = {};  // stale: the command refreshes it
  f.document.SetOutputSettings(stale);
  const std::size_t groups = f.document.Settings().cutOrder.GroupCount();
  QVERIFY(groups > 0);

  bool seen = false;
  WhenTheDialogOpens([&](COutputDlg& dialog) {
    seen = true;
    QCOMPARE(dialog.LayoutPageIndex(), 1);
    QCOMPARE(dialog.Settings().dataExtents, ObjectArea(f.document.Objects()));
    auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
    QVERIFY(destination->currentText().startsWith(QStringLiteral("Cutter")));
    Press(dialog, "output");
  });
  QVERIFY(f.view->OnCommand(kCmdOutputToPlotter));
  QVERIFY(seen);

  QCOMPARE(f.document.Settings().outputSettings.printerName, std::string("Cutter"));
  QVERIFY(f.document.IsModified());  // the queue was chosen: the settings changed
  QCOMPARE(f.document.LayoutPage(), 0);
  QCOMPARE(f.host.preferencesValue.simulationInterval, 7);
  QCOMPARE(queue.DeliveredNames(), std::vector<std::string>{"Morvik - shop-sign.dxf (Page 1)"});
  // The status bar says where the job went.
  QCOMPARE(f.host.statusMessage, QStringLiteral("1 documents sent to Cutter"));

  // The same document sent by the job directly gives the same bytes.
  test::RecordingQueue direct;
  f.document.Output(direct, "Morvik");
  QCOMPARE(direct.Delivered().size(), std::size_t{1});
  QVERIFY(queue.Delivered()[0]->Bytes() == direct.Delivered()[0]->Bytes());

  // A second Output with nothing changed leaves the modified flag alone.
  f.document.SetModifiedFlag(false);
  WhenTheDialogOpens([](COutputDlg& dialog) { Press(dialog, "output"); });
  f.view->OnCommand(kCmdOutputToPlotter);
  QVERIFY(!f.document.IsModified());
  QCOMPARE(queue.Delivered().size(), std::size_t{2});

  // A job that fails says so there too, with what reached the queue before, after the
  // message box; one that cannot start says only that.
  struct Case {
    std::function<void(test::RecordingQueue&)> fault;
    QString status;
  };
  const Case cases[] = {
      {[](test::RecordingQueue& q) { q.failEndPage = 0; },
       QStringLiteral("Printer output failed. 0 documents sent to Cutter")},
      {[](test::RecordingQueue& q) { q.openFails = true; },
       QStringLiteral("Printer initialization failed. Cannot output.")},
  };
  for (const Case& c : cases) {
    test::RecordingQueue failing;
    c.fault(failing);
    f.host.queueFactory = [&failing] { return std::make_unique<BorrowedQueue>(failing); };
    WhenTheDialogOpens([](COutputDlg& dialog) { Press(dialog, "output"); });
    f.view->OnCommand(kCmdOutputToPlotter);
    QCOMPARE(f.host.statusMessage, c.status);
  }
}

void OutputCommandTest::closeTakesTheSettingsAndCancelTakesNothing() {
  test::ViewFixture f;
  QVERIFY(f.Open(kSample));
  test::RecordingQueue queue;
  f.host.queueFactory = [&queue] { return std::make_unique<BorrowedQueue>(queue); };
  f.document.SetModifiedFlag(false);
  const OutputSettings before = f.document.Settings().outputSettings;

  WhenTheDialogOpens([](COutputDlg& dialog) { Press(dialog, "cancel"); });
  f.view->OnCommand(kCmdOutputToPlotter);
  QVERIFY(f.document.Settings().outputSettings.printerName == before.printerName);
  QVERIFY(!f.document.IsModified());
  QVERIFY(queue.calls.empty());

  f.document.SetLayoutPage(1);
  WhenTheDialogOpens([](COutputDlg& dialog) { Press(dialog, "close"); });
  f.view->OnCommand(kCmdOutputToPlotter);
  QCOMPARE(f.document.Settings().outputSettings.printerName, std::string("Cutter"));
  QVERIFY(f.document.IsModified());
  QCOMPARE(f.document.LayoutPage(), 0);
  // The document's interval came from the preference, so handing it back keeps "Simulate
  // Time" as it was.
  QCOMPARE(f.host.preferencesValue.simulationInterval, Preferences{}.simulationInterval);
  QVERIFY(queue.calls.empty());  // nothing was opened, let alone spooled

  // The settings chosen travel with the document when it is saved as CUT.
  const QTemporaryDir folder;
  const std::string cut = folder.filePath(QStringLiteral("sign.cut")).toStdString();
  QVERIFY(f.document.Save(cut));
  test::ViewFixture reopened;
  QVERIFY(reopened.Open(cut));
  // The port is not part of the record: the Output dialog takes it from the queue again.
  OutputSettings back = reopened.document.Settings().outputSettings;
  QCOMPARE(back.printerName, std::string("Cutter"));
  back.portName = f.document.Settings().outputSettings.portName;
  QVERIFY(back == f.document.Settings().outputSettings);
}

void OutputCommandTest::theLoopbackPlotterGetsWhatTheCommandLineSends() {
  if (test::PrivateCupsd::FindProgram("cupsd").empty()) QSKIP("cupsd is not installed");
  test::PrivateCupsd server;
  std::string error;
  QVERIFY2(server.Start(error), error.c_str());
  setenv("CUPS_SERVER", server.socketPath().c_str(), 1);
  cupsSetServer(nullptr);
  test::LoopbackListener plotter;
  QVERIFY(plotter.port() != 0);
  std::string said;
  QVERIFY2(server.Run(MORVIK_ADD_PLOTTER,
                      {"--server", server.socketPath(), "--connect-timeout", "1", "Cutter",
                       "socket://127.0.0.1:" + std::to_string(plotter.port())},
                      &said) == 0,
           said.c_str());
  const fs::path work = fs::path(server.folder()) / "window";
  fs::create_directories(work / "config");
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);  // the command line's own profile

  test::ViewFixture f;
  QVERIFY(f.Open(kSample));
  f.host.queueFactory = [&f] { return MakeSystemQueuePort(f.host.profileValue); };
  WhenTheDialogOpens([](COutputDlg& dialog) {
    auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
    const int cutter = destination->findText(QStringLiteral("Cutter"), Qt::MatchStartsWith);
    QVERIFY(cutter >= 0);
    destination->setCurrentIndex(cutter);
    Press(dialog, "output");
  });
  f.view->OnCommand(kCmdOutputToPlotter);
  QVERIFY2(
      f.host.promptsValue.messages.empty(),
      f.host.promptsValue.messages.empty() ? "" : f.host.promptsValue.messages[0].text.c_str());
  const std::vector<std::string> received = plotter.WaitForDocuments(1, std::chrono::seconds(60));
  QCOMPARE(received.size(), std::size_t{1});

  const fs::path file = work / "sign.cmd";
  QVERIFY2(server.Run(MORVIK_CLI, {"cut", kSample, "-o", file.string()}, &said) == 0, said.c_str());
  QVERIFY2(received[0] == Read(file), "the window sent other bytes than morvik-cli cut writes");
  server.Stop();
}

// A direct port whose plotter takes the connection but no data: the job waits for it with
// its window up, and Stop in that window ends it; a stop is the operator's own and shows no
// message.
void OutputCommandTest::stopEndsAJobWhosePlotterTakesNoData() {
  test::LoopbackListener plotter(std::numeric_limits<std::size_t>::max(), true);
  QVERIFY(plotter.port() != 0);
  const QTemporaryDir folder;
  const std::string drawing = folder.filePath(QStringLiteral("lines.dxf")).toStdString();
  test::DxfText dxf;
  dxf.Section("ENTITIES");
  for (int i = 0; i < 100000; ++i) dxf.Line(i % 400, i % 300, i % 400 + 2.5, i % 300 + 1.5);
  dxf.EndSection().Eof();
  std::ofstream(drawing, std::ios::binary) << dxf.Text();

  test::ViewFixture f;
  QVERIFY(f.Open(drawing));
  f.host.profileValue.WriteString("Direct Ports", "Port 1",
                                  "Stuck|socket|127.0.0.1:" + std::to_string(plotter.port()));
  f.host.queueFactory = [&f] { return MakeSystemQueuePort(f.host.profileValue); };
  WhenTheDialogOpens([](COutputDlg& dialog) {
    auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
    const int stuck = destination->findText(QStringLiteral("Stuck"), Qt::MatchStartsWith);
    QVERIFY(stuck >= 0);
    destination->setCurrentIndex(stuck);
    Press(dialog, "output");
  });
  QString shown;
  QTimer watch;
  connect(&watch, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<COutputProgressDlg*>(QApplication::activeModalWidget());
    if (progress == nullptr || !progress->isVisible() || plotter.connections() == 0) return;
    shown = progress->Text();
    progress->findChild<QPushButton*>(QStringLiteral("stop"))->click();
    watch.stop();
  });
  watch.start(20);
  f.view->OnCommand(kCmdOutputToPlotter);
  QVERIFY(shown.contains(QStringLiteral("lines.dxf (Page 1)")));
  QVERIFY2(shown.contains(QStringLiteral(" sent")), qPrintable(shown));
  QCOMPARE(plotter.connections(), std::size_t{1});
  QVERIFY2(
      f.host.promptsValue.messages.empty(),
      f.host.promptsValue.messages.empty() ? "" : f.host.promptsValue.messages[0].text.c_str());
}

}  // namespace morvik::gui

QTEST_MAIN(morvik::gui::OutputCommandTest)
#include "output_command_test.moc"
