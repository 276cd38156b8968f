// The media list, Condition Settings, Rename and Cut Specification dialogs driven through
// their widgets against temporary settings and factory folders, with the files checked on
// disk after each step, and their placement and column widths kept in the profile.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "../../document/scripted_prompts.h"
#include "../../platform/memory_profile.h"
#include "conditions/condition_dlg.h"
#include "conditions/cut_spec_dlg.h"
#include "conditions/media_list_dlg.h"
#include "conditions/media_name.h"

namespace morvik::gui {

namespace {

namespace fs = std::filesystem;

// Passed to each media list dialog that the tests build themselves; the Cut Specification dialog
// is built without it.
const std::vector<std::string> kReserved(kReservedMediaNames.begin(), kReservedMediaNames.end());

// Binary mode keeps line ends as they are on disk, so comparisons are byte for byte. A file that
// cannot be opened reads as an empty string, so a missing media fails the comparison with Media()
// and throws nothing.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held and does not make missing parent folders. A failed open is silent,
// so a test creates the folder first.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Gives the exact text a saved media must have: key order, blank line and final newline all count,
// because the tests compare it with Read() as a whole. The same text serves as input when a test
// puts a media on disk.
std::string Media(int number, int speed, int force, int quality) {
  return "[Generic]\nProduct=Morvik Version 2.12\n\n[Settings]\nConditionNumber=" +
         std::to_string(number) + "\nSpeed=" + std::to_string(speed) +
         "\nForce=" + std::to_string(force) + "\nQuality=" + std::to_string(quality) + "\n";
}

// Runs `act` on the next modal dialog to open: one not handled before and shown. It waits
// for it on the event loop, so that a dialog opened while another is closing is caught too.
void WhenModal(std::function<void(QWidget*)> act) {
  // WhenModal must be called before the click that opens the dialog: that click does not return
  // until the modal dialog closes, so only a timer already running can reach it. The timer has no
  // parent and goes on polling until it has found its dialog.
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // The "handled" mark lets waiters nest. A waiter started from inside a dialog's own callback
    // still sees that dialog as the active modal one, and has to pass over it until the next one
    // opens.
    if (modal == nullptr || !modal->isVisible() || modal->property("handled").toBool()) return;
    // Marked and stopped before `act` runs, because `act` may click a button that starts another
    // event loop, where this timer would fire again on the same dialog.
    modal->setProperty("handled", true);
    poll->stop();
    // The timer is in the middle of its own signal, so it cannot be deleted directly. A deferred
    // delete also waits until control is back in this event loop, which keeps the captured `act`
    // alive while nested dialogs run.
    poll->deleteLater();
    act(modal);
  });
  poll->start();
}

// Returns null when no descendant has that object name and type. Outside Click the result is used
// unchecked, so the warning is what tells which name was wrong.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qWarning("no child %s", name);
  return child;
}

// Clicking a disabled button does nothing in Qt, so the enabled check turns a silent no-op into a
// named failure. A failed check returns from this helper only, not from the calling test.
void Click(QWidget* dialog, const char* button) {
  auto* b = Child<QPushButton>(dialog, button);
  QVERIFY(b != nullptr);
  QVERIFY2(b->isEnabled(), button);
  b->click();
}

