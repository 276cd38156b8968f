// The drawing view's "&Settings..." (Output menu): the Cut Specification dialog on the
// document's CutSpecification, what OK takes back (the sort, the profile defaults), and a
// two-pass job end to end: the window's command file, decoded, and morvik-cli's of the same
// drawing saved as CUT.
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "../../support/dxf_text.h"
#include "../views/test_view_host.h"
#include "conditions/cut_spec_dlg.h"
#include "output/command_reader.h"
#include "output/output_dlg.h"
#include "platform/file_queue_port.h"

namespace morvik::gui {

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void WhenModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->property("handled").toBool()) return;
    modal->setProperty("handled", true);
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start();
}

void Click(QWidget* dialog, const char* button) {
  auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY2(b != nullptr && b->isEnabled(), button);
  b->click();
}

// Chooses `media` in a pass cell with the in-place editor and Enter.
void ChooseInCell(CCutSpecDlg& dialog, int row, int column, const QString& media) {
  QTableWidget* list = dialog.List();
  const QPoint at = list->visualRect(list->model()->index(row, column)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  auto* editor = list->findChild<QComboBox*>(QStringLiteral("passEditor"));
  QVERIFY(editor != nullptr);
  editor->hidePopup();
  editor->setCurrentIndex(editor->findText(media));
  QVERIFY(editor->currentIndex() >= 0);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  QCOMPARE(list->item(row, column)->text(), media);
  QTRY_VERIFY(list->findChild<QComboBox*>(QStringLiteral("passEditor")) == nullptr);
}

// Two layers, A (red) and B (blue), each one 10 mm square, B to the right of A.
std::string TwoLayerDrawing() {
  test::DxfText dxf;
  dxf.Section("TABLES").Group(0, "TABLE").Group(2, "LAYER");
  dxf.Group(0, "LAYER").Group(2, "A").Group(62, "1");
  dxf.Group(0, "LAYER").Group(2, "B").Group(62, "5");
  dxf.Group(0, "ENDTAB").EndSection();
  dxf.Section("ENTITIES");
  const auto square = [&dxf](double x, const char* layer) {
    dxf.Line(x, 10, x + 10, 10, layer).Line(x + 10, 10, x + 10, 20, layer);
    dxf.Line(x + 10, 20, x, 20, layer).Line(x, 20, x, 10, layer);
  };
  square(10, "A");
  square(40, "B");
  dxf.EndSection().Eof();
  return dxf.Text();
}

std::string MediaText(int number, int speed, int force, int quality) {
  return "[Settings]\nConditionNumber=" + std::to_string(number) +
         "\nSpeed=" + std::to_string(speed) + "\nForce=" + std::to_string(force) +
         "\nQuality=" + std::to_string(quality) + "\n";
}

// The conditions in force for every cut stroke of a command text, in cutting order.
struct CutUnder {
  int condition = 0;
  int speedCode = 0;
  int quality = 0;
  int force = 0;
  double minX = 0, maxX = 0;
};

std::vector<CutUnder> CutsWithConditions(const std::string& commands) {
  BladeReadOptions options;
  options.keepOtherCommands = true;
  const BladePath path = ReadBladePath(commands, options);
  if (!path.Ok()) qWarning("%s", path.error.c_str());
  std::vector<CutUnder> cuts;
  CutUnder now;
  std::size_t next = 0;
  for (const BladeStroke& stroke : path.strokes) {
    for (; next < path.otherCommands.size() &&
           path.otherCommands[next].commandOffset < stroke.commandOffset;
         ++next) {
      const PlotterCommand& c = path.otherCommands[next];
      if (c.word == 'J' && !c.numbers.empty()) now.condition = static_cast<int>(c.numbers[0]);
      if (c.word == '!' && !c.numbers.empty()) now.speedCode = static_cast<int>(c.numbers[0]);
      if (c.word == '*' && c.numbers.size() >= 2) {
        now.quality = static_cast<int>(c.numbers[0]);
        now.force = static_cast<int>(c.numbers[1]);
      }
    }
    if (!stroke.cut) continue;
    CutUnder cut = now;
    cut.minX = cut.maxX = stroke.points.front().x;
    for (const Point& p : stroke.points) {
      cut.minX = std::min(cut.minX, p.x);
      cut.maxX = std::max(cut.maxX, p.x);
    }
    cuts.push_back(cut);
  }
  return cuts;
}

}  // namespace

class CutSpecCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void okSortsAgainAndKeepsTheDefaults();
  void twoLayersInTwoPassesReachTheCommandText();

 private:
  QTemporaryDir data_;
  fs::path settings_;
  fs::path drawing_;
};

void CutSpecCommandTest::initTestCase() {
  // The media live where a user's would, under this test's own data home.
  setenv("XDG_DATA_HOME", data_.path().toLocal8Bit().constData(), 1);
  settings_ = fs::path(data_.path().toStdString()) / "Morvik" / "Settings";
  fs::create_directories(settings_);
  Write(settings_ / "Vinyl.qcn", MediaText(2, 30, 50, 3));
  Write(settings_ / "Paper.qcn", MediaText(3, 10, 20, 1));
  drawing_ = fs::path(data_.path().toStdString()) / "two-layers.dxf";
  Write(drawing_, TwoLayerDrawing());
}

void CutSpecCommandTest::okSortsAgainAndKeepsTheDefaults() {
  test::ViewFixture f;
  QVERIFY(f.Open(drawing_.string()));
  CommandState state;
  QVERIFY(f.view->OnUpdateCommand(kCmdCutSpecification, state));
  QVERIFY(state.enabled);
  // Layer B left out: its objects are not cut.
  CutSpecification spec = f.document.Settings().cutSpecification;
  spec.layerRows.at(1).checked = 0;
  f.document.SetCutSpecification(spec);
  f.document.Sort(true);
  const auto cutObjects = [&f] {
    std::size_t n = 0;
    for (const CutGroup& group : f.document.Settings().cutOrder.groups) n += group.items.size();
    return n;
  };
  QCOMPARE(cutObjects(), std::size_t{4});

  // Cancel changes nothing.
  WhenModal([](QWidget* modal) { Click(modal, "cancel"); });
  QVERIFY(f.view->OnCommand(kCmdCutSpecification));
  QCOMPARE(f.document.Settings().cutSpecification.layerRows.at(1).checked, 0);
  QCOMPARE(f.host.profileValue.GetInt("CutSpecify", "SettingType", -1), -1);

  // B ticked, Color chosen and back to Layer, Vinyl as the default: OK sorts them in.
  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<CCutSpecDlg*>(modal);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->List()->item(1, 0)->checkState(), Qt::Unchecked);
    dialog->List()->item(1, 0)->setCheckState(Qt::Checked);
    auto* defaults = dialog->findChild<QComboBox*>(QStringLiteral("defaultSettings"));
    defaults->setCurrentIndex(defaults->findText(QStringLiteral("Vinyl")));
    emit defaults->activated(defaults->currentIndex());
    Click(modal, "ok");
  });
  QVERIFY(f.view->OnCommand(kCmdCutSpecification));
  QCOMPARE(f.document.Settings().cutSpecification.layerRows.at(1).checked, 1);
  QCOMPARE(cutObjects(), std::size_t{8});
  QVERIFY(!f.document.CanUndo());  // the history starts again
  QCOMPARE(f.document.Settings().cutSpecification.defaultSettingName, std::string("Vinyl"));
  // A drawing of its own: the choice becomes the default of new drawings.
  QCOMPARE(f.host.profileValue.GetInt("CutSpecify", "SettingType", -1), 1);
  QCOMPARE(f.host.profileValue.GetString("CutSpecify", "DefaultSetting", ""), std::string("Vinyl"));
  QCOMPARE(f.host.preferencesValue.defaultSettingName, std::string("Vinyl"));

  // From a CUT file the profile keeps what it had.
  const fs::path cut = fs::path(data_.path().toStdString()) / "ok.cut";
  QVERIFY(f.document.Save(cut.string()));
  test::ViewFixture reopened;
  QVERIFY(reopened.Open(cut.string()));
  WhenModal([](QWidget* modal) {
    auto* method = modal->findChild<QComboBox*>(QStringLiteral("cutMethod"));
    method->setCurrentIndex(1);
    Click(modal, "ok");
  });
  QVERIFY(reopened.view->OnCommand(kCmdCutSpecification));
  QCOMPARE(reopened.document.Settings().cutSpecification.cutMethod, kCutMethodColor);
  QCOMPARE(reopened.host.profileValue.GetInt("CutSpecify", "SettingType", -1), -1);
}

