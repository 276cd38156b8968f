// The Output dialog, its two layout pages and the Edit Media Size dialog driven through their
// widgets on the offscreen platform, with message boxes answered by script; and the layout
// picture against reference images.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../../document/scripted_prompts.h"
#include "model/circle.h"
#include "model/line.h"
#include "output/dlg_tab_ctrl.h"
#include "output/layout.h"
#include "output/layout_picture.h"
#include "output/layout_picture_widget.h"
#include "output/output_cut_page.h"
#include "output/output_dlg.h"
#include "output/output_opt_page_dlg.h"
#include "output/output_option_dlg.h"
#include "output/user_paper_dlg.h"
#include "output/weeding.h"
#include "platform/file_queue_port.h"

namespace morvik::gui {
namespace {

using test::ScriptedPrompts;

// Queues with any driver name, as a spooler lists them.
class ListedQueues final : public PrintQueuePort {
 public:
  // Tests fill this before building the dialog; left empty, it stands for a system with no queue
  // at all.
  std::vector<QueueInfo> queues;
  std::vector<std::string> ListQueues() override {
    std::vector<std::string> names;
    for (const QueueInfo& q : queues) names.push_back(q.name);
    return names;
  }
  // A linear search, so with two queues of one name the first is reported. An unknown name gives
  // nullopt rather than an empty QueueInfo.
  std::optional<QueueInfo> Information(const std::string& name) override {
    for (const QueueInfo& q : queues) {
      if (q.name == name) return q;
    }
    return std::nullopt;
  }
  // There is no handle to write to. The tests with this port end at the dialog's result and its
  // settings, and send no job.
  std::unique_ptr<PrintHandle> Open(const std::string&) override { return nullptr; }
};

// Notes which tab was on view when each message showed.
class TabWatchingPrompts final : public ScriptedPrompts {
 public:
  // Not owned, and null at first: the dialog takes the prompts in its constructor, so its tabs can
  // be set here only afterwards. A message shown during construction is therefore noted as -1.
  const QTabWidget* tabs = nullptr;
  // One entry per message, in the order shown, so it can be compared as a whole with the expected
  // sequence of pages.
  std::vector<int> tabAtMessage;
  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon,
                            MessageButtons buttons) override {
    // Noted before the base class answers. Anything the dialog does to its tabs after the answer
    // must not colour the record.
    tabAtMessage.push_back(tabs != nullptr ? tabs->currentIndex() : -1);
    return ScriptedPrompts::ShowMessage(text, icon, buttons);
  }
};

// Fills the whole array, so no entry is left unnamed, and then replaces slots 0 and 3 with sizes
// the tests look for. In the Output dialog's list each slot sits one further down, behind "Use
// Data-specified Size": slot 3 is entry 4.
UserMediaSizes Sizes() {
  UserMediaSizes sizes;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = {"User-specified Sizes " + std::to_string(i + 1), 210.0, 297.0};
  }
  sizes[0] = {"A4", 210.0, 297.0};
  sizes[3] = {"Roll 300", 300.0, 400.0};
  return sizes;
}

// A 100 x 50 mm drawing.
OutputSettings Drawing(MediaSize media = {"Use Data-specified Size", 210.0, 297.0}) {
  // The sheet in the media is 210 x 297 while the data is 100 x 50, and that difference matters:
  // with the data-specified size the valid width has to read 100.00, which shows that it comes
  // from the data and not from the media's own numbers.
  OutputSettings s;
  s.media = std::move(media);
  s.dataMediaWidth = 100.0;
  s.dataMediaLength = 50.0;
  return s;
}

// Finds a widget by type and object name at any depth below the parent. A missing one ends the
// whole run through qFatal, so callers use the result without a null check. Passing a page instead
// of the dialog keeps the search to that page.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (child == nullptr) qFatal("no child %s", name);
  return child;
}

// Replaces the text as a user would. The keys arrive one by one, so the dialog also sees the texts
// on the way: "150" passes through "1" and "15". An empty text would send no key and leave the
// field as it was; the tests use clear() for that.
void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Compares with the reference image, or writes it when MORVIK_UPDATE_REFERENCE_IMAGES is set.
// The picture holds no text, so the comparison is exact.
void CompareWithReference(const QImage& image, const QString& name) {
  // QVERIFY2 and QFAIL leave only this helper when they fail. The calling test is marked as failed
  // but carries on with its next line, so callers must not rely on the images being equal
  // afterwards.
  const QString path = QStringLiteral(MORVIK_TEST_DATA "/gui/output/") + name;
  // Only the presence of the variable counts, not its value: set to 0 it still overwrites the
  // reference. Nothing is compared in such a run, so the picture checks need a second run without
  // it.
  if (qEnvironmentVariableIsSet("MORVIK_UPDATE_REFERENCE_IMAGES")) {
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(image.save(path));
    return;
  }
  QImage reference(path);
  QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("missing reference ") + path));
  // QImage's comparison covers the pixel format too, and a loaded PNG need not have the format the
  // renderer draws in. Without the conversion equal pictures could count as different.
  reference = reference.convertToFormat(image.format());
  if (reference != image) {
    // Keeps the picture that was drawn, under the reference's own file name, so the two can be
    // looked at side by side. The failure text gives both paths.
    image.save(QDir::tempPath() + QStringLiteral("/") + name);
    QFAIL(qPrintable(QStringLiteral("picture differs from ") + path + QStringLiteral("; got ") +
                     QDir::tempPath() + QStringLiteral("/") + name));
  }
}

// Counts exact matches, alpha included: qRgb() gives an opaque colour, so a blended or translucent
// pixel is not counted. The tests use it to tell whether a kind of outline was drawn at all, or
// more of it than before.
int CountPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

}  // namespace

// Drives the dialogs through their widgets, found by object name, and checks both the texts shown
// and the settings taken back. QtTest runs each private slot as a test of its own. The class has
// no fields: each test builds its own dialogs, ports and prompts, so one can be run alone or moved
// without affecting another.
class OutputDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutAPlotterQueueListAndOutputAreDisabled();
  void printToFileIsOffered();
  void renamedUserSizeIsReselectedAndAChangedOneIsNotFound();
  void matrixWithOffsetShowsItsValidArea();
  void scalingAndRotationRecompute();
  void scalingTypedBackToItsOpeningTextIsCutAtThatScale();
  void copiesOutsideTheRangeAreRefused();
  void validationGoesInOrderAndFocusesTheField();
  void dataExceedingTheMediumAsksToContinue();
  void calculateFillsTheMedium();
  void tilingAndMatrixCopyExcludeEachOther();
  void cancelEndsWithoutValidation();
  void editMediaSizeRenamesTheSelectedEntry();
  void mediaNameWithACommaIsRefused();
  void mediaSizeOutOfRangeKeepsTheEntry();
  void pictureOfATiledLayout();
  void pictureOfAMatrixLayout();
  void estimateFollowsTheLayoutAndTheCopiesTyped();
  void estimateIsOfTheJobFromTheStartPointTyped();
  void pictureShowsTheWeedingOfTheOptionsAsTyped();
  void pictureOfTheWeedingOfADrawing();
  void cuttingPageSetsTheOptionsAndWhereTheJobStarts();
};