// The operator fills the Condition Settings dialog and presses OK.
std::function<void(QWidget*)> FillCondition(QString name, QString speed, QString force,
                                            int numberIndex, int qualityIndex,
                                            const char* shot = nullptr) {
  // Captures by value, because the callback runs later from the timer, after the arguments of
  // FillCondition are gone. `shot` is copied as a pointer only, so it must point to something
  // lasting, such as a literal.
  return [=](QWidget* modal) {
    QVERIFY(qobject_cast<CConditionDlg*>(modal) != nullptr);
    Child<QLineEdit>(modal, "mediaName")->setText(name);
    Child<QLineEdit>(modal, "speed")->setText(speed);
    Child<QLineEdit>(modal, "force")->setText(force);
    // Both values are list positions, not the numbers saved. Position 1 here is written as
    // ConditionNumber=2, while quality position 4 is written as Quality=4, so
    // FillCondition("Vinyl", "25", "45", 1, 4) matches Media(2, 25, 45, 4).
    Child<QComboBox>(modal, "conditionNumber")->setCurrentIndex(numberIndex);
    Child<QComboBox>(modal, "quality")->setCurrentIndex(qualityIndex);
    if (shot != nullptr && std::getenv("MORVIK_SHOT_DIR") != nullptr) {
      modal->grab().save(QString::fromLocal8Bit(std::getenv("MORVIK_SHOT_DIR")) + "/" + shot);
    }
    Click(modal, "ok");
  };
}

// Reads the cells in row order. Each row must have an item in the column, since the item is used
// without a null check.
QStringList Column(const QTableWidget* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->rowCount(); ++r) texts << list->item(r, column)->text();
  return texts;
}

// The match is exact, including case, and gives the first such row, or -1 if the name is not
// listed. Tests use it so that they need not assume where a new media is placed.
int RowOf(const QTableWidget* list, const QString& name) {
  return static_cast<int>(Column(list, 0).indexOf(name));
}

// Does nothing unless MORVIK_SHOT_DIR is set, so ordinary runs take no pictures. Pending events
// are processed first so that the picture shows the state just reached.
void Shoot(QWidget* widget, const char* name) {
  const char* folder = std::getenv("MORVIK_SHOT_DIR");
  if (folder == nullptr) return;
  QApplication::processEvents();
  widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name);
}

// Opens the in-place editor of a pass cell as a click does.
QComboBox* OpenCellEditor(CCutSpecDlg& dialog, int row, int column) {
  QTableWidget* list = dialog.List();
  // visualRect gives viewport coordinates, which is why the mouse events below go to the viewport
  // and not to the table itself.
  const QRect cell = list->visualRect(list->model()->index(row, column));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  // Null when the click opened no editor; the test of the first column relies on that.
  return list->findChild<QComboBox*>(QStringLiteral("passEditor"));
}

// Chooses `media` in a pass cell with the in-place editor and Enter.
void ChooseInCell(CCutSpecDlg& dialog, int row, int column, const QString& media) {
  QComboBox* editor = OpenCellEditor(dialog, row, column);
  QVERIFY(editor != nullptr);
  // The drop-down list opens along with the editor. It is closed here so that Enter is handled by
  // the combo box itself.
  editor->hidePopup();
  // findText gives -1 for a media that is not offered. Without the check below, setting that index
  // would clear the choice.
  const int index = editor->findText(media);
  QVERIFY2(index >= 0, qPrintable(media));
  editor->setCurrentIndex(index);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // Enter in a dialog can also press its default button, so this proves that the editor used up
  // the key.
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.List()->item(row, column)->text(), media);
  // Waits instead of checking once, since an item view may delete a closed editor only when
  // control returns to the event loop.
  QTRY_VERIFY(dialog.List()->findChild<QComboBox*>(QStringLiteral("passEditor")) == nullptr);
}

// `root` has to stay the first member: members are initialised in declaration order, and the two
// paths are built from it. Neither folder exists at the start, so each test creates what it needs;
// the temporary tree is removed with the object.
struct Folders {
  QTemporaryDir root;
  fs::path settings = fs::path(root.path().toStdString()) / "Settings";
  fs::path factory = fs::path(root.path().toStdString()) / "DefSettings";
  // Appending an empty name adds a trailing separator, so the dialogs receive ".../Settings/" and
  // ".../DefSettings/".
  ConditionFolders Both() const { return {settings / "", factory / ""}; }
};

}  // namespace

// QtTest runs each private slot as a test. Each builds its own folders, profile and prompts, so no
// test depends on what another left behind.
class ConditionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void mediaListCommandsWriteTheSettingsFolder();
  void aSettingsFolderThatIsAFileIsReported();
  void cutSpecificationEditsRowsInPlace();
  void editMediaListRefreshesTheRows();
  void placementAndWidthsComeBack();
};

