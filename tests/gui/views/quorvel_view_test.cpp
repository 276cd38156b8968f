// The drawing view on the offscreen platform: fit and zoom limits, the coordinate pane,
// selection by click and band, the editing commands' enabling, the sort commands and the
// Sort Settings command, Escape and the group cursor.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "../../support/drawing_by_hand.h"
#include "../../support/dxf_text.h"
#include "sort/sort_setup_dlg.h"
#include "test_view_host.h"

using morvik::test::ViewFixture;
using namespace morvik::gui;

namespace {

const std::string kData = MORVIK_TEST_DATA;
const std::string kSelection = kData + "/gui/selection.dxf";
const std::string kShopSign = std::string(MORVIK_SOURCE_DIR) + "/samples/shop-sign.dxf";

CommandState Update(CQUORVELView& view, int id) {
  CommandState state;
  state.enabled = false;
  const bool decided = view.OnUpdateCommand(id, state);
  Q_ASSERT(decided);
  return state;
}

bool Enabled(CQUORVELView& view, int id) { return Update(view, id).enabled; }
bool Checked(CQUORVELView& view, int id) { return Update(view, id).checked; }

// Window pixels of a drawing point in the selection drawing at its fit zoom: 30 x 12 mm in a
// 400 x 400 window is 400 x 161 pixels, 13.3 pixels a millimetre, 119 pixels from the top.
QPoint SelectionPixel(double x, double y) {
  return QPoint(static_cast<int>(x * 399.0 / 30.0),
                static_cast<int>((12.0 - y) * 399.0 / 30.0) + 119);
}

void Click(QWidget* viewport, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mousePress(viewport, Qt::LeftButton, modifiers, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, at);
}

void Drag(QWidget* viewport, Qt::MouseButton button, QPoint from, QPoint to) {
  QTest::mousePress(viewport, button, {}, from);
  QTest::mouseMove(viewport, (from + to) / 2);
  QTest::mouseMove(viewport, to);
  QTest::mouseRelease(viewport, button, {}, to);
}

// The view's work per slice of a picture for the life of the guard, put back however the
// test leaves.
class SliceWork {
 public:
  explicit SliceWork(std::size_t work) : saved_(CQUORVELView::sliceWork) {
    CQUORVELView::sliceWork = work;
  }
  ~SliceWork() { CQUORVELView::sliceWork = saved_; }
  SliceWork(const SliceWork&) = delete;
  SliceWork& operator=(const SliceWork&) = delete;

 private:
  std::size_t saved_;
};

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// `count` short lines on a grid of `spacing` mm, 80 to a row.
void WriteLineGrid(const QString& path, int count, double spacing) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QByteArray text = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < count; ++i) {
    const double x = (i % 80) * spacing, y = (i / 80) * spacing;
    text += QStringLiteral("0\nLINE\n8\n0\n10\n%1\n20\n%2\n11\n%3\n21\n%4\n")
                .arg(x)
                .arg(y)
                .arg(x + 3.0)
                .arg(y + 2.0 + (i % 3))
                .toLatin1();
  }
  text += "0\nENDSEC\n0\nEOF\n";
  file.write(text);
}

bool Blank(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != qRgb(255, 255, 255)) return false;
    }
  }
  return true;
}

// Runs the event loop until the view's picture is whole; false if it never is.
bool FinishPicture(CQUORVELView& view, int* turns = nullptr) {
  int n = 0;
  while (!view.PictureComplete() && n < 10000) {
    QCoreApplication::processEvents();
    ++n;
  }
  if (turns != nullptr) *turns = n;
  return view.PictureComplete();
}

// From how many missing outlines the view makes them on several threads, for the life of
// the guard.
class KeepAheadFrom {
 public:
  explicit KeepAheadFrom(std::size_t count) : saved_(CQUORVELView::keepAheadFrom) {
    CQUORVELView::keepAheadFrom = count;
  }
  ~KeepAheadFrom() { CQUORVELView::keepAheadFrom = saved_; }
  KeepAheadFrom(const KeepAheadFrom&) = delete;
  KeepAheadFrom& operator=(const KeepAheadFrom&) = delete;

 private:
  std::size_t saved_;
};