// The one queue listed has a driver that is not a plotter's. The list must come out empty because
// of the driver name, for in dataExceedingTheMediumAsksToContinue another queue from the same kind
// of port is accepted.
void OutputDialogTest::withoutAPlotterQueueListAndOutputAreDisabled() {
  ListedQueues office;
  office.queues = {{"Office", "ipp://office/ipp", "Generic PostScript"}};
  ScriptedPrompts prompts;
  // The three numbers are the count of groups to cut, the layout page to open on and the unit of
  // the texts, 0 for mm and 1 for inch. Here there are 5 groups, so it is the missing plotter and
  // not an empty job that keeps Output off.
  COutputDlg dialog(Drawing(), Sizes(), 5, 0, 0, office, prompts);
  auto* destination = Child<QComboBox>(&dialog, "destination");
  QCOMPARE(destination->count(), 0);
  QVERIFY(!destination->isEnabled());
  QVERIFY(!Child<QPushButton>(&dialog, "output")->isEnabled());
  QVERIFY(Child<QPushButton>(&dialog, "close")->isEnabled());
  // The preview is not built yet, so Preview and Confirm stay off.
  QVERIFY(!Child<QPushButton>(&dialog, "preview")->isEnabled());
  QVERIFY(!Child<QPushButton>(&dialog, "confirm")->isEnabled());
  dialog.SetPreviewAvailable(true);
  QVERIFY(Child<QPushButton>(&dialog, "preview")->isEnabled());
  // The lack of a plotter is shown by the disabled widgets alone; opening the dialog must not
  // bring up a message about it.
  QVERIFY(prompts.messages.empty());
}

void OutputDialogTest::printToFileIsOffered() {
  FileQueuePort files;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 2, 0, 0, files, prompts);
  auto* destination = Child<QComboBox>(&dialog, "destination");
  QCOMPARE(destination->count(), 1);
  // The list joins queue and port into one text, while the settings checked below hold them apart:
  // "Print to File" as the printer name and "FILE:" as the port name.
  QCOMPARE(destination->currentText(), QStringLiteral("Print to File on FILE:"));
  QVERIFY(destination->isEnabled());
  QVERIFY(Child<QPushButton>(&dialog, "output")->isEnabled());
  dialog.show();
  Child<QPushButton>(&dialog, "output")->click();
  // The cast is needed because QCOMPARE wants both sides to be of one type, and result() is an
  // int.
  QCOMPARE(dialog.result(), int(COutputDlg::kOutput));
  QCOMPARE(dialog.Settings().printerName, std::string("Print to File"));
  QCOMPARE(dialog.Settings().portName, std::string("FILE:"));

  // No groups to cut: Output stays off even with a queue.
  COutputDlg empty(Drawing(), Sizes(), 0, 0, 0, files, prompts);
  QVERIFY(!Child<QPushButton>(&empty, "output")->isEnabled());
  // Preview hangs on two conditions, being available and having groups to cut. Granting the first
  // here leaves the count of 0 as the one reason for it to stay off.
  empty.SetPreviewAvailable(true);
  QVERIFY(!Child<QPushButton>(&empty, "preview")->isEnabled());
}

// A stored size is looked for again when the dialog opens. Both halves give the stored name
// another entry name to meet: with the same 300 x 400 the entry is still chosen, and with the
// length at 450 too nothing matches and the list falls back to the data-specified size.
void OutputDialogTest::renamedUserSizeIsReselectedAndAChangedOneIsNotFound() {
  ListedQueues none;
  UserMediaSizes renamed = Sizes();
  renamed[3].name = "Roll 300 wide";
  {
    ScriptedPrompts prompts;
    COutputDlg dialog(Drawing({"Roll 300", 300.0, 400.0}), renamed, 1, 0, 0, none, prompts);
    auto* media = Child<QComboBox>(&dialog, "mediaSize");
    // The data-specified entry and the 16 user sizes. The stored "Roll 300" is in slot 3, hence
    // index 4 in the next check.
    QCOMPARE(media->count(), 17);
    QCOMPARE(media->currentIndex(), 4);
    QCOMPARE(media->currentText(), QStringLiteral("Roll 300 wide"));
    QVERIFY(prompts.messages.empty());
    // The settings take over the entry's present name, not only its place in the list, so the new
    // name is what gets stored next time.
    QCOMPARE(dialog.Settings().media.name, std::string("Roll 300 wide"));
    QCOMPARE(Child<QLineEdit>(&dialog, "validWidth")->text(), QStringLiteral("300.00"));
  }
  UserMediaSizes changed = renamed;
  changed[3].length = 450.0;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing({"Roll 300", 300.0, 400.0}), changed, 1, 0, 0, none, prompts);
  // The dialog has not been shown yet, so the message comes from its construction. This check also
  // guards messages[0] below: QCOMPARE leaves the test when the list is not exactly this one text.
  QCOMPARE(prompts.Texts(), std::vector<std::string>{"Media not found."});
  QCOMPARE(prompts.messages[0].icon, MessageIcon::Exclamation);
  auto* media = Child<QComboBox>(&dialog, "mediaSize");
  QCOMPARE(media->currentIndex(), 0);
  QCOMPARE(media->currentText(), QStringLiteral("Use Data-specified Size"));
  // No tiling on the drawing's own sheet.
  QVERIFY(!Child<QCheckBox>(dialog.PagePage(), "tiling")->isEnabled());
  QVERIFY(!Child<QPushButton>(dialog.PagePage(), "calculate")->isEnabled());
}

void OutputDialogTest::matrixWithOffsetShowsItsValidArea() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 1, 0, 0, none, prompts);
  dialog.show();
  auto* validWidth = Child<QLineEdit>(&dialog, "validWidth");
  auto* validLength = Child<QLineEdit>(&dialog, "validLength");
  QCOMPARE(validWidth->text(), QStringLiteral("100.00"));

  // Through the widgets: a 2 x 2 matrix with margins 10, then an offset of (5, 5).
  QWidget* option = dialog.OptionPage();
  // A page that is not on view is disabled, and a disabled widget takes neither clicks nor keys.
  // That is why SelectPage comes before the widgets of a page are used, here and in the tests
  // below.
  QWidget* page = dialog.PagePage();
  dialog.Tabs()->SelectPage(1);
  Child<QCheckBox>(page, "matrix")->click();
  Type(Child<QLineEdit>(page, "verticalLines"), QStringLiteral("2"));
  Type(Child<QLineEdit>(page, "horizontalRows"), QStringLiteral("2"));
  // Two copies of 100 mm with one margin of 10 between them: 100 + 10 + 100 = 210.
  QCOMPARE(validWidth->text(), QStringLiteral("210.00"));
  dialog.Tabs()->SelectPage(0);
  auto* offsetX = Child<QLineEdit>(option, "offsetX");
  QVERIFY(!offsetX->isEnabled());
  Child<QCheckBox>(option, "offset")->click();
  QVERIFY(offsetX->isEnabled());
  Type(offsetX, QStringLiteral("5"));
  Type(Child<QLineEdit>(option, "offsetY"), QStringLiteral("5"));
  // The offset is added once to each side and not per copy: 210 + 5 = 215, and 50 + 10 + 50 + 5 =
  // 115. The texts are joined so that a failure shows the whole line the user would read.
  QCOMPARE(validWidth->text() + QStringLiteral(" x ") + validLength->text() + QStringLiteral(" ") +
               Child<QLabel>(&dialog, "validUnit")->text(),
           QStringLiteral("215.00 x 115.00 mm"));
  QCOMPARE(dialog.Settings().copyRects.size(), std::size_t{4});

  // The same layout in inches.
  OutputSettings s = dialog.Settings();
  // The settings stay in millimetres and the unit changes just the texts: 215 / 25.4 is 8.46 and
  // the offset of 5 / 25.4 is 0.20.
  COutputDlg inch(s, Sizes(), 1, 0, 1, none, prompts);
  QCOMPARE(Child<QLineEdit>(&inch, "validWidth")->text(), QStringLiteral("8.46"));
  QCOMPARE(Child<QLabel>(&inch, "validUnit")->text(), QStringLiteral("inch"));
  QCOMPARE(Child<QLineEdit>(inch.OptionPage(), "offsetX")->text(), QStringLiteral("0.20"));
}