// One dialog stays open throughout, and each step starts from the files and rows the previous one
// left, so the order of the steps matters.
void ConditionsDialogTest::mediaListCommandsWriteTheSettingsFolder() {
  Folders f;
  // Only the factory folder is made; the settings folder is left out so that New has to create it.
  fs::create_directories(f.factory);
  Write(f.factory / "Vinyl.qcn", Media(2, 30, 50, 3));
  Write(f.factory / "Paper.qcn", Media(3, 10, 20, 1));
  test::MemoryProfile profile;
  test::ScriptedPrompts prompts;
  CMediaListDlg dialog(MediaListMode::Normal, kReserved, f.Both(), "CutSpecify", profile, prompts);
  dialog.show();
  auto* list = Child<QTableWidget>(&dialog, "mediaList");
  QCOMPARE(list->rowCount(), 0);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Media List"));
  QVERIFY(!Child<QPushButton>(&dialog, "copy")->isEnabled());
  // isVisible is false for every child of a window not yet shown, so this check means something
  // only after show().
  QVERIFY(!Child<QPushButton>(&dialog, "add")->isVisible());

  // New: the folder is made and the file written; the new row is selected.
  WhenModal(FillCondition("Vinyl", "25", "45", 1, 4, "condition_settings.png"));
  Click(&dialog, "new");
  QCOMPARE(Read(f.settings / "Vinyl.qcn"), Media(2, 25, 45, 4));
  QCOMPARE(Column(list, 0), QStringList{"Vinyl"});
  QCOMPARE(list->item(0, 2)->text(), QStringLiteral("25"));
  QVERIFY(Child<QPushButton>(&dialog, "modify")->isEnabled());

  // New again with a taken name: the message, then the editor again on what was typed;
  // Cancel there writes nothing.
  WhenModal([](QWidget* modal) {
    Child<QLineEdit>(modal, "mediaName")->setText(QStringLiteral("Vinyl"));
    Child<QLineEdit>(modal, "speed")->setText(QStringLiteral("26"));
    // Set up before OK is clicked, because the refused name brings the editor back within that
    // click. The first dialog is already marked as handled, so the inner waiter fires only for the
    // newly opened one.
    WhenModal([](QWidget* again) {
      QCOMPARE(Child<QLineEdit>(again, "mediaName")->text(), QStringLiteral("Vinyl"));
      QCOMPARE(Child<QLineEdit>(again, "speed")->text(), QStringLiteral("26"));
      Click(again, "cancel");
    });
    Click(modal, "ok");
  });
  Click(&dialog, "new");
  // The scripted prompts record messages instead of opening message boxes, so no waiter is needed
  // for them. The list grows over the whole test until it is cleared.
  QCOMPARE(prompts.messages.size(), std::size_t{1});
  QCOMPARE(prompts.messages[0].text, std::string("A setting with the same name already exists."));
  QCOMPARE(Read(f.settings / "Vinyl.qcn"), Media(2, 25, 45, 4));
  QCOMPARE(Column(list, 0), QStringList{"Vinyl"});

  // A refused field keeps the editor open with the message.
  WhenModal([&](QWidget* modal) {
    // 101 is the first value above the allowed range of 0 to 100.
    Child<QLineEdit>(modal, "speed")->setText(QStringLiteral("101"));
    Click(modal, "ok");
    QVERIFY(modal->isVisible());
    Click(modal, "cancel");
  });
  Click(&dialog, "new");
  QCOMPARE(prompts.messages.back().text, std::string("Please enter an integer between 0 and 100."));

  // Copy under a new name, Modify with a new name, Delete.
  list->selectRow(RowOf(list, "Vinyl"));
  WhenModal(FillCondition("Gloss", "40", "60", 0, 10));
  Click(&dialog, "copy");
  QCOMPARE(Read(f.settings / "Gloss.qcn"), Media(1, 40, 60, 10));
  list->selectRow(RowOf(list, "Gloss"));
  // A Modify that changes the name has to move the media: the file under the old name goes and one
  // under the new name appears.
  WhenModal(FillCondition("Gloss Film", "41", "60", 0, 10));
  Click(&dialog, "modify");
  QVERIFY(!fs::exists(f.settings / "Gloss.qcn"));
  QCOMPARE(Read(f.settings / "Gloss Film.qcn"), Media(1, 41, 60, 10));
  QVERIFY(RowOf(list, "Gloss Film") >= 0);
  list->selectRow(RowOf(list, "Gloss Film"));
  Click(&dialog, "delete");
  QVERIFY(!fs::exists(f.settings / "Gloss Film.qcn"));
  QCOMPARE(Column(list, 0), QStringList{"Vinyl"});
  // With the deleted row gone nothing is selected, so Delete is off again although Vinyl is still
  // listed.
  QVERIFY(!Child<QPushButton>(&dialog, "delete")->isEnabled());

  // Load: the factory list; Vinyl is there already: No, then a new name in Rename.
  prompts.messages.clear();
  // The answer to the question about the existing Vinyl. No leads to the Rename dialog instead of
  // overwriting the file.
  prompts.answers = {MessageAnswer::No};
  WhenModal([&](QWidget* modal) {
    auto* add = qobject_cast<CMediaListDlg*>(modal);
    QVERIFY(add != nullptr);
    QCOMPARE(add->windowTitle(), QStringLiteral("Add Media to List"));
    QVERIFY(!Child<QPushButton>(add, "new")->isVisible());
    auto* factory = Child<QTableWidget>(add, "mediaList");
    QCOMPARE(factory->rowCount(), 2);
    QVERIFY(!Child<QPushButton>(add, "add")->isEnabled());
    // Selects one media that clashes and one that does not, so a single Add covers both Rename and
    // the plain copy of Paper.
    factory->selectAll();
    Shoot(add, "media_add.png");
    WhenModal([](QWidget* rename) {
      QVERIFY(qobject_cast<CRenameDlg*>(rename) != nullptr);
      auto* name = Child<QLineEdit>(rename, "newName");
      QCOMPARE(name->text(), QStringLiteral("Vinyl"));
      QCOMPARE(name->selectedText(), QStringLiteral("Vinyl"));
      name->setText(QString());
      QVERIFY(!Child<QPushButton>(rename, "ok")->isEnabled());
      // Joined to the settings folder, this name would point one level up, at Vinyl.qcn in the
      // root. The test checks later that no such file was made.
      name->setText(QStringLiteral("../Vinyl"));
      Click(rename, "ok");  // refused: the dialog stays
      QVERIFY(rename->isVisible());
      name->setText(QStringLiteral("Vinyl Factory"));
      Shoot(rename, "rename.png");
      Click(rename, "ok");
    });
    Click(add, "add");
  });
  Click(&dialog, "load");
  // The question about the existing name and the refusal of "../Vinyl", counted from the clear
  // above.
  QCOMPARE(prompts.messages.size(), std::size_t{2});
  QCOMPARE(prompts.messages[1].text, std::string("../Vinyl cannot be used as a Media Name"));
  QCOMPARE(Read(f.settings / "Vinyl.qcn"), Media(2, 25, 45, 4));
  QCOMPARE(Read(f.settings / "Vinyl Factory.qcn"), Media(2, 30, 50, 3));
  QCOMPARE(Read(f.settings / "Paper.qcn"), Media(3, 10, 20, 1));
  QVERIFY(!fs::exists(f.root.path().toStdString() + "/Vinyl.qcn"));
  // Sorted so that the check does not depend on the order in which the list shows the media.
  QStringList names = Column(list, 0);
  names.sort();
  QCOMPARE(names, (QStringList{"Paper", "Vinyl", "Vinyl Factory"}));
  Shoot(&dialog, "media_list.png");

  // A file that cannot be read shows the defaults; a folder named like a media is no media.
  Write(f.settings / "Junk.qcn", std::string("\0\x01\xfe\xff", 4));
  fs::create_directory(f.settings / "Folder.qcn");
  // The two entries were made behind the dialog's back. Opening Load and cancelling it is enough
  // for the list to show the new file.
  WhenModal([](QWidget* add) { Click(add, "cancel"); });
  Click(&dialog, "load");
  const int junk = RowOf(list, "Junk");
  QVERIFY(junk >= 0);
  // The four columns after the name are joined so that one comparison covers them all.
  QCOMPARE(list->item(junk, 1)->text() + list->item(junk, 2)->text() + list->item(junk, 3)->text() +
               list->item(junk, 4)->text(),
           QStringLiteral("1000"));
  QCOMPARE(RowOf(list, "Folder"), -1);
  Click(&dialog, "close");
  QCOMPARE(dialog.result(), CMediaListDlg::kClosed);
}