// 6,000 objects of every curved kind on a 5 mm grid, each sixth one a line on a layer that is
// off and each sixth a circle far smaller than a pixel at fit.
void WriteMixedGrid(const QString& path) {
  morvik::test::DxfText dxf;
  dxf.Section("TABLES").Group(0, "TABLE").Group(2, "LAYER");
  dxf.Group(0, "LAYER").Group(2, "0").Group(62, "7");
  dxf.Group(0, "LAYER").Group(2, "OFF").Group(62, "-3");
  dxf.Group(0, "ENDTAB").EndSection().Section("ENTITIES");
  for (int i = 0; i < 6000; ++i) {
    const double x = (i % 80) * 5.0, y = (i / 80) * 5.0;
    switch (i % 6) {
      case 0: dxf.Group(0, "CIRCLE").Group(8, "0").Group(10, x).Group(20, y).Group(40, 2.0); break;
      case 1: dxf.Group(0, "CIRCLE").Group(8, "0").Group(10, x).Group(20, y).Group(40, 0.01); break;
      case 2:
        dxf.Group(0, "ARC").Group(8, "0").Group(10, x).Group(20, y).Group(40, 2.2);
        dxf.Group(50, 10.0 * (i % 7)).Group(51, 200.0 + i % 11);
        break;
      case 3:
        dxf.Group(0, "LWPOLYLINE").Group(8, "0").Group(90, "3").Group(70, "1");
        dxf.Group(10, x).Group(20, y).Group(42, 0.7);
        dxf.Group(10, x + 3.0).Group(20, y).Group(10, x + 1.5).Group(20, y + 2.5);
        break;
      case 4: {
        dxf.Group(0, "SPLINE").Group(8, "0").Group(70, "8").Group(71, "3").Group(72, "9");
        dxf.Group(73, "5");
        for (const double knot : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0, 2.0}) dxf.Group(40, knot);
        const double ys[] = {0.0, 4.0, -1.0, 3.5, 0.5};
        for (int c = 0; c < 5; ++c) dxf.Group(10, x + c * 1.0).Group(20, y + ys[c]);
        break;
      }
      default: dxf.Line(x, y, x + 3.0, y + 2.0 + (i % 3), "OFF"); break;
    }
  }
  dxf.EndSection().Eof();
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(dxf.Text()));
}

}  // namespace

class QuorvelViewTest : public QObject {
  Q_OBJECT

 private slots:
  void fitGivesTheWholeDrawing() {
    ViewFixture f;
    QVERIFY(f.Open(kShopSign));
    // 300 x 150 mm is 300000 x 150000 logical units; the 400 pixels of width decide, and the
    // right-most line (x = 300 mm) falls on the last of them.
    QCOMPARE(f.view->zoom(), 399.0 / 300000.0);
    QCOMPARE(f.view->zoomGeometry().deviceSize, (IntSize{400, 201}));
    QVERIFY(!f.view->horizontalScrollBar()->isVisible());
    QVERIFY(!f.view->verticalScrollBar()->isVisible());
    QCOMPARE(f.view->GetDeviceScrollPosition(), (IntPoint{0, -99}));
    QCOMPARE(f.host.sortMode, QStringLiteral("None"));
    QVERIFY(!f.host.zoomText.isEmpty());

    // Zooming in brings the bars; Fit takes them away again and restores the zoom.
    f.view->OnCommand(kCmdZoomIn);
    QVERIFY(f.view->horizontalScrollBar()->isVisible());
    QVERIFY(f.view->verticalScrollBar()->isVisible());
    QCOMPARE(f.view->viewport()->width(), 400 - f.view->verticalScrollBar()->width());
    f.view->OnCommand(kCmdFit);
    QCOMPARE(f.view->zoom(), 399.0 / 300000.0);
    QVERIFY(!f.view->horizontalScrollBar()->isVisible());
    QCOMPARE(f.host.promptsValue.waitDepth, 0);
  }

  // A view shown before its window has a size has nothing fitted: the zoom pane stays empty
  // (not the zoom of 1 a view starts with, 26458.33 %) until the first size fits it.
  void theZoomPaneWaitsForTheFit() {
    morvik::test::TestViewHost host;
    morvik::DriverDocumentSorter sorter{
        [&host] { return host.preferencesValue.StepMicrometres(); }};
    morvik::DrawingDocument document{host.preferencesValue, host.promptsValue, host.progressValue,
                                     sorter};
    QVERIFY(document.Open(kShopSign));
    CQUORVELView view(document, host);
    view.resize(0, 0);
    view.show();
    QCOMPARE(host.zoomText, QString());
    view.resize(400, 300);
    QTRY_VERIFY(!host.zoomText.isEmpty());
    const double dotsPerMm = view.screen()->logicalDotsPerInchX() / 25.4;
    QCOMPARE(host.zoomText, QString::asprintf("%.2f%%", 399.0 / 300.0 / dotsPerMm * 100.0));
  }