void OutputDialogTest::scalingAndRotationRecompute() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 1, 0, 0, none, prompts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* validWidth = Child<QLineEdit>(&dialog, "validWidth");
  auto* validLength = Child<QLineEdit>(&dialog, "validLength");
  auto* scaling = Child<QComboBox>(dialog.OptionPage(), "scaling");
  QCOMPARE(scaling->currentText(), QStringLiteral("100"));

  // Choosing "200" from the list, then typing a percent the list does not hold.
  emit scaling->activated(3);
  // The signal is emitted by hand because setCurrentIndex() does not send activated(). The combo
  // box itself has not moved, so the dialog has to go by the row in the signal, where row 3 is
  // "200".
  QCOMPARE(dialog.Settings().scalePercent, 200);
  QCOMPARE(validWidth->text(), QStringLiteral("200.00"));
  Type(scaling->lineEdit(), QStringLiteral("2"));  // shown as typed, not completed to "200"
  QCOMPARE(scaling->currentText(), QStringLiteral("2"));
  // 2 percent of 100 mm. Had the field been completed to "200" the width would read 200.00, so
  // this checks the value used as well as the text.
  QCOMPARE(validWidth->text(), QStringLiteral("2.00"));
  Type(scaling->lineEdit(), QStringLiteral("150"));
  QCOMPARE(validWidth->text(), QStringLiteral("150.00"));
  Type(scaling->lineEdit(), QStringLiteral("x"));  // invalid: the layout stays
  // Text that is no number is passed over while typing: the last good percent stays in force and
  // no message appears. The complaint waits until the dialog is left, as
  // validationGoesInOrderAndFocusesTheField shows.
  QCOMPARE(dialog.Settings().scalePercent, 150);
  QVERIFY(prompts.messages.empty());

  auto* rotate = Child<QComboBox>(dialog.OptionPage(), "rotate");
  QCOMPARE(rotate->currentText(), QStringLiteral("None"));
  emit rotate->activated(1);
  QCOMPARE(dialog.Settings().rotation, 90);
  // 100 x 50 at 150 percent is 150 x 75, and a quarter turn swaps the sides. The scaling field
  // still holds "x" here, so the recomputation must use the 150 kept in the settings.
  QCOMPARE(validWidth->text() + QStringLiteral(" x ") + validLength->text(),
           QStringLiteral("75.00 x 150.00"));

  // Feed: the choice follows its check box and changes no layout.
  auto* fromStart = Child<QRadioButton>(dialog.OptionPage(), "feedFromStart");
  QVERIFY(!fromStart->isEnabled());
  Child<QCheckBox>(dialog.OptionPage(), "feed")->click();
  QVERIFY(fromStart->isEnabled());
  fromStart->click();
  QCOMPARE(dialog.Settings().feedFromEnd, 0);
  QVERIFY(dialog.Settings().feedOn);
}

// Guards against taking a text equal to the opening one for "nothing changed". By then the layout
// has been computed at 50 percent, so skipping the last change would cut at a stale scale behind a
// field that reads 100.
void OutputDialogTest::scalingTypedBackToItsOpeningTextIsCutAtThatScale() {
  FileQueuePort files;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 1, 0, 0, files, prompts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* validWidth = Child<QLineEdit>(&dialog, "validWidth");
  auto* scaling = Child<QComboBox>(dialog.OptionPage(), "scaling");
  QCOMPARE(scaling->currentText(), QStringLiteral("100"));
  Type(scaling->lineEdit(), QStringLiteral("50"));
  QCOMPARE(validWidth->text(), QStringLiteral("50.00"));
  // Key by key through "1" and "10" back to the text the field opened with.
  Type(scaling->lineEdit(), QStringLiteral("100"));
  QCOMPARE(scaling->currentText(), QStringLiteral("100"));
  QCOMPARE(validWidth->text(), QStringLiteral("100.00"));
  Child<QPushButton>(&dialog, "output")->click();
  QCOMPARE(dialog.result(), int(COutputDlg::kOutput));
  QCOMPARE(dialog.Settings().scalePercent, 100);
  // Looks at the rectangle that is cut, not just at the percent: without offset the single copy
  // ends at x = 100.
  QCOMPARE(dialog.Settings().copyRects.front().x2, 100.0);
  QVERIFY(prompts.messages.empty());
}

void OutputDialogTest::copiesOutsideTheRangeAreRefused() {
  ListedQueues none;
  // The values just outside either end of 1 to 999. Each gets a dialog of its own, since the round
  // ends with the dialog closed.
  for (const char* text : {"0", "1000"}) {
    ScriptedPrompts prompts;
    COutputDlg dialog(Drawing(), Sizes(), 1, 0, 0, none, prompts);
    dialog.show();
    // A widget of an inactive window never reports hasFocus(), so the focus checks below need the
    // window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* copies = Child<QLineEdit>(&dialog, "copies");
    QCOMPARE(copies->text(), QStringLiteral("1"));
    Type(copies, QLatin1String(text));
    // Takes the focus away from the field on purpose. Otherwise the check below would pass even if
    // the dialog did nothing to bring it back.
    Child<QComboBox>(dialog.OptionPage(), "scaling")->setFocus();
    Child<QPushButton>(&dialog, "close")->click();
    QCOMPARE(prompts.Texts(),
             std::vector<std::string>{"Please enter an integer between 1 and 999."});
    QVERIFY(dialog.isVisible());
    QVERIFY(copies->hasFocus());
    // The refused text is kept and fully selected, so the user can see it and simply type over it.
    QCOMPARE(copies->selectedText(), QLatin1String(text));
    Type(copies, QStringLiteral("999"));
    Child<QPushButton>(&dialog, "close")->click();
    QCOMPARE(dialog.result(), int(COutputDlg::kClose));
    QCOMPARE(dialog.Settings().copies, 999);
  }
}