void ConditionsDialogTest::aSettingsFolderThatIsAFileIsReported() {
  Folders f;
  // A plain file takes the folder's path, so the settings folder cannot be created.
  Write(f.settings, "in the way");
  test::MemoryProfile profile;
  test::ScriptedPrompts prompts;
  CMediaListDlg dialog(MediaListMode::Normal, kReserved, f.Both(), "CutSpecify", profile, prompts);
  dialog.show();
  // Only one waiter is set. After the message New has to return without opening the editor again,
  // or the click below would not come back.
  WhenModal(FillCondition("Vinyl", "25", "45", 1, 4));
  Click(&dialog, "new");
  QCOMPARE(prompts.messages.size(), std::size_t{1});
  QCOMPARE(prompts.messages[0].text, std::string("Cannot create a folder for the file settings"));
  QCOMPARE(prompts.messages[0].icon, MessageIcon::Exclamation);
  QCOMPARE(Read(f.settings), std::string("in the way"));
  dialog.reject();
  QCOMPARE(dialog.result(), CMediaListDlg::kClosed);
}

void ConditionsDialogTest::cutSpecificationEditsRowsInPlace() {
  Folders f;
  fs::create_directories(f.settings);
  Write(f.settings / "Vinyl.qcn", Media(2, 30, 50, 3));
  Write(f.settings / "Paper.qcn", Media(3, 10, 20, 1));
  CutSpecification spec;
  // Lower case on purpose: the media file is Paper.qcn, and both the combo box and the result must
  // give the name as the file spells it.
  spec.defaultSettingName = "paper";
  const auto row = [](std::int32_t key, const char* name, Rgb colour,
                      std::vector<std::string> media) {
    CutSpecRow r;
    r.key = key;
    r.name = name;
    r.colour = colour;
    r.mediaSlots = std::move(media);
    return r;
  };
  // The rows have one or two media slots, fewer than the dialog keeps; the result at the end shows
  // them filled up to five.
  spec.layerRows = {row(0, "Outline", 0, {"Default Settings", " "}),
                    row(1, "Holes", 0, {"Vinyl", "Deleted"}),
                    row(2, "Marks", 0, {"Default Settings"})};
  spec.colourRows = {row(1, "RGB(255,   0,   0)", MakeRgb(255, 0, 0), {"Default Settings"}),
                     row(5, "RGB(  0,   0, 255)", MakeRgb(0, 0, 255), {"Default Settings"})};
  test::MemoryProfile profile;
  test::ScriptedPrompts prompts;
  CCutSpecDlg dialog(spec, f.Both(), profile, prompts);
  dialog.show();
  QTableWidget* list = dialog.List();
  QCOMPARE(Column(list, 0), (QStringList{"Outline", "Holes", "Marks"}));
  QCOMPARE(Column(list, 1), (QStringList{"Default Settings", "Vinyl", "Default Settings"}));
  QCOMPARE(Column(list, 2), (QStringList{" ", " ", " "}));  // "Deleted" is no media
  QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Layer"));
  auto* defaults = Child<QComboBox>(&dialog, "defaultSettings");
  QCOMPARE(defaults->currentText(), QStringLiteral("Paper"));
  QVERIFY(defaults->isEnabled());
  QVERIFY(Child<QComboBox>(&dialog, "cutMethod")->isEnabled());

  // Escape closes the editor, not the dialog, and changes nothing.
  QComboBox* editor = OpenCellEditor(dialog, 0, 2);
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->count(), 4);  // " ", "Default Settings", and the two media
  // The drop-down list appears without a further click, possibly a little later, so the test waits
  // for it.
  QTRY_VERIFY(editor->view()->isVisible());
  if (std::getenv("MORVIK_SHOT_DIR") != nullptr) {
    // The drop-down is a window of its own: the screen shows both.
    QApplication::processEvents();
    const QRect around = dialog.frameGeometry().united(editor->view()->window()->geometry());
    dialog.screen()
        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .save(QString::fromLocal8Bit(std::getenv("MORVIK_SHOT_DIR")) + "/cut_spec_editor.png");
  }
  // Escape is tried twice: here in the open drop-down list, and below in the combo box with the
  // list closed. In both cases only the editor may close.
  QTest::keyClick(editor->view(), Qt::Key_Escape);
  QTRY_VERIFY(list->findChild<QComboBox*>(QStringLiteral("passEditor")) == nullptr);
  QVERIFY(dialog.isVisible());
  QCOMPARE(list->item(0, 2)->text(), QStringLiteral(" "));
  // The earlier editor has been deleted by now, so the pointer must be fetched again.
  editor = OpenCellEditor(dialog, 0, 2);
  QVERIFY(editor != nullptr);
  editor->hidePopup();
  QTest::keyClick(editor, Qt::Key_Escape);
  QTRY_VERIFY(list->findChild<QComboBox*>(QStringLiteral("passEditor")) == nullptr);
  QVERIFY(dialog.isVisible());

  // A choice with Enter: the cell and the row take it; the dialog stays open.
  ChooseInCell(dialog, 0, 2, QStringLiteral("Paper"));
  // Column 0 holds the name, so column 2 is mediaSlots[1]. Result() already shows the choice while
  // the dialog is still open.
  QCOMPARE(dialog.Result().layerRows[0].mediaSlots[1], std::string("Paper"));
  // A click on the first column edits nothing.
  QVERIFY(OpenCellEditor(dialog, 1, 0) == nullptr);

  // Moving rows: not past the ends.
  auto* up = Child<QToolButton>(&dialog, "rowUp");
  auto* down = Child<QToolButton>(&dialog, "rowDown");
  list->selectRow(0);
  QVERIFY(up->isEnabled());
  up->click();
  QCOMPARE(Column(list, 0), (QStringList{"Outline", "Holes", "Marks"}));
  down->click();
  QCOMPARE(Column(list, 0), (QStringList{"Holes", "Outline", "Marks"}));
  // The selection moves with the row: Outline was at 0, went down one, and is still the current
  // row at 1.
  QCOMPARE(list->currentRow(), 1);
  list->selectRow(2);
  down->click();
  QCOMPARE(Column(list, 0), (QStringList{"Holes", "Outline", "Marks"}));
  // The check box of a row.
  list->item(2, 0)->setCheckState(Qt::Unchecked);
  Shoot(&dialog, "cut_spec_layer.png");

  // Color: the colour rows, their first column painted in the row's colour.
  Child<QComboBox>(&dialog, "cutMethod")->setCurrentIndex(1);
  QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Color"));
  QCOMPARE(list->rowCount(), 2);
  // Up was on while a layer row was selected; after the switch to the colour rows it is off.
  QVERIFY(!up->isEnabled());
  QApplication::processEvents();
  const QImage picture = list->viewport()->grab().toImage();
  for (int r = 0; r < 2; ++r) {
    const QRect cell = list->visualRect(list->model()->index(r, 0));
    const QColor expected = r == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255);
    const int ratio = static_cast<int>(picture.devicePixelRatio());
    // Right of the check box, in the cell's middle.
    const QPoint probe((cell.right() - 6) * ratio, cell.center().y() * ratio);
    QCOMPARE(picture.pixelColor(probe), expected);
  }
  Shoot(&dialog, "cut_spec_color.png");
  Click(&dialog, "ok");
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  const CutSpecification result = dialog.Result();
  QCOMPARE(result.cutMethod, kCutMethodColor);
  QCOMPARE(result.defaultSettingName, std::string("Paper"));
  // The layer rows come back edited and in their new order even though OK was pressed with the
  // colour rows on show.
  QCOMPARE(result.layerRows[0].name, std::string("Holes"));
  // Outline, now second, started with "Default Settings" and " ". The edit put Paper in the second
  // slot, and the rest are filled with " ".
  QCOMPARE(result.layerRows[1].mediaSlots,
           (std::vector<std::string>{"Default Settings", "Paper", " ", " ", " "}));
  // "Deleted" has no file in the settings folder, so its slot comes back as " " and the stale name
  // is not kept.
  QCOMPARE(result.layerRows[0].mediaSlots[1], std::string(" "));
  QCOMPARE(result.layerRows[2].checked, 0);
}

