// The Output dialog's destination list from a real CUPS server: a private cupsd with a
// plotter queue made by scripts/add-plotter and an office printer made with lpadmin.
#include <cups/cups.h>

#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../document/scripted_prompts.h"
#include "cups_private_server.h"
#include "memory_profile.h"
#include "output/output_dlg.h"
#include "platform/system_queues.h"

namespace morvik::gui {

// Starts a private CUPS scheduler, adds real queues to it and checks which of them the Output
// dialog offers as destinations. The slots share that one server and Qt Test runs them in
// declaration order, so the empty-list case has to come before the case that adds a plotter queue.
// Queues reach the dialog through the port from MakeSystemQueuePort, while a MemoryProfile
// supplies the settings and ScriptedPrompts stands in for the prompts.
class OutputDialogCupsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void anOfficePrinterAloneLeavesTheListEmpty();
  void thePlotterQueueAndPrintToFileAreOffered();

 private:
  // Logs what the program said only when its exit code is nonzero, so a failing QVERIFY around
  // this call has the reason printed just before it.
  bool Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::string said;
    const int code = server_.Run(program, arguments, &said);
    if (code != 0) qWarning("%s: %s", program.c_str(), said.c_str());
    return code == 0;
  }
  static UserMediaSizes Sizes() {
    UserMediaSizes sizes;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      sizes[i] = {"User-specified Sizes " + std::to_string(i + 1), 210.0, 297.0};
    }
    return sizes;
  }
  static OutputSettings Drawing() {
    OutputSettings s;
    s.dataMediaWidth = 100.0;
    s.dataMediaLength = 50.0;
    return s;
  }

  test::PrivateCupsd server_;
  bool started_ = false;
};

void OutputDialogCupsTest::initTestCase() {
  // A skip here also skips the test slots, though Qt Test still calls cleanupTestCase.
  if (test::PrivateCupsd::FindProgram("cupsd").empty()) QSKIP("cupsd is not installed");
  setenv("LANG", "C", 1);
  std::string error;
  QVERIFY2(server_.Start(error), error.c_str());
  started_ = true;
  setenv("CUPS_SERVER", server_.socketPath().c_str(), 1);
  // Passing null drops any server name libcups already holds, so the next lookup takes CUPS_SERVER
  // from the environment set above.
  cupsSetServer(nullptr);
  // The -E must follow -p: there it enables the queue and accepts jobs, whereas before -p it would
  // ask for encryption.
  QVERIFY(Run(test::PrivateCupsd::FindProgram("lpadmin"),
              {"-h", server_.socketPath(), "-p", "Office", "-E", "-v", "socket://127.0.0.1:9"}));
}

void OutputDialogCupsTest::cleanupTestCase() { server_.Stop(); }

void OutputDialogCupsTest::anOfficePrinterAloneLeavesTheListEmpty() {
  test::MemoryProfile profile;
  profile.WriteInt("Option", "File Queue", 0);  // no "Print to File" either
  const std::unique_ptr<PrintQueuePort> queues = MakeSystemQueuePort(profile);
  // Proves the server was reached, so the empty list below comes from filtering and not from a
  // failed connection.
  QCOMPARE(queues->ListQueues(), std::vector<std::string>{"Office"});  // there, but no plotter
  test::ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 3, 0, 0, *queues, prompts);
  auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
  QVERIFY(destination != nullptr);
  QCOMPARE(destination->count(), 0);
  QVERIFY(!destination->isEnabled());
  QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("output"))->isEnabled());
}

void OutputDialogCupsTest::thePlotterQueueAndPrintToFileAreOffered() {
  QVERIFY(Run(MORVIK_ADD_PLOTTER, {"--server", server_.socketPath(), "--connect-timeout", "1",
                                   "Cutter", "socket://127.0.0.1:9"}));
  // "File Queue" is left unset here, and the file entry is still expected. Office also remains on
  // the server, so a count of 2 means Cutter plus Print to File, with Office left out.
  test::MemoryProfile profile;
  const std::unique_ptr<PrintQueuePort> queues = MakeSystemQueuePort(profile);
  test::ScriptedPrompts prompts;
  OutputSettings s = Drawing();
  s.printerName = "Cutter";
  COutputDlg dialog(s, Sizes(), 3, 0, 0, *queues, prompts);
  auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
  QCOMPARE(destination->count(), 2);
  QVERIFY(destination->isEnabled());
  QVERIFY(destination->currentText().startsWith(QStringLiteral("Cutter on socket://127.0.0.1:9")));
  QCOMPARE(destination->itemText(1), QStringLiteral("Print to File on FILE:"));
  auto* output = dialog.findChild<QPushButton*>(QStringLiteral("output"));
  QVERIFY(output->isEnabled());
  dialog.show();
  // The dialog is shown without exec(), so click() runs the handler before returning and the
  // result can be read at once.
  output->click();
  QCOMPARE(dialog.result(), int(COutputDlg::kOutput));
  QCOMPARE(dialog.Settings().printerName, std::string("Cutter"));
  QVERIFY(IsPlotterDriver(dialog.Settings().driverName));
  QVERIFY(prompts.messages.empty());
}

}  // namespace morvik::gui

QTEST_MAIN(morvik::gui::OutputDialogCupsTest)
#include "output_dialog_cups_test.moc"