void OutputDialogTest::validationGoesInOrderAndFocusesTheField() {
  ListedQueues none;
  TabWatchingPrompts prompts;
  OutputSettings s = Drawing({"Roll 300", 300.0, 400.0});
  // The margin is a matrix setting, so the matrix has to be on for its field to take the typing
  // below.
  s.matrixOn = true;
  COutputDlg dialog(s, Sizes(), 1, 1, 0, none, prompts);
  // Only possible once the dialog exists; see the field's own note. It must come before the first
  // click that may bring up a message.
  prompts.tabs = dialog.Tabs();
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QCOMPARE(dialog.Tabs()->currentIndex(), 1);
  QVERIFY(!dialog.OptionPage()->isEnabled());

  auto* margin = Child<QLineEdit>(dialog.PagePage(), "horizontalMargin");
  // The first of two faults, just above the margin's limit of 100. The second, "4x" as the
  // scaling, is on the other page, so the order of the messages tells which page is checked first.
  Type(margin, QStringLiteral("101"));
  dialog.Tabs()->SelectPage(0);
  auto* scaling = Child<QComboBox>(dialog.OptionPage(), "scaling")->lineEdit();
  Type(scaling, QStringLiteral("4x"));
  // Leaves the page with the scaling out of view. The dialog then has to turn to it before it can
  // focus the field.
  dialog.Tabs()->SelectPage(1);

  auto* close = Child<QPushButton>(&dialog, "close");
  close->click();
  // One message although two fields are wrong: checking stops at the first fault and the option
  // page comes before the layout page.
  QCOMPARE(prompts.Texts(), std::vector<std::string>{"That value is invalid."});
  QCOMPARE(dialog.Tabs()->currentIndex(), 0);
  QVERIFY(scaling->hasFocus());
  QCOMPARE(scaling->selectedText(), QStringLiteral("4x"));

  Type(scaling, QStringLiteral("100"));
  close->click();
  QCOMPARE(prompts.Texts().back(),
           std::string("Please input a value in the range 0.00 to 100.00."));
  QCOMPARE(prompts.messages.back().icon, MessageIcon::Exclamation);
  QCOMPARE(dialog.Tabs()->currentIndex(), 1);
  QVERIFY(dialog.PagePage()->isEnabled());
  QVERIFY(margin->hasFocus());
  QCOMPARE(margin->selectedText(), QStringLiteral("101"));
  // Each message showed with the faulty field's page already on view.
  QCOMPARE(prompts.tabAtMessage, (std::vector<int>{0, 1}));

  Type(margin, QStringLiteral("10"));
  // Closes from the other page than the one the dialog opened on. LayoutPageIndex() must report
  // the page last on view, 0, and not the opening 1, while the margin from the hidden page is
  // still taken.
  dialog.Tabs()->SelectPage(0);
  close->click();
  QCOMPARE(prompts.messages.size(), std::size_t{2});
  QCOMPARE(dialog.result(), int(COutputDlg::kClose));
  QCOMPARE(dialog.LayoutPageIndex(), 0);
  QCOMPARE(dialog.Settings().horizontalMargin, 10.0);
}

void OutputDialogTest::dataExceedingTheMediumAsksToContinue() {
  ListedQueues plotter;
  plotter.queues = {{"Cutter", "usb://x", "Korvanta CX-24"}};
  OutputSettings s = Drawing({"A4", 210.0, 297.0});
  // Wider than the 210 mm of the A4 sheet, but within what the plotter can cut, so this calls for
  // the question and not for the refusal tested below.
  s.dataMediaWidth = 250.0;
  ScriptedPrompts prompts;
  // Used up in order, one for each question. No keeps the dialog open, and the second click has to
  // ask again, as the earlier answer is not remembered.
  prompts.answers = {MessageAnswer::No, MessageAnswer::Yes};
  COutputDlg dialog(s, Sizes(), 1, 0, 0, plotter, prompts);
  dialog.show();
  auto* output = Child<QPushButton>(&dialog, "output");
  output->click();
  QCOMPARE(prompts.Texts(), std::vector<std::string>{"Data exceeds valid area. Continue?"});
  QVERIFY(dialog.isVisible());
  output->click();
  QCOMPARE(prompts.messages.size(), std::size_t{2});
  QCOMPARE(dialog.result(), int(COutputDlg::kOutput));
  QCOMPARE(dialog.Settings().printerName, std::string("Cutter"));

  // Beyond what the plotter can cut at all: refused, no question.
  OutputSettings huge = Drawing();
  // With the data-specified size the sheet follows the drawing, so the data cannot exceed its
  // medium here. What is left is the plotter's own limit.
  huge.dataMediaWidth = 16000.5;
  ScriptedPrompts refused;
  // A Yes is ready in case a question is asked. If the refusal ever turned into one, it would be
  // answered and the dialog would close, which the last check would catch.
  refused.answers = {MessageAnswer::Yes};
  COutputDlg tooBig(huge, Sizes(), 1, 0, 0, plotter, refused);
  tooBig.show();
  Child<QPushButton>(&tooBig, "output")->click();
  QCOMPARE(refused.Texts(), std::vector<std::string>{"Exceeds valid area."});
  QVERIFY(tooBig.isVisible());
}

void OutputDialogTest::calculateFillsTheMedium() {
  ListedQueues none;
  ScriptedPrompts prompts;
  OutputSettings s = Drawing({"A4", 210.0, 297.0});
  s.dataMediaLength = 100.0;  // 100 x 100 mm copies
  COutputDlg dialog(s, Sizes(), 1, 1, 0, none, prompts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QWidget* page = dialog.PagePage();
  auto* calculate = Child<QPushButton>(page, "calculate");
  QVERIFY(!calculate->isEnabled());
  Child<QCheckBox>(page, "matrix")->click();
  QVERIFY(calculate->isEnabled());
  Type(Child<QLineEdit>(page, "horizontalMargin"), QStringLiteral("5"));
  calculate->click();
  QVERIFY(prompts.messages.empty());
  // On 210 x 297 two copies take 205 or 210 mm, depending on whether the margin is 5 or 10, and
  // fit both ways. A third does not, as three copies need 300 mm before any margin.
  QCOMPARE(Child<QLineEdit>(page, "horizontalRows")->text(), QStringLiteral("2"));
  QCOMPARE(Child<QLineEdit>(page, "verticalLines")->text(), QStringLiteral("2"));
  QCOMPARE(dialog.Settings().copyRects.size(), std::size_t{4});
  QCOMPARE(Child<QLineEdit>(&dialog, "validWidth")->text(), QStringLiteral("210.00"));

  // A margin that cannot be read stops Calculate with its message on the field.
  auto* vertical = Child<QLineEdit>(page, "verticalMargin");
  // Calculate works from the fields, so it checks them first. With -3 it stops at the message
  // instead of filling in new counts.
  Type(vertical, QStringLiteral("-3"));
  calculate->click();
  QCOMPARE(prompts.Texts(),
           std::vector<std::string>{"Please input a value in the range 0.00 to 100.00."});
  QVERIFY(vertical->hasFocus());
  QCOMPARE(vertical->selectedText(), QStringLiteral("-3"));
}

void OutputDialogTest::tilingAndMatrixCopyExcludeEachOther() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing({"A4", 210.0, 297.0}), Sizes(), 1, 1, 0, none, prompts);
  dialog.show();
  QWidget* page = dialog.PagePage();
  auto* tiling = Child<QCheckBox>(page, "tiling");
  auto* matrix = Child<QCheckBox>(page, "matrix");
  auto* overlap = Child<QLineEdit>(page, "overlap");
  // Tiling needs a medium of its own, which is why the dialog opens on A4 here. On the
  // data-specified size the box would be disabled from the start.
  QVERIFY(tiling->isEnabled() && matrix->isEnabled());
  QVERIFY(!overlap->isEnabled());

  tiling->click();
  QVERIFY(tiling->isChecked());
  QVERIFY(overlap->isEnabled());
  QVERIFY(!matrix->isEnabled());
  matrix->click();  // disabled: nothing happens
  QVERIFY(!dialog.Settings().matrixOn);
  // Tiling is on, but 100 x 50 fits one A4 sheet, so there is a single page.
  QCOMPARE(dialog.Settings().pageRects.size(), std::size_t{1});

  tiling->click();
  matrix->click();
  QVERIFY(matrix->isChecked());
  QVERIFY(!tiling->isEnabled());
  QVERIFY(!dialog.Settings().tilingOn);

  // The data-specified size clears tiling and disables it and Calculate.
  matrix->click();
  tiling->click();
  QVERIFY(dialog.Settings().tilingOn);
  // Done without activated(), which Qt sends for a user's choice only. The dialog must follow the
  // change of index itself, and tiling must go from both the settings and the check box.
  Child<QComboBox>(&dialog, "mediaSize")->setCurrentIndex(0);
  QVERIFY(!dialog.Settings().tilingOn);
  QVERIFY(!tiling->isChecked());
  QVERIFY(!tiling->isEnabled());
  QVERIFY(!Child<QPushButton>(page, "calculate")->isEnabled());
}