void ConditionsDialogTest::editMediaListRefreshesTheRows() {
  Folders f;
  fs::create_directories(f.settings);
  Write(f.settings / "Vinyl.qcn", Media(2, 30, 50, 3));
  CutSpecification spec;
  CutSpecRow row;
  row.name = "Outline";
  // The same media in both slots shows the two fallbacks when it is deleted: the first slot
  // becomes "Default Settings", the second " ".
  row.mediaSlots = {"Vinyl", "Vinyl"};
  spec.layerRows = {row};
  spec.defaultSettingName = "Vinyl";
  test::MemoryProfile profile;
  test::ScriptedPrompts prompts;
  CCutSpecDlg dialog(spec, f.Both(), profile, prompts);
  dialog.show();
  auto* defaults = Child<QComboBox>(&dialog, "defaultSettings");
  QCOMPARE(defaults->count(), 1);  // one media: chosen, nothing to choose
  QVERIFY(!defaults->isEnabled());

  // In the media list: Vinyl deleted, Gloss made.
  WhenModal([](QWidget* modal) {
    auto* list = Child<QTableWidget>(modal, "mediaList");
    list->selectRow(0);
    Click(modal, "delete");
    // Started only now, inside the media list's callback, so that it catches the Condition
    // Settings dialog opened by New.
    WhenModal(FillCondition("Gloss", "20", "20", 0, 0));
    Click(modal, "new");
    Click(modal, "close");
  });
  Click(&dialog, "editMediaList");
  QVERIFY(!fs::exists(f.settings / "Vinyl.qcn"));
  QVERIFY(fs::exists(f.settings / "Gloss.qcn"));
  QCOMPARE(defaults->count(), 1);
  // The default was the deleted Vinyl, so it moves to the one media left. The count is 1 before
  // and after, and only the name shows the change.
  QCOMPARE(defaults->currentText(), QStringLiteral("Gloss"));
  QCOMPARE(dialog.List()->item(0, 1)->text(), QStringLiteral("Default Settings"));
  QCOMPARE(dialog.List()->item(0, 2)->text(), QStringLiteral(" "));
  ChooseInCell(dialog, 0, 2, QStringLiteral("Gloss"));
  Click(&dialog, "ok");
  QCOMPARE(dialog.Result().defaultSettingName, std::string("Gloss"));
  QCOMPARE(dialog.Result().layerRows[0].mediaSlots,
           (std::vector<std::string>{"Default Settings", "Gloss", " ", " ", " "}));
  // The media list kept its placement under the Cut Specification's section.
  QVERIFY(profile.GetInt("CutSpecify\\MediaList", "Left", -9999) != -9999);
}