  void zoomStopsAtItsLimits() {
    ViewFixture f;
    QVERIFY(f.Open(kShopSign));
    const double fit = f.view->zoom();
    int steps = 0;
    while (Enabled(*f.view, kCmdZoomIn) && steps < 40) {
      f.view->OnCommand(kCmdZoomIn);
      ++steps;
    }
    // 1/752 doubled four times passes 0.016 (16 pixels a millimetre).
    QCOMPARE(steps, 4);
    QCOMPARE(f.view->zoom(), fit * 16);
    QVERIFY(f.view->zoom() >= CQUORVELView::kMaxZoom);
    f.view->OnCommand(kCmdZoomIn);  // a stray accelerator changes nothing
    QCOMPARE(f.view->zoom(), fit * 16);
    QVERIFY(Enabled(*f.view, kCmdZoomOut));

    f.view->OnCommand(kCmdFit);
    steps = 0;
    while (Enabled(*f.view, kCmdZoomOut) && steps < 40) {
      f.view->OnCommand(kCmdZoomOut);
      ++steps;
    }
    // 1/752 halved five times is 4.2e-5, below 6.25e-5.
    QCOMPARE(steps, 5);
    QVERIFY(f.view->zoom() <= CQUORVELView::kMinZoom);
    f.view->OnCommand(kCmdZoomOut);
    QCOMPARE(f.view->zoom(), fit / 32);

    // Both are off while the frame is minimised; Fit stays.
    f.view->OnCommand(kCmdFit);
    f.host.minimised = true;
    QVERIFY(!Enabled(*f.view, kCmdZoomIn));
    QVERIFY(!Enabled(*f.view, kCmdZoomOut));
    QVERIFY(Enabled(*f.view, kCmdFit));
  }