void OutputDialogTest::cancelEndsWithoutValidation() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 1, 0, 0, none, prompts);
  dialog.show();
  // A count that Output and Close would refuse. Cancel must get past it without a message, since
  // nothing typed is going to be kept.
  Type(Child<QLineEdit>(&dialog, "copies"), QStringLiteral("0"));
  Child<QPushButton>(&dialog, "cancel")->click();
  QCOMPARE(dialog.result(), int(COutputDlg::kCancel));
  QVERIFY(prompts.messages.empty());

  COutputDlg escaped(Drawing(), Sizes(), 1, 0, 0, none, prompts);
  escaped.show();
  // Escape has to end with the dialog's own cancel code, as the button does.
  QTest::keyClick(&escaped, Qt::Key_Escape);
  QCOMPARE(escaped.result(), int(COutputDlg::kCancel));
}

void OutputDialogTest::editMediaSizeRenamesTheSelectedEntry() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing({"Roll 300", 300.0, 400.0}), Sizes(), 1, 0, 0, none, prompts);
  dialog.show();
  bool seen = false;
  // Queued before the click, because the click does not return until the inner dialog is closed.
  // The timer fires in that dialog's event loop, where it is the active modal widget.
  QTimer::singleShot(0, &dialog, [&seen] {
    auto* edit = qobject_cast<CUserPaperDlg*>(QApplication::activeModalWidget());
    // Without an edit dialog there is nothing to drive. The flag then stays false, and the check
    // after the click fails instead of the test passing unnoticed.
    if (edit == nullptr) return;
    seen = true;
    // A failed check below returns early: the dialog must still end, or exec() never returns.
    const std::unique_ptr<CUserPaperDlg, void (*)(CUserPaperDlg*)> closer(edit,
                                                                          [](CUserPaperDlg* d) {
                                                                            // This deleter rejects the dialog and does not
                                                                            // delete it, for the pointer is only borrowed. After
                                                                            // a successful OK the dialog is already hidden and
                                                                            // is left alone, so its result stays.
                                                                            if (d->isVisible())
                                                                              d->reject();
                                                                          });
    auto* name = Child<QComboBox>(edit, "mediaName");
    QCOMPARE(name->currentIndex(), 3);  // the Output dialog's entry 4
    Type(name->lineEdit(), QStringLiteral("Roll 320"));
    Type(Child<QLineEdit>(edit, "mediaWidth"), QStringLiteral("320"));
    Child<QPushButton>(edit, "ok")->click();
  });
  Child<QPushButton>(&dialog, "editMediaSize")->click();
  QVERIFY(seen);
  auto* media = Child<QComboBox>(&dialog, "mediaSize");
  QCOMPARE(media->currentIndex(), 4);
  QCOMPARE(media->currentText(), QStringLiteral("Roll 320"));
  // The name and the width were typed and the length of 400 was not touched. The change must reach
  // the stored sizes, the current media and the recomputed valid width alike.
  QCOMPARE(dialog.UserSizes()[3], (MediaSize{"Roll 320", 320.0, 400.0}));
  QCOMPARE(dialog.Settings().media, (MediaSize{"Roll 320", 320.0, 400.0}));
  QCOMPARE(Child<QLineEdit>(&dialog, "validWidth")->text(), QStringLiteral("320.00"));
  QVERIFY(prompts.messages.empty());
}

void OutputDialogTest::mediaNameWithACommaIsRefused() {
  ScriptedPrompts prompts;
  // The 2 is the place in the Output dialog's list, one more than the slot, so the dialog opens on
  // slot 1. The 0 after it is the unit, mm.
  CUserPaperDlg dialog(Sizes(), 2, 0, prompts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* name = Child<QComboBox>(&dialog, "mediaName");
  QCOMPARE(name->currentIndex(), 1);
  QCOMPARE(Child<QLabel>(&dialog, "widthUnit")->text(), QStringLiteral("mm"));
  Type(name->lineEdit(), QStringLiteral("  Roll, 610 "));
  // Another entry first: the edited name is committed, trimmed, into the list.
  name->setCurrentIndex(5);
  // The comma gets into the list without complaint: a name is judged on OK and not when the entry
  // is left. The spaces at both ends are dropped on the way.
  QCOMPARE(name->itemText(1), QStringLiteral("Roll, 610"));
  QCOMPARE(name->lineEdit()->text(), QStringLiteral("User-specified Sizes 6"));
  Child<QPushButton>(&dialog, "ok")->click();
  QCOMPARE(prompts.Texts(), std::vector<std::string>{"\",\" cannot be used as a Media Name."});
  QVERIFY(dialog.isVisible());
  // OK was pressed with entry 5 on view, so all the entries are checked and the dialog goes back
  // to the faulty one.
  QCOMPARE(name->currentIndex(), 1);
  QVERIFY(name->lineEdit()->hasFocus());

  // The untouched entries begin with "User-specified Sizes", so a completing field would turn this
  // one letter into one of those names.
  Type(name->lineEdit(), QStringLiteral("U"));  // not completed to an existing name
  QCOMPARE(name->lineEdit()->text(), QStringLiteral("U"));
  Type(name->lineEdit(), QStringLiteral("Roll 610"));
  Child<QPushButton>(&dialog, "ok")->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.Sizes()[1].name, std::string("Roll 610"));
}