void ConditionsDialogTest::placementAndWidthsComeBack() {
  Folders f;
  test::MemoryProfile profile;
  test::ScriptedPrompts prompts;
  CutSpecification spec;
  // Measured in the first block and compared in the later ones, because the natural size depends
  // on fonts and screen.
  QSize design;
  {
    CCutSpecDlg dialog(spec, f.Both(), profile, prompts);
    dialog.show();
    design = dialog.size();
    QCOMPARE(dialog.minimumSize(), design);
    QCOMPARE(dialog.List()->columnWidth(0), 120);
    QVERIFY(dialog.List()->columnWidth(3) >= 100);  // the default, or what the font needs
    dialog.List()->setColumnWidth(0, 150);
    // Narrower than the 100 a new dialog gives at least, so reopening at 80 shows that a saved
    // width wins over the default.
    dialog.List()->setColumnWidth(3, 80);
    // Taller only: the design may already fill the width of the test's screen.
    dialog.setGeometry(0, 30, design.width(), design.height() + 50);
    Click(&dialog, "cancel");  // also Cancel keeps them
  }
  QCOMPARE(profile.GetInt("CutSpecify", "Top", -9999), 30);
  // Bottom is top plus height, one more than QRect::bottom() gives. With a design height of 400
  // the dialog is 450 high and Bottom is 480.
  QCOMPARE(profile.GetInt("CutSpecify", "Bottom", -9999), 30 + design.height() + 50);
  QCOMPARE(profile.GetInt("CutSpecify", "ShowCmd", -9999), 1);
  QCOMPARE(profile.GetInt("CutSpecify", "Column3", 0), 80);
  // The first column is saved under a name of its own, not by number, while the layers are shown.
  QCOMPARE(profile.GetInt("CutSpecify", "ColumnLayer", 0), 150);
  {
    CCutSpecDlg dialog(spec, f.Both(), profile, prompts);
    dialog.show();
    QCOMPARE(dialog.size(), QSize(design.width(), design.height() + 50));
    QCOMPARE(dialog.List()->columnWidth(0), 150);
    QCOMPARE(dialog.List()->columnWidth(3), 80);
    dialog.accept();
  }
  // A saved rectangle smaller than the design opens at the design size.
  profile.WriteInt("CutSpecify", "Right", 60);
  profile.WriteInt("CutSpecify", "Bottom", 60);
  {
    CCutSpecDlg dialog(spec, f.Both(), profile, prompts);
    dialog.show();
    QCOMPARE(dialog.size(), design);
    dialog.reject();
  }
  // The media list keeps its own, under its section.
  {
    CMediaListDlg dialog(MediaListMode::Normal, kReserved, f.Both(), "CutSpecify", profile,
                         prompts);
    dialog.show();
    auto* list = Child<QTableWidget>(&dialog, "mediaList");
    QCOMPARE(list->columnWidth(0), 150);
    // Different from the 150 in the Cut Specification's section, so a width written to the wrong
    // section would show in the checks below.
    list->setColumnWidth(0, 210);
    Click(&dialog, "close");
  }
  QCOMPARE(profile.GetInt("CutSpecify\\MediaList", "Column0", 0), 210);
  QCOMPARE(profile.GetInt("CutSpecify", "Column0", 0), 150);  // the Cut Specification's own
  CMediaListDlg again(MediaListMode::Normal, kReserved, f.Both(), "CutSpecify", profile, prompts);
  again.show();
  QCOMPARE(Child<QTableWidget>(&again, "mediaList")->columnWidth(0), 210);
  again.reject();
}

}  // namespace morvik::gui

// Supplies main(), which creates the application object that widgets need and runs the class. The
// .moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(morvik::gui::ConditionsDialogTest)
#include "conditions_dialog_test.moc"