void CutSpecCommandTest::twoLayersInTwoPassesReachTheCommandText() {
  test::ViewFixture f;
  QVERIFY(f.Open(drawing_.string()));
  // A on Vinyl in pass 1 and nothing in pass 2; B on Paper in pass 2. The 1st pass always
  // cuts (it offers no blank), so B keeps "Default Settings" there, which is Vinyl here.
  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<CCutSpecDlg*>(modal);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->List()->item(0, 0)->text(), QStringLiteral("A"));
    ChooseInCell(*dialog, 0, 1, QStringLiteral("Vinyl"));
    QCOMPARE(dialog->List()->item(1, 1)->text(), QStringLiteral("Default Settings"));
    auto* defaults = dialog->findChild<QComboBox*>(QStringLiteral("defaultSettings"));
    defaults->setCurrentIndex(defaults->findText(QStringLiteral("Vinyl")));
    emit defaults->activated(defaults->currentIndex());
    ChooseInCell(*dialog, 1, 2, QStringLiteral("Paper"));
    Click(modal, "ok");
  });
  QVERIFY(f.view->OnCommand(kCmdCutSpecification));
  QCOMPARE(f.document.Settings().cutSpecification.layerRows.at(1).mediaSlots.at(1),
           std::string("Paper"));

  // Output through the Output dialog to "Print to File".
  const fs::path window = fs::path(data_.path().toStdString()) / "window.cmd";
  f.host.queueFactory = [] { return std::make_unique<FileQueuePort>(); };
  f.host.promptsValue.fileNames = {window.string()};
  WhenModal([](QWidget* modal) {
    auto* destination = modal->findChild<QComboBox*>(QStringLiteral("destination"));
    QVERIFY(destination != nullptr);
    destination->setCurrentIndex(
        destination->findText(QString::fromLatin1(FileQueuePort::kQueueName), Qt::MatchStartsWith));
    Click(modal, "output");
  });
  f.view->OnCommand(kCmdOutputToPlotter);
  const std::string commands = Read(window);
  QVERIFY(!commands.empty());

  // Pass 1: both squares under Vinyl's conditions (slot 2, speed 30 + 100, quality 3, force
  // 50); pass 2: B's four sides under Paper's (slot 3, speed 10 + 100, quality 1, force 20).
  const std::vector<CutUnder> cuts = CutsWithConditions(commands);
  QCOMPARE(cuts.size(), std::size_t{12});
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const bool first = i < 8;
    QCOMPARE(cuts[i].condition, first ? 2 : 3);
    QCOMPARE(cuts[i].speedCode, first ? 130 : 110);
    QCOMPARE(cuts[i].quality, first ? 3 : 1);
    QCOMPARE(cuts[i].force, first ? 50 : 20);
  }
  // Pass 2 is one of the two squares: a quarter of pass 1's width, at its one end.
  const auto span = [&cuts](std::size_t from, std::size_t to) {
    double lo = cuts[from].minX, hi = cuts[from].maxX;
    for (std::size_t i = from; i < to; ++i) {
      lo = std::min(lo, cuts[i].minX);
      hi = std::max(hi, cuts[i].maxX);
    }
    return std::pair(lo, hi);
  };
  const auto [lo1, hi1] = span(0, 8);
  const auto [lo2, hi2] = span(8, 12);
  QCOMPARE(hi1 - lo1, 4 * (hi2 - lo2));
  QVERIFY(lo2 == lo1 || hi2 == hi1);

  // The same drawing saved as CUT and cut by morvik-cli gives the same text.
  const fs::path cut = fs::path(data_.path().toStdString()) / "two-passes.cut";
  QVERIFY(f.document.Save(cut.string()));
  const fs::path cli = fs::path(data_.path().toStdString()) / "cli.cmd";
  QProcess process;
  process.start(QStringLiteral(MORVIK_CLI),
                {QStringLiteral("cut"), QString::fromStdString(cut.string()), QStringLiteral("-o"),
                 QString::fromStdString(cli.string())});
  QVERIFY(process.waitForFinished(120000));
  QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
  QVERIFY2(Read(cli) == commands, "morvik-cli cut of the CUT file wrote other commands");
}

}  // namespace morvik::gui

QTEST_MAIN(morvik::gui::CutSpecCommandTest)
#include "cut_spec_command_test.moc"