void OutputDialogTest::mediaSizeOutOfRangeKeepsTheEntry() {
  ScriptedPrompts prompts;
  // Place 0 is the data-specified size, which is no user size, so the dialog starts at its first
  // entry. The 1 selects inches: A4's length of 297 / 25.4 reads 11.69.
  CUserPaperDlg dialog(Sizes(), 0, 1, prompts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* name = Child<QComboBox>(&dialog, "mediaName");
  auto* length = Child<QLineEdit>(&dialog, "mediaLength");
  QCOMPARE(name->currentIndex(), 0);
  QCOMPARE(length->text(), QStringLiteral("11.69"));
  Type(length, QStringLiteral("601"));
  name->setCurrentIndex(3);
  QCOMPARE(prompts.Texts(),
           std::vector<std::string>{"Please input a value in the range 1.96 to 600.00."});
  // Unlike a name, a size is checked when its entry is left. The change to entry 3 is taken back,
  // so the wrong value stays on view with the entry it belongs to.
  QCOMPARE(name->currentIndex(), 0);
  QVERIFY(length->hasFocus());
  QCOMPARE(length->selectedText(), QStringLiteral("601"));
  Child<QPushButton>(&dialog, "cancel")->click();
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void OutputDialogTest::pictureOfATiledLayout() {
  // A 500 x 300 mm drawing tiled on 210 x 297 mm pages with 20 mm overlap: 3 x 2 pages.
  OutputSettings s = Drawing({"A4", 210.0, 297.0});
  s.dataMediaWidth = 500.0;
  s.dataMediaLength = 300.0;
  s.tilingOn = true;
  s.overlap = 20.0;
  s.offsetOn = true;
  s.offsetX = 10.0;
  s.offsetY = 10.0;
  // Works out the page rectangles and the covered size from the fields set above. It has to come
  // after them and before the picture is fitted, which uses the covered size.
  RecomputeLayout(s);
  // Pages overlap by 20, so each further one adds 190 across and 277 along. With the offset the
  // drawing needs 510 x 310: 210, 400, 590 makes three across and 297, 574 makes two along.
  QCOMPARE(s.pageRects.size(), std::size_t{6});
  const QImage image =
      RenderLayoutPicture(s, FitLayoutPicture(240, 160, s.coveredWidth, s.coveredLength));
  QVERIFY(CountPixels(image, qRgb(255, 0, 0)) > 0);
  CompareWithReference(image, QStringLiteral("tiled_layout.png"));

  // The dialog draws the same picture into its frame.
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(s, Sizes(), 1, 1, 0, none, prompts);
  dialog.show();
  QWidget* area = dialog.PictureArea();
  const PictureFit fit =
      FitLayoutPicture(area->width(), area->height(), s.coveredWidth, s.coveredLength);
  // The picture widget is made just as large as the fitted picture and placed within its frame, so
  // the sides keep their proportion and the rest of the frame stays free.
  QCOMPARE(dialog.Picture()->geometry(), QRect(fit.x, fit.y, fit.width, fit.height));
  // The expected picture is drawn from the dialog's own settings, which it has recomputed after
  // opening, and at the same fit, so the images can be compared exactly.
  QCOMPARE(dialog.Picture()->Image(), RenderLayoutPicture(dialog.Settings(), fit));
}

void OutputDialogTest::pictureOfAMatrixLayout() {
  // 3 x 2 copies of 100 x 50 mm with 5 mm cut frames on the drawing's own sheet.
  OutputSettings s = Drawing();
  s.matrixOn = true;
  s.horizontalRows = 3;
  s.verticalLines = 2;
  s.cutFrameOn = true;
  s.cutFrameDistance = 5.0;
  RecomputeLayout(s);
  QCOMPARE(s.copyRects.size(), std::size_t{6});
  QCOMPARE(s.frameRects.size(), std::size_t{6});
  const PictureFit fit = FitLayoutPicture(240, 160, s.coveredWidth, s.coveredLength);
  const QImage image = RenderLayoutPicture(s, fit);
  QCOMPARE(image.size(), QSize(fit.width, fit.height));
  // Pages black, frames blue, copies red; the first copy (lowest Y) sits at the bottom left.
  QVERIFY(CountPixels(image, qRgb(0, 0, 0)) > 0);
  QVERIFY(CountPixels(image, qRgb(0, 0, 255)) > 0);
  // The outlines come in one list: the single page and the six frames take the first seven places,
  // so index 7 is the first copy. The index must change with the counts of pages and frames.
  const auto first = PictureOutlines(s, fit.scale)[1 + 6];
  // Image rows count downwards while the drawing's Y goes up, so the copy with the lowest Y has to
  // lie in the lower half.
  QVERIFY(first.bottom > image.height() / 2);
  QCOMPARE(image.pixel(first.left, first.bottom), qRgb(255, 0, 0));
  CompareWithReference(image, QStringLiteral("matrix_layout.png"));
}

void OutputDialogTest::estimateFollowsTheLayoutAndTheCopiesTyped() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 1, 0, 0, none, prompts);
  auto* estimate = Child<QLabel>(&dialog, "estimate");
  QCOMPARE(estimate->text(), QString());  // no estimator: no estimate
  // 1.5 m and 40 s per copy, 0.25 m of travel per matrix copy.
  std::vector<OutputSettings> asked;
  dialog.SetEstimator([&asked](const OutputSettings& layout, const ResumePoint&) {
    asked.push_back(layout);
    CutEstimate e;
    // The job repeats the whole matrix for each copy, so the two counts multiply. At first both
    // are 1, which gives 1500 mm, shown as 1.50 m, and 40 s, shown as 0:40.
    const double copies = layout.copies * static_cast<double>(layout.copyRects.size());
    e.cutLength = 1500 * copies;
    e.travelLength = 250 * copies;
    e.cutSeconds = 40 * copies;
    return e;
  });
  dialog.show();
  QCOMPARE(estimate->text(), QStringLiteral("about 0:40 (cut 1.50 m, travel 0.25 m)"));

  auto* copies = Child<QLineEdit>(&dialog, "copies");
  Type(copies, QStringLiteral("3"));
  QCOMPARE(estimate->text(), QStringLiteral("about 2:00 (cut 4.50 m, travel 0.75 m)"));
  // On the way the field holds "1", "10" and "100", which do have estimates. The last key must
  // clear the text instead of leaving the one for 100 standing.
  Type(copies, QStringLiteral("1000"));  // a count the dialog refuses has no estimate
  QCOMPARE(estimate->text(), QString());
  Type(copies, QStringLiteral("2"));

  QWidget* page = dialog.PagePage();
  dialog.Tabs()->SelectPage(1);
  Child<QCheckBox>(page, "matrix")->click();
  Type(Child<QLineEdit>(page, "horizontalRows"), QStringLiteral("3"));
  // 2 copies of 3 matrix places make 6: 240 s, 9 m of cutting and 1.5 m of travel.
  QCOMPARE(estimate->text(), QStringLiteral("about 4:00 (cut 9.00 m, travel 1.50 m)"));
  QCOMPARE(asked.back().copyRects.size(), std::size_t{3});
  // The estimator gets a layout with the typed count already in it, though the dialog's own
  // settings are not changed until it is left.
  QCOMPARE(asked.back().copies, 2);
  // The dialog's own settings keep the count until it is left.
  QCOMPARE(dialog.Settings().copies, 1);

  CutEstimate unreadable;
  unreadable.error = "broken";
  // Setting an estimator on an open dialog refreshes the text at once. An estimate with an error
  // shows as no text, the same as having no estimator.
  dialog.SetEstimator(
      [unreadable](const OutputSettings&, const ResumePoint&) { return unreadable; });
  QCOMPARE(estimate->text(), QString());
  Child<QPushButton>(&dialog, "cancel")->click();
}