  void coordinatePaneShowsTheDrawingPoint() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    // A 401-unit square in a 400-pixel window gives one pixel per logical unit, centred on
    // logical (12345, 5211): the drawing point (12.345, 6.789) under the viewport's middle.
    QVERIFY(f.view->ZoomToRect(IntRect{12145, 5011, 12546, 5412}));
    QCOMPARE(f.view->zoom(), 1.0);
    QWidget* viewport = f.view->viewport();
    QTest::mouseMove(viewport, QPoint(viewport->width() / 2, viewport->height() / 2));
    QCOMPARE(f.host.coordinates, QStringLiteral("12.345,6.789"));
    QTest::mouseMove(viewport, QPoint(viewport->width() / 2 + 5, viewport->height() / 2 + 1));
    QCOMPARE(f.host.coordinates, QStringLiteral("12.350,6.788"));
    // Zoomed with the mouse held still, the pane shows the point that is under it now.
    const QPoint still(viewport->width() / 2 + 5, viewport->height() / 2 + 1);
    f.view->OnCommand(kCmdFit);
    QCOMPARE(f.host.coordinates, QString::fromStdString(f.view->mapping().CoordinateText(
                                     f.view->DeviceToLogical(IntPoint{still.x(), still.y()}))));
    QVERIFY(f.host.coordinates != QStringLiteral("12.350,6.788"));
  }

  void clickSelectsWhatTheDocumentFinds() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    QWidget* viewport = f.view->viewport();
    QVERIFY(!Enabled(*f.view, kCmdDelete));

    // Object mode: the line under the click, alone.
    f.view->OnCommand(kCmdSelectObject);
    Click(viewport, SelectionPixel(5, 0.3));
    QVERIFY(f.view->hasSelection());
    QVERIFY(Enabled(*f.view, kCmdDelete));
    QCOMPARE(f.document.Objects().At(0).selected, 1);
    for (std::size_t n = 1; n < f.document.Objects().Count(); ++n) {
      QCOMPARE(f.document.Objects().At(n).selected, 0);
    }
    // Empty space clears the selection and Delete with it.
    Click(viewport, SelectionPixel(15, 5));
    QVERIFY(!f.view->hasSelection());
    QVERIFY(!Enabled(*f.view, kCmdDelete));
    for (std::size_t n = 0; n < f.document.Objects().Count(); ++n) {
      QCOMPARE(f.document.Objects().At(n).selected, 0);
    }

    // Group mode: the whole group of the object under the click, as the document decides.
    f.view->OnCommand(kCmdSelectGroup);
    QVERIFY(Checked(*f.view, kCmdSelectGroup));
    QVERIFY(!Checked(*f.view, kCmdSelectObject));
    QCOMPARE(f.view->viewport()->cursor().shape(), Qt::BitmapCursor);
    Click(viewport, SelectionPixel(25, 10.2));
    QVERIFY(f.view->hasSelection());
    const std::int32_t group = f.document.GroupAt(25, 10, 0.1, 0.1);
    QVERIFY(group >= 0);
    for (const morvik::CutItem& item : f.document.Settings().cutOrder.Group(group).items) {
      QCOMPARE(f.document.Objects().At(item.objectIndex).selected, 1);
    }
    f.view->OnCommand(kCmdSelectObject);
    QCOMPARE(f.view->viewport()->cursor().shape(), Qt::ArrowCursor);
  }

  void bandSelectsWhatLiesInside() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    f.view->OnCommand(kCmdSelectObject);
    QWidget* viewport = f.view->viewport();
    // Around the right half: lines 2 and 3 and the circle, not the left lines.
    Drag(viewport, Qt::LeftButton, SelectionPixel(18.75, 12.75), SelectionPixel(29.9, -0.7));
    QVERIFY(f.view->hasSelection());
    const int expected[] = {0, 0, 1, 1, 1};
    for (std::size_t n = 0; n < 5; ++n) QCOMPARE(f.document.Objects().At(n).selected, expected[n]);
    // A band that holds nothing whole selects nothing.
    Drag(viewport, Qt::LeftButton, SelectionPixel(2, 12), SelectionPixel(8, -1));
    QVERIFY(!f.view->hasSelection());
    QVERIFY(!Enabled(*f.view, kCmdDelete));
    for (std::size_t n = 0; n < 5; ++n) QCOMPARE(f.document.Objects().At(n).selected, 0);
  }

  void rightBandZoomsOnlyWhenLargeEnough() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    QWidget* viewport = f.view->viewport();
    const double fit = f.view->zoom();
    // 10 logical units are less than a pixel here: a tiny drag does not zoom.
    Drag(viewport, Qt::RightButton, QPoint(100, 200), QPoint(100, 200));
    QCOMPARE(f.view->zoom(), fit);
    QVERIFY(!f.view->bandActive());
    // Released outside the window: no zoom either.
    Drag(viewport, Qt::RightButton, QPoint(100, 200), QPoint(500, 500));
    QCOMPARE(f.view->zoom(), fit);
    // Escape ends a band without zooming.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(100, 150));
    QTest::mouseMove(viewport, QPoint(200, 250));
    QVERIFY(f.view->bandActive());
    QTest::keyClick(f.view.get(), Qt::Key_Escape);
    QVERIFY(!f.view->bandActive());
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(200, 250));
    QCOMPARE(f.view->zoom(), fit);
    // A real band: the window shows its 100 pixels.
    Drag(viewport, Qt::RightButton, QPoint(100, 150), QPoint(200, 250));
    QVERIFY(f.view->zoom() > fit * 3.9);
    QVERIFY(f.view->horizontalScrollBar()->isVisible());
  }

  void editingCommandsFollowTheHistory() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    f.view->OnCommand(kCmdSelectObject);
    QVERIFY(!Enabled(*f.view, kCmdUndo));
    QVERIFY(!Enabled(*f.view, kCmdRedo));
    QVERIFY(!Enabled(*f.view, kCmdUndoAll));
    QVERIFY(!Enabled(*f.view, kCmdDelete));

    Click(f.view->viewport(), SelectionPixel(5, 0.3));
    QVERIFY(Enabled(*f.view, kCmdDelete));
    f.view->OnCommand(kCmdDelete);
    QCOMPARE(f.document.Objects().At(0).deleted, 1);
    QVERIFY(!f.view->hasSelection());
    QVERIFY(!Enabled(*f.view, kCmdDelete));
    QVERIFY(Enabled(*f.view, kCmdUndo));
    QVERIFY(!Enabled(*f.view, kCmdRedo));
    QVERIFY(Enabled(*f.view, kCmdUndoAll));

    f.view->OnCommand(kCmdUndo);
    QCOMPARE(f.document.Objects().At(0).deleted, 0);
    QVERIFY(!Enabled(*f.view, kCmdUndo));
    QVERIFY(Enabled(*f.view, kCmdRedo));
    QVERIFY(!Enabled(*f.view, kCmdUndoAll));

    f.view->OnCommand(kCmdRedo);
    QCOMPARE(f.document.Objects().At(0).deleted, 1);
    QVERIFY(!Enabled(*f.view, kCmdRedo));

    // Delete a second one, then bring everything back.
    Click(f.view->viewport(), SelectionPixel(25, 0.3));
    f.view->OnCommand(kCmdDelete);
    QCOMPARE(f.document.Objects().At(2).deleted, 1);
    f.view->OnCommand(kCmdUndoAll);
    QCOMPARE(f.document.Objects().At(0).deleted, 0);
    QCOMPARE(f.document.Objects().At(2).deleted, 0);
    QVERIFY(!Enabled(*f.view, kCmdUndoAll));
    QVERIFY(Enabled(*f.view, kCmdUndo));
    QVERIFY(f.document.IsModified());

    // Delete with nothing selected (a stray accelerator) deletes nothing.
    f.view->OnCommand(kCmdDelete);
    for (std::size_t n = 0; n < 5; ++n) QCOMPARE(f.document.Objects().At(n).deleted, 0);
  }

  void sortModeCommands() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    QVERIFY(Checked(*f.view, kCmdSortNone));
    struct Case {
      int command;
      int mode;
      const char* name;
    };
    const Case cases[] = {{kCmdSortLayer, 1, "Layer"},
                          {kCmdSortColor, 2, "Color"},
                          {kCmdSortAll, 3, "All"},
                          {kCmdSortNone, 0, "None"}};
    for (const Case& c : cases) {
      QVERIFY(f.view->OnCommand(c.command));
      QCOMPARE(f.document.Settings().sortSettings.sortMode, c.mode);
      QCOMPARE(f.host.sortMode, QString::fromLatin1(c.name));
      for (int id = kCmdSortNone; id <= kCmdSortAll; ++id) {
        QVERIFY(Enabled(*f.view, id));
        QCOMPARE(Checked(*f.view, id), id == c.command);
      }
    }
    // A sort starts a new history: what was deleted stays deleted, but cannot be undone.
    f.view->OnCommand(kCmdSelectObject);
    Click(f.view->viewport(), SelectionPixel(5, 0.3));
    f.view->OnCommand(kCmdDelete);
    QVERIFY(Enabled(*f.view, kCmdUndo));
    Click(f.view->viewport(), SelectionPixel(5, 10.3));
    QVERIFY(f.view->hasSelection());
    f.view->OnCommand(kCmdSortLayer);
    QVERIFY(!Enabled(*f.view, kCmdUndo));
    QVERIFY(!f.view->hasSelection());  // the sort ended the selection
    QCOMPARE(f.document.Objects().At(1).selected, 0);
    QCOMPARE(f.document.Objects().At(0).deleted, 1);

    // "SortNoneDisable": None means no sorting at all, and no entry carries the mark.
    f.host.profileValue.WriteInt("Option", "SortNoneDisable", 1);
    f.view->OnCommand(kCmdSortNone);
    QCOMPARE(f.document.Settings().sortSettings.sortMode, 255);
    QCOMPARE(f.host.sortMode, QStringLiteral("None"));
    for (int id = kCmdSortNone; id <= kCmdSortAll; ++id) QVERIFY(!Checked(*f.view, id));
    // One group per object left, in object order.
    QCOMPARE(f.document.Settings().cutOrder.GroupCount(), std::size_t{4});
  }

  void sortSettingsCommandSortsWithTheDialogsValues() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    f.host.preferencesValue.unit = 1;
    QStringList texts;
    QString unitText;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CSortSetupDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      for (int i = 0; i < dialog->chainLineList()->count(); ++i) {
        texts << dialog->chainLineList()->itemText(i);
      }
      unitText = dialog->chainLineUnitLabel()->text();
      dialog->chainLineList()->setCurrentIndex(7);  // 15 mm
      dialog->accept();
    });
    QVERIFY(f.view->OnCommand(kCmdSortSettings));
    QCOMPARE(unitText, QStringLiteral("inch"));
    QCOMPARE(texts.first(), QStringLiteral("0.00"));
    QCOMPARE(texts.last(), QStringLiteral("0.79"));
    QCOMPARE(f.document.Settings().sortSettings.chainLine, 15);
    QVERIFY(f.document.IsModified());

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<CSortSetupDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->chainLineList()->setCurrentIndex(0);
      dialog->reject();
    });
    f.view->OnCommand(kCmdSortSettings);
    QCOMPARE(f.document.Settings().sortSettings.chainLine, 15);
  }

  void outputAndTheCutSpecificationAreOffered() {
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    QVERIFY(Enabled(*f.view, kCmdOutputToPlotter));
    QVERIFY(Enabled(*f.view, kCmdCutSpecification));
    // Commands the view does not know go on to the document and the frame.
    CommandState state;
    QVERIFY(!f.view->OnUpdateCommand(kCmdSave, state));
    QVERIFY(!f.view->OnCommand(kCmdSave));
  }

  void aLargePictureIsDrawnInSlicesThatEndInTheWholePicture() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.dxf"));
    WriteLineGrid(path, 4000, 5.0);
    // A drawing of this size is drawn in one paint, index and all.
    QImage expected;
    {
      ViewFixture whole;
      QVERIFY(whole.Open(path.toStdString()));
      expected = whole.view->viewport()->grab().toImage();
      QVERIFY(whole.view->PictureComplete());
      QVERIFY(!Blank(expected));
    }

    // In slices of 500 objects drawn, or of their index made: the background while the
    // index is made, then the objects a slice at a time, from the event loop.
    const SliceWork small(500);
    ViewFixture sliced;
    QVERIFY(sliced.Open(path.toStdString()));
    QVERIFY(Blank(sliced.view->viewport()->grab().toImage()));
    QVERIFY(!sliced.view->PictureComplete());
    int indexTurns = 0;
    QImage part;
    while (!sliced.view->PictureComplete() && indexTurns < 100) {
      QCoreApplication::processEvents();
      part = sliced.view->viewport()->grab().toImage();
      if (!Blank(part)) break;
      ++indexTurns;
    }
    QVERIFY(indexTurns >= 5);
    QVERIFY(!sliced.view->PictureComplete());
    QVERIFY(part != expected);
    int drawTurns = 0;
    QVERIFY(FinishPicture(*sliced.view, &drawTurns));
    QVERIFY(drawTurns >= 5);
    QCOMPARE(sliced.view->viewport()->grab().toImage(), expected);

    // The index stays for the pictures after: the next one draws from its first slice on.
    sliced.view->InvalidateContent();
    QVERIFY(!Blank(sliced.view->viewport()->grab().toImage()));
    QVERIFY(!sliced.view->PictureComplete());
    QVERIFY(FinishPicture(*sliced.view));
    QCOMPARE(sliced.view->viewport()->grab().toImage(), expected);
  }

  void interactionDuringASlicedPictureStartsItOver_data() {
    QTest::addColumn<QString>("interaction");
    QTest::addColumn<bool>("whileIndexing");
    for (const char* interaction : {"zoom", "scroll", "select", "new drawing", "failed load"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 while indexing").arg(interaction)))
          << QString::fromLatin1(interaction) << true;
      QTest::newRow(qPrintable(QStringLiteral("%1 while drawing").arg(interaction)))
          << QString::fromLatin1(interaction) << false;
    }
  }

  // A zoom, a scroll, a new selection, another drawing in the document or a load that fails
  // while a picture is drawn in slices: the slices go on from the new state and end in the
  // picture the same steps give at once.
  void interactionDuringASlicedPictureStartsItOver() {
    QFETCH(QString, interaction);
    QFETCH(bool, whileIndexing);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.dxf"));
    const QString other = folder.filePath(QStringLiteral("other.dxf"));
    WriteLineGrid(path, 4000, 5.0);
    WriteLineGrid(other, 3000, 7.0);
    const auto interact = [&](ViewFixture& f) {
      if (interaction == QLatin1String("zoom")) {
        f.view->OnCommand(kCmdZoomIn);
      } else if (interaction == QLatin1String("scroll")) {
        QTest::keyClick(f.view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(f.view.get(), Qt::Key_Down);
      } else if (interaction == QLatin1String("select")) {
        f.document.SelectInRect(50, 20, 200, 150, 0, 0.1, 0.1);
        QVERIFY(f.document.Objects().At(412).selected != 0);  // at (60, 25)
      } else if (interaction == QLatin1String("new drawing")) {
        QVERIFY(f.document.Open(other.toStdString()));
      } else {
        // The drawing is discarded: the view is left with no objects.
        QVERIFY(!f.document.Open(folder.filePath(QStringLiteral("missing.dxf")).toStdString()));
        QCOMPARE(f.document.Objects().Count(), std::size_t{0});
      }
    };

    QImage expected;
    {
      const SliceWork unlimited(kUnlimited);
      ViewFixture whole;
      QVERIFY(whole.Open(path.toStdString()));
      whole.view->OnCommand(kCmdZoomIn);
      interact(whole);
      expected = whole.view->viewport()->grab().toImage();
      QVERIFY(whole.view->PictureComplete());
    }

    const SliceWork small(500);
    ViewFixture sliced;
    QVERIFY(sliced.Open(path.toStdString()));
    sliced.view->OnCommand(kCmdZoomIn);  // paints the first slice
    if (whileIndexing) {
      QCoreApplication::processEvents();
      QVERIFY(Blank(sliced.view->viewport()->grab().toImage()));
    } else {
      for (int i = 0; i < 100 && Blank(sliced.view->viewport()->grab().toImage()); ++i) {
        QCoreApplication::processEvents();
      }
      QVERIFY(!Blank(sliced.view->viewport()->grab().toImage()));
    }
    QVERIFY(!sliced.view->PictureComplete());
    interact(sliced);
    if (QTest::currentTestFailed()) return;
    QVERIFY(FinishPicture(*sliced.view));
    QCOMPARE(sliced.view->viewport()->grab().toImage(), expected);
  }

  // Closed while its picture is drawn in slices, the window ends the picture once shown
  // again; destroyed, it leaves nothing queued behind.
  void closingTheWindowDuringASlicedPictureEndsItCleanly() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.dxf"));
    WriteLineGrid(path, 4000, 5.0);
    QImage expected;
    {
      ViewFixture whole;
      QVERIFY(whole.Open(path.toStdString()));
      expected = whole.view->viewport()->grab().toImage();
    }
    const SliceWork small(500);
    ViewFixture f;
    QVERIFY(f.Open(path.toStdString()));
    for (int i = 0; i < 100 && Blank(f.view->viewport()->grab().toImage()); ++i) {
      QCoreApplication::processEvents();
    }
    QVERIFY(!f.view->PictureComplete());
    f.view->close();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    f.view->show();
    QVERIFY(FinishPicture(*f.view));
    QCOMPARE(f.view->viewport()->grab().toImage(), expected);

    f.view->OnCommand(kCmdZoomIn);
    QVERIFY(!f.view->PictureComplete());
    f.view.reset();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  void outlinesMadeAheadOnThreadsDrawThePictureDrawnOneByOne() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mixed.dxf"));
    WriteMixedGrid(path);
    const SliceWork unlimited(kUnlimited);
    // At fit, then two zooms in, then at fit again: each the first paint at its zoom.
    const auto pictures = [&](std::size_t keepAheadFrom) {
      const KeepAheadFrom ahead(keepAheadFrom);
      ViewFixture fixture;
      std::vector<QImage> shots;
      if (!fixture.Open(path.toStdString())) return shots;
      shots.push_back(fixture.view->viewport()->grab().toImage());
      fixture.view->OnCommand(kCmdZoomIn);
      fixture.view->OnCommand(kCmdZoomIn);
      shots.push_back(fixture.view->viewport()->grab().toImage());
      fixture.view->OnCommand(kCmdFit);
      shots.push_back(fixture.view->viewport()->grab().toImage());
      return shots;
    };
    const std::vector<QImage> oneByOne = pictures(std::numeric_limits<std::size_t>::max());
    const std::vector<QImage> ahead = pictures(1);
    QCOMPARE(oneByOne.size(), std::size_t{3});
    QCOMPARE(ahead.size(), oneByOne.size());
    for (std::size_t i = 0; i < ahead.size(); ++i) QCOMPARE(ahead[i], oneByOne[i]);
    QCOMPARE(oneByOne[2], oneByOne[0]);
    QVERIFY(oneByOne[1] != oneByOne[0]);
  }

  void nothingRunsWhileAFileLoads() {
    // The document's pump runs the checks once, inside Open, as the desktop's pump runs the
    // window's events there.
    struct LoadPump final : morvik::EventPump {
      std::function<void()> during;
      void Pump() override {
        if (during) std::exchange(during, nullptr)();
      }
    };
    morvik::test::TestViewHost host;
    morvik::DriverDocumentSorter sorter{
        [&host] { return host.preferencesValue.StepMicrometres(); }};
    LoadPump pump;
    morvik::DrawingDocument document{host.preferencesValue, host.promptsValue, host.progressValue,
                                     sorter, &pump};
    QVERIFY(document.Open(kSelection));
    CQUORVELView view(document, host);
    view.resize(400, 400);
    view.show();
    std::vector<int> enabled;
    bool handled = false;
    int sortMode = -1;
    QImage picture;
    pump.during = [&] {
      for (int id : {kCmdSortLayer, kCmdSortSettings, kCmdUndoAll, kCmdFit, kCmdSelectGroup}) {
        if (Enabled(view, id)) enabled.push_back(id);
      }
      handled = view.OnCommand(kCmdSortLayer);
      sortMode = document.Settings().sortSettings.sortMode;
      // The window repaints, but draws no half-read drawing.
      view.InvalidateContent();
      picture = view.viewport()->grab().toImage();
    };
    QVERIFY(document.Open(kSelection));
    QVERIFY(!pump.during);
    QCOMPARE(enabled, std::vector<int>{});
    QVERIFY(handled);
    QCOMPARE(sortMode, 0);
    QVERIFY(!picture.isNull());
    for (int y = 0; y < picture.height(); y += 7) {
      for (int x = 0; x < picture.width(); x += 3)
        QCOMPARE(picture.pixel(x, y), qRgb(255, 255, 255));
    }
    QVERIFY(Enabled(view, kCmdSortLayer));
  }

  void extremeExtentsDoNotBreakTheView_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::newRow("huge") << -1e300 << 1e300;
    QTest::newRow("beyond 32 bits") << -3e6 << 3e6;
    QTest::newRow("not a number") << std::nan("") << std::nan("");
    QTest::newRow("reversed") << 50.0 << -50.0;
  }

  // Extents come from files: whatever they hold, the view zooms, scrolls, paints and maps the
  // mouse without undefined arithmetic (the sanitizer build checks) or a hang.
  void extremeExtentsDoNotBreakTheView() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    ViewFixture f;
    QVERIFY(f.Open(kSelection));
    {
      morvik::DrawingByHand edit(f.document);
      edit->extMin = {minimum, minimum};
      edit->extMax = {maximum, maximum};
    }
    for (int i = 0; i < 80 && Enabled(*f.view, kCmdZoomIn); ++i) f.view->OnCommand(kCmdZoomIn);
    QTest::keyClick(f.view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.view.get(), Qt::Key_Down);
    f.view->viewport()->grab();
    QTest::mouseMove(f.view->viewport(), QPoint(10, 10));
    QTest::mouseMove(f.view->viewport(), QPoint(11, 12));
    QVERIFY(!f.host.coordinates.isEmpty());
    Click(f.view->viewport(), QPoint(20, 20));
    Drag(f.view->viewport(), Qt::RightButton, QPoint(5, 5), QPoint(300, 300));
    for (int i = 0; i < 80 && Enabled(*f.view, kCmdZoomOut); ++i) f.view->OnCommand(kCmdZoomOut);
    f.view->OnCommand(kCmdFit);
    f.view->viewport()->grab();
  }

  void keysScrollAndEscapeCancels() {
    ViewFixture f;
    QVERIFY(f.Open(kShopSign));
    QTest::keyClick(f.view.get(), Qt::Key_Escape);
    QVERIFY(f.document.Control().Cancelled());

    f.view->OnCommand(kCmdZoomIn);
    f.view->OnCommand(kCmdZoomIn);
    const IntPoint start = f.view->GetDeviceScrollPosition();
    const ZoomGeometry& g = f.view->zoomGeometry();
    QTest::keyClick(f.view.get(), Qt::Key_Right);
    QCOMPARE(f.view->GetDeviceScrollPosition().x, start.x + g.deviceLine.width);
    QTest::keyClick(f.view.get(), Qt::Key_Left);
    QCOMPARE(f.view->GetDeviceScrollPosition().x, start.x);
    QTest::keyClick(f.view.get(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.view->GetDeviceScrollPosition().y, start.y + g.devicePage.height);
    QCOMPARE(f.view->verticalScrollBar()->value(), g.vertical.position);

    // The wheel scrolls the vertical bar and leaves the zoom.
    const int before = f.view->GetDeviceScrollPosition().y;
    const double zoomBefore = f.view->zoom();
    QWheelEvent plain(QPointF(50, 50), f.view->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view->viewport(), &plain);
    const int lines = QApplication::wheelScrollLines();
    QCOMPARE(f.view->GetDeviceScrollPosition().y,
             before + std::min(lines * g.deviceLine.height, g.devicePage.height));
    QCOMPARE(f.view->zoom(), zoomBefore);
  }

  // Ctrl + wheel zooms about the pointer: two notches away from the user are one Zoom In,
  // the drawing point under the pointer stays under it, and the zoom limits hold.
  void ctrlWheelZoomsAboutThePointer() {
    ViewFixture f;
    QVERIFY(f.Open(kShopSign));
    f.view->OnCommand(kCmdZoomIn);
    QWidget* viewport = f.view->viewport();
    auto wheel = [&](QPoint at, int delta) {
      QWheelEvent event(QPointF(at), f.view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &event);
    };
    const QPoint pointer(120, 150);
    const double start = f.view->zoom();
    const morvik::Point under = f.view->mapping().ToDrawing(f.view->DeviceToLogical({120, 150}));
    wheel(pointer, 240);
    QCOMPARE(f.view->zoom(), start * 2);
    const morvik::Point after = f.view->mapping().ToDrawing(f.view->DeviceToLogical({120, 150}));
    // Within a pixel: 1/188 mm at this zoom.
    QVERIFY(std::abs(after.x - under.x) < 0.02 && std::abs(after.y - under.y) < 0.02);
    QVERIFY(!f.host.zoomText.isEmpty());
    wheel(pointer, -120);
    QCOMPARE(f.view->zoom(), start * std::sqrt(2.0));
    for (int i = 0; i < 40; ++i) wheel(pointer, 120);
    QCOMPARE(f.view->zoom(), CQUORVELView::kMaxZoom);
    for (int i = 0; i < 80; ++i) wheel(pointer, -120);
    QCOMPARE(f.view->zoom(), CQUORVELView::kMinZoom);
  }
};

QTEST_MAIN(QuorvelViewTest)
#include "quorvel_view_test.moc"
