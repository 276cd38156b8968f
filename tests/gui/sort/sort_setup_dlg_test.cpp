// The Sort Settings dialog's widgets: the lists in millimetres and inches with their
// selections, the priority slider, and what OK hands back.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "sort/sort_setup_dlg.h"

using morvik::SortSettings;
using morvik::gui::CSortSetupDlg;

namespace {

// Reads the entries in index order, so comparing the result checks the number and order of entries
// as well as their wording.
QStringList Texts(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each run builds its own dialog, so no selection carries over between
// rows.
class SortSetupDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void listsInMillimetresAndInches_data() {
    // Column names and types must match the QFETCH calls in the test, which are only checked at
    // run time.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("unitLabel");
    QTest::addColumn<QStringList>("spacing");
    QTest::addColumn<QStringList>("chainLine");
    QTest::newRow("mm") << 0 << "mm" << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5",
                                                    "0.6", "0.7", "0.8", "0.9", "1.0"}
                        << QStringList{"0", "1", "2", "3", "4", "5", "10", "15", "20"};
    // The same steps divided by 25.4 and rounded, spacing to three decimals and chain line to two:
    // 0.7 mm gives 0.028, 0.8 mm gives 0.031, and 20 mm gives 0.79.
    QTest::newRow("inch") << 1 << "inch"
                          << QStringList{"0.000", "0.004", "0.008", "0.012", "0.016", "0.020",
                                         "0.024", "0.028", "0.031", "0.035", "0.039"}
                          << QStringList{"0.00", "0.04", "0.08", "0.12", "0.16",
                                         "0.20", "0.39", "0.59", "0.79"};
  }

  void listsInMillimetresAndInches() {
    QFETCH(int, unit);
    QFETCH(QString, unitLabel);
    QFETCH(QStringList, spacing);
    QFETCH(QStringList, chainLine);
    CSortSetupDlg dialog(SortSettings{}, unit);
    QCOMPARE(Texts(dialog.spacingList()), spacing);
    QCOMPARE(Texts(dialog.chainLineList()), chainLine);
    QCOMPARE(dialog.spacingUnitLabel()->text(), unitLabel);
    QCOMPARE(dialog.chainLineUnitLabel()->text(), unitLabel);
    // The defaults: 0.5 mm spacing, 5 mm chain line, the slider in the middle.
    QCOMPARE(dialog.spacingList()->currentIndex(), 5);
    // Index and millimetres agree only up to 5 in this list; index 6 already stands for 10 mm.
    QCOMPARE(dialog.chainLineList()->currentIndex(), 5);
    QCOMPARE(dialog.prioritySlider()->value(), 1);
    QCOMPARE(dialog.prioritySlider()->minimum(), 0);
    QCOMPARE(dialog.prioritySlider()->maximum(), 2);
    // Each entry carries its value, whatever its text.
    QCOMPARE(dialog.spacingList()->itemData(10).toInt(), 10);
    // This holds in the inch row too, where the entry reads 0.79: the data stays in millimetres.
    // Spacing data counts tenths, so 10 above means 1.0 mm.
    QCOMPARE(dialog.chainLineList()->itemData(8).toInt(), 20);
  }

  void okStoresTheChosenValues_data() {
    // The two stored columns go into the dialog, slider and chainIndex are the positions expected
    // on opening, and the last two are expected back after OK.
    QTest::addColumn<int>("storedPriority");
    QTest::addColumn<int>("storedChainLine");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("chainIndex");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("chainLine");
    QTest::newRow("60 opens in the middle, becomes 50") << 60 << 5 << 1 << 5 << 50 << 5;
    // Not rounding to the nearest position: 40 is closer to 50, yet it opens at 0.
    QTest::newRow("40 opens at feed direction, becomes 0") << 40 << 5 << 0 << 5 << 0 << 5;
    QTest::newRow("100 opens at distance") << 100 << 20 << 2 << 8 << 100 << 20;
    // A value missing from the list selects the first entry, so OK replaces the stored 7 with 0
    // even though nobody touched the list.
    QTest::newRow("chain line 7 is not offered: 0") << 50 << 7 << 1 << 0 << 50 << 0;
  }

  void okStoresTheChosenValues() {
    QFETCH(int, storedPriority);
    QFETCH(int, storedChainLine);
    QFETCH(int, slider);
    QFETCH(int, chainIndex);
    QFETCH(int, priority);
    QFETCH(int, chainLine);
    SortSettings stored;
    stored.sortMode = 255;
    stored.groupPriority = storedPriority;
    stored.chainLine = storedChainLine;
    CSortSetupDlg dialog(stored, 0);
    QCOMPARE(dialog.prioritySlider()->value(), slider);
    QCOMPARE(dialog.chainLineList()->currentIndex(), chainIndex);
    // Called directly on a dialog that was never shown; the settings are read after it.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const SortSettings result = dialog.settings();
    QCOMPARE(result.groupPriority, priority);
    QCOMPARE(result.chainLine, chainLine);
    QCOMPARE(result.spacing, 5);
    QCOMPARE(result.sortMode, 255);  // not edited here
  }

  void okTakesWhatTheOperatorChose() {
    // Opened in inches, yet the results below are in the stored units: index 10 gives 10 tenths of
    // a millimetre, index 7 gives 15 mm, and slider position 2 gives 100.
    CSortSetupDlg dialog(SortSettings{}, 1);
    dialog.spacingList()->setCurrentIndex(10);
    dialog.chainLineList()->setCurrentIndex(7);
    dialog.prioritySlider()->setValue(2);
    dialog.accept();
    const SortSettings result = dialog.settings();
    QCOMPARE(result.spacing, 10);
    QCOMPARE(result.chainLine, 15);
    QCOMPARE(result.groupPriority, 100);
  }

  void theTravelSearchIsChosenWithItsTimeLimit() {
    CSortSetupDlg dialog(SortSettings{}, 0);
    QCheckBox* optimise = dialog.optimiseTravelBox();
    QSpinBox* seconds = dialog.travelSecondsBox();
    // Off by default, the limit of 2 s shown but not editable until it is on.
    QVERIFY(!optimise->isChecked());
    QCOMPARE(seconds->value(), 2);
    QVERIFY(!seconds->isEnabled());
    QCOMPARE(seconds->minimum(), 1);
    QCOMPARE(seconds->maximum(), 60);
    // No event loop runs before the next check, so the spin box must be enabled within this call.
    optimise->setChecked(true);
    QVERIFY(seconds->isEnabled());
    seconds->setValue(12);
    dialog.accept();
    QCOMPARE(dialog.settings().optimiseTravel, 1);
    QCOMPARE(dialog.settings().travelSeconds, 12);

    SortSettings stored;
    stored.optimiseTravel = 1;
    stored.travelSeconds = 5;
    CSortSetupDlg again(stored, 0);
    QVERIFY(again.optimiseTravelBox()->isChecked());
    QVERIFY(again.travelSecondsBox()->isEnabled());
    // Switching the search off must not lose its limit: the stored 5 s still comes back.
    again.optimiseTravelBox()->setChecked(false);
    again.accept();
    QCOMPARE(again.settings().optimiseTravel, 0);
    QCOMPARE(again.settings().travelSeconds, 5);
  }
};

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SortSetupDlgTest)
#include "sort_setup_dlg_test.moc"