void OutputDialogTest::estimateIsOfTheJobFromTheStartPointTyped() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 5, 0, 0, none, prompts);
  // A minute for each group still to cut; the overcut length shows in the cut length.
  std::vector<std::pair<OutputSettings, ResumePoint>> asked;
  dialog.SetEstimator([&asked](const OutputSettings& layout, const ResumePoint& resume) {
    asked.emplace_back(layout, resume);
    CutEstimate e;
    // With 5 groups, a start at group 1 gives 5 minutes, at 4 two and at 5 one, so the time shown
    // tells which group reached the estimator.
    e.cutSeconds = 60.0 * (6 - resume.group);
    // Turns each millimetre of overcut into a metre of cut length, so that the default of 1.0 can
    // be read off the text as 1.00 m.
    e.cutLength = 1000.0 * (layout.overcutOn ? layout.overcutLength : 0.0);
    return e;
  });
  dialog.show();
  auto* estimate = Child<QLabel>(&dialog, "estimate");
  QCOMPARE(estimate->text(), QStringLiteral("about 5:00 (cut 0.00 m, travel 0.00 m)"));
  dialog.Tabs()->SelectPage(2);
  QWidget* page = dialog.CutPage();
  auto* group = Child<QLineEdit>(page, "resumeGroup");
  Type(group, QStringLiteral("4"));
  QCOMPARE(estimate->text(), QStringLiteral("about 2:00 (cut 0.00 m, travel 0.00 m)"));
  // The group is the last number; the fields left blank stand for the beginning of the job. The
  // extra parentheses keep the macro from splitting at the commas in the braces.
  QVERIFY(asked.back().second == (ResumePoint{1, 0, 1, 1, 4}));
  // A start the job would refuse has no estimate, as a refused copy count has none.
  Type(group, QStringLiteral("6"));
  // One more than the 5 groups there are.
  QCOMPARE(estimate->text(), QString());
  Type(group, QStringLiteral("x"));
  QCOMPARE(estimate->text(), QString());
  Type(group, QStringLiteral("5"));
  QCOMPARE(estimate->text(), QStringLiteral("about 1:00 (cut 0.00 m, travel 0.00 m)"));
  // The options' lengths count as typed too.
  Child<QCheckBox>(page, "overcut")->click();
  QCOMPARE(estimate->text(), QStringLiteral("about 1:00 (cut 1.00 m, travel 0.00 m)"));
  Type(Child<QLineEdit>(page, "overcutLength"), QStringLiteral("2"));
  QCOMPARE(estimate->text(), QStringLiteral("about 1:00 (cut 2.00 m, travel 0.00 m)"));
  QCOMPARE(asked.back().first.overcutLength, 2.0);
  // A blank group means the start again, so the estimate returns to 5:00 and does not vanish as it
  // does for "x". clear() sends no textEdited(), so the page has to follow textChanged().
  group->clear();
  QCOMPARE(estimate->text(), QStringLiteral("about 5:00 (cut 2.00 m, travel 0.00 m)"));
  QVERIFY(asked.back().second.AtStart());
  // Typing into the page takes nothing back into the dialog's settings before it is left.
  QCOMPARE(dialog.Settings().overcutLength, 1.0);
  Child<QPushButton>(&dialog, "cancel")->click();
}

void OutputDialogTest::pictureShowsTheWeedingOfTheOptionsAsTyped() {
  ListedQueues none;
  ScriptedPrompts prompts;
  COutputDlg dialog(Drawing(), Sizes(), 3, 0, 0, none, prompts);
  // A border the distance typed inside each copy's rectangle.
  std::vector<OutputSettings> asked;
  // Stands in for the core's weeding and keeps each layout it was asked about. The count of these
  // tells when the dialog works the weeding out anew and when it keeps what it has.
  dialog.SetWeedingSource([&asked](const OutputSettings& layout) {
    asked.push_back(layout);
    std::vector<CopyWeeding> weeding;
    for (const LayoutRect& r : layout.copyRects) {
      const double d = layout.weedBorderDistance;
      // One entry for each copy, in the order of the copies, with a border but no weed lines.
      weeding.push_back({layout.weedBorderOn, {r.x1 + d, r.y1 + d, r.x2 - d, r.y2 - d}, {}});
    }
    return weeding;
  });
  dialog.show();
  const QRgb green = qRgb(0, 160, 0);
  QCOMPARE(CountPixels(dialog.Picture()->Image(), green), 0);
  QVERIFY(asked.empty());  // both options off: nothing to work out

  dialog.Tabs()->SelectPage(2);
  QWidget* page = dialog.CutPage();
  Child<QCheckBox>(page, "weedBorder")->click();
  QCOMPARE(asked.size(), std::size_t{1});
  // With the default distance of 5 the border is 90 x 40 on the 100 x 50 copy; at 20 it shrinks to
  // 60 x 10. Fewer green pixels therefore mean that the new distance was drawn.
  const int near = CountPixels(dialog.Picture()->Image(), green);
  QVERIFY(near > 0);
  // For a look at the dialog only: with the variable set its picture is saved there, and no check
  // depends on it.
  if (const char* folder = std::getenv("MORVIK_SHOT_DIR")) {
    dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/output_weeding.png"));
  }
  // What the weeding does not depend on leaves it as it was worked out.
  Type(Child<QLineEdit>(page, "resumeGroup"), QStringLiteral("2"));
  // Still the one call from ticking the box: where the job starts has no bearing on the weeding.
  QCOMPARE(asked.size(), std::size_t{1});
  // A wider distance typed draws a smaller border; one out of range draws none.
  Type(Child<QLineEdit>(page, "weedBorderDistance"), QStringLiteral("20"));
  QCOMPARE(asked.back().weedBorderDistance, 20.0);
  const int far = CountPixels(dialog.Picture()->Image(), green);
  QVERIFY(far > 0 && far < near);
  Type(Child<QLineEdit>(page, "weedBorderDistance"), QStringLiteral("200"));
  QCOMPARE(CountPixels(dialog.Picture()->Image(), green), 0);
  Type(Child<QLineEdit>(page, "weedBorderDistance"), QStringLiteral("20"));
  // The picture keeps it through a resize, and a new layout gets its own.
  dialog.resize(dialog.width() + 80, dialog.height() + 40);
  // Lets the pending layout and paint events of the resize run, so the picture read next is the
  // one for the new size.
  QApplication::processEvents();
  QCOMPARE(CountPixels(dialog.Picture()->Image(), green) > 0, true);
  const std::size_t before = asked.size();
  dialog.Tabs()->SelectPage(1);
  Child<QCheckBox>(dialog.PagePage(), "matrix")->click();
  Type(Child<QLineEdit>(dialog.PagePage(), "horizontalRows"), QStringLiteral("2"));
  // More calls, but no exact number: ticking the matrix and typing the rows can each ask. What
  // counts is that the last one was for two copies.
  QVERIFY(asked.size() > before);
  QCOMPARE(asked.back().copyRects.size(), std::size_t{2});
  dialog.Tabs()->SelectPage(2);
  Child<QCheckBox>(page, "weedBorder")->click();
  QCOMPARE(CountPixels(dialog.Picture()->Image(), green), 0);
  // Nothing of it is taken back before the dialog is left.
  QCOMPARE(dialog.Settings().weedBorderDistance, 5.0);
  Child<QPushButton>(&dialog, "cancel")->click();
}

void OutputDialogTest::pictureOfTheWeedingOfADrawing() {
  // Two copies of a circle and a slanted line with a weed border and weed lines every 10 mm,
  // worked out by the core as the job cuts them.
  CutObjectList objects;
  auto circle = std::make_unique<Circle>();
  circle->centre = {30, 25};
  circle->radius = 15;
  circle->colourNumber = 7;
  // The bounds are worked out from the fields set before, so this comes after them and before the
  // object goes into the list. The same holds for the line below.
  circle->RecalcBounds();
  objects.Append(std::move(circle));
  auto line = std::make_unique<Line>();
  line->start = {60, 10};
  line->end = {90, 40};
  line->colourNumber = 7;
  line->RecalcBounds();
  objects.Append(std::move(line));
  CutOrder order;
  // A group for each object. The items differ in their first number, 0 for the circle and 1 for
  // the line, the order in which they were appended.
  order.groups = {CutGroup{0, {CutItem{0, 0, 0, 0}}}, CutGroup{0, {CutItem{1, 0, 0, 0}}}};
  OutputSettings s = Drawing();
  s.matrixOn = true;
  s.horizontalRows = 2;
  s.weedBorderOn = true;
  s.weedBorderDistance = 4.0;
  s.weedLinesOn = true;
  s.weedLineSpacing = 10.0;
  // The loop below runs over the copy rectangles, and these exist for the two rows only after this
  // call.
  RecomputeLayout(s);
  std::vector<CopyWeeding> weeding;
  for (std::size_t i = 0; i < s.copyRects.size(); ++i) {
    weeding.push_back(WeedingOfCopy(objects, order, s, i, 100));
  }
  QCOMPARE(weeding.size(), std::size_t{2});
  QVERIFY(weeding[0].hasBorder && !weeding[0].lines.empty());
  const QImage image =
      RenderLayoutPicture(s, FitLayoutPicture(240, 160, s.coveredWidth, s.coveredLength), weeding);
  QVERIFY(CountPixels(image, qRgb(0, 160, 0)) > 0);
  CompareWithReference(image, QStringLiteral("weeding_layout.png"));
}

void OutputDialogTest::cuttingPageSetsTheOptionsAndWhereTheJobStarts() {
  ListedQueues none;
  ScriptedPrompts prompts;
  OutputSettings s = Drawing();
  // Two copies in the matrix, so that the start at matrix copy 2 typed further down is one the job
  // really has.
  s.matrixOn = true;
  s.horizontalRows = 2;
  COutputDlg dialog(s, Sizes(), 5, 0, 0, none, prompts);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QWidget* page = dialog.CutPage();
  QCOMPARE(dialog.Tabs()->IndexOf(page), 2);
  dialog.Tabs()->SelectPage(2);
  auto* overcutLength = Child<QLineEdit>(page, "overcutLength");
  auto* spacing = Child<QLineEdit>(page, "weedLineSpacing");
  auto* group = Child<QLineEdit>(page, "resumeGroup");
  // Every option off, its field disabled with the default in it; the start is the job's.
  QVERIFY(!overcutLength->isEnabled());
  QVERIFY(!spacing->isEnabled());
  QCOMPARE(overcutLength->text(), QStringLiteral("1.00"));
  QCOMPARE(group->text(), QString());

  Child<QCheckBox>(page, "overcut")->click();
  QVERIFY(overcutLength->isEnabled());
  // Over the limit of 2.00, while the group of 9 below is over the 5 there are. Both are on one
  // page, so this tests the order within it: the options first, then the start.
  Type(overcutLength, QStringLiteral("2.5"));
  Child<QCheckBox>(page, "weedLines")->click();
  QVERIFY(spacing->isEnabled());
  Type(spacing, QStringLiteral("20"));
  Type(group, QStringLiteral("9"));
  auto* close = Child<QPushButton>(&dialog, "close");
  close->click();
  QCOMPARE(prompts.Texts(),
           std::vector<std::string>{"Please input a value in the range 0.00 to 2.00."});
  QVERIFY(overcutLength->hasFocus());
  QVERIFY(dialog.isVisible());

  Type(overcutLength, QStringLiteral("0.5"));
  close->click();
  QCOMPARE(prompts.Texts().back(), std::string("The group to start at must lie from 1 to 5."));
  QVERIFY(group->hasFocus());
  Type(group, QStringLiteral("3"));
  Type(Child<QLineEdit>(page, "resumeMatrixCopy"), QStringLiteral("2"));
  // Closes with the cutting page out of view. What was typed there has to be taken all the same.
  dialog.Tabs()->SelectPage(0);
  close->click();
  QCOMPARE(dialog.result(), int(COutputDlg::kClose));
  QVERIFY(dialog.Settings().overcutOn);
  QCOMPARE(dialog.Settings().overcutLength, 0.5);
  QVERIFY(dialog.Settings().weedLinesOn);
  QCOMPARE(dialog.Settings().weedLineSpacing, 20.0);
  // The border was never ticked, so its distance keeps the default although the page's other
  // fields were read.
  QVERIFY(!dialog.Settings().weedBorderOn);
  QCOMPARE(dialog.Settings().weedBorderDistance, 5.0);
  // Matrix copy 2 and group 3 as typed, the rest from the blank fields. The start is handed out
  // beside the settings and is no part of them.
  QVERIFY(dialog.Resume() == (ResumePoint{1, 0, 2, 1, 3}));

  // The cut simulation's group is offered as the one to start at.
  COutputDlg again(dialog.Settings(), Sizes(), 5, 0, 0, none, prompts);
  // The new dialog got the settings alone, which do not carry the earlier start at group 3. The
  // field shows the offered 4, while the overcut comes back from the settings.
  again.OfferResumeGroup(4);
  QCOMPARE(Child<QLineEdit>(again.CutPage(), "resumeGroup")->text(), QStringLiteral("4"));
  QVERIFY(Child<QCheckBox>(again.CutPage(), "overcut")->isChecked());
  QCOMPARE(Child<QLineEdit>(again.CutPage(), "overcutLength")->text(), QStringLiteral("0.50"));
}

}  // namespace morvik::gui

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(morvik::gui::OutputDialogTest)
#include "output_dialog_test.moc"
