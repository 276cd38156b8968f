// Pictures of the drawing view: a few drawings rendered on the offscreen platform and
// compared with the reference pictures in tests/data/gui.
#include <QtTest>

#include "image_compare.h"
#include "test_view_host.h"

using morvik::test::CompareWithReference;
using morvik::test::ViewFixture;
using namespace morvik::gui;

namespace {

const std::string kData = MORVIK_TEST_DATA;
const std::string kShopSign = std::string(MORVIK_SOURCE_DIR) + "/samples/shop-sign.dxf";

QImage Picture(CQUORVELView& view) { return view.viewport()->grab().toImage(); }

}  // namespace

class ViewPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void drawings_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<QString>("reference");
    QTest::newRow("sample at fit")
        << QString::fromStdString(kShopSign) << QSize(400, 300) << 0 << "view_shop_sign_fit";
    QTest::newRow("sample zoomed in")
        << QString::fromStdString(kShopSign) << QSize(300, 300) << 2 << "view_shop_sign_zoom";
    QTest::newRow("CUT file at fit") << QString::fromStdString(kData + "/every_record.cut")
                                     << QSize(300, 300) << 0 << "view_every_record_fit";
  }

  void drawings() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, zoomIns);
    QFETCH(QString, reference);
    ViewFixture f;
    QVERIFY(f.Open(file.toStdString(), size.width(), size.height()));
    for (int i = 0; i < zoomIns; ++i) f.view->OnCommand(kCmdZoomIn);
    const auto result = CompareWithReference(Picture(*f.view), reference);
    QVERIFY2(result.matches, qPrintable(result.message));
  }

  // The sample's right-most line lies at x = 300 mm and its bottom one at y = 0: after Fit
  // they are on the last column of a wide window and on the last row of a tall one.
  void fitShowsTheFarEdges() {
    auto inked = [](const QImage& picture, bool column, int at) {
      int count = 0;
      const int length = column ? picture.height() : picture.width();
      for (int i = 0; i < length; ++i) {
        const QRgb pixel = column ? picture.pixel(at, i) : picture.pixel(i, at);
        if ((pixel & 0xFFFFFFu) != 0xFFFFFFu) ++count;
      }
      return count;
    };
    {
      ViewFixture f;
      QVERIFY(f.Open(kShopSign, 400, 300));
      const QImage picture = Picture(*f.view);
      // The edge from y = 10 to 140 mm: 130 of the 150 mm the 201 content rows show.
      QVERIFY(inked(picture, true, 399) > 170);
    }
    {
      ViewFixture f;
      QVERIFY(f.Open(kShopSign, 700, 200));
      const QImage picture = Picture(*f.view);
      QVERIFY(inked(picture, false, 199) > 300);  // x = 10 to 290 mm of 398 columns
    }
  }

  // The zoom band inverts what lies under its dots, and leaves the picture as it was when it
  // goes.
  void zoomBandInvertsAndLeavesNoTrace() {
    ViewFixture f;
    QVERIFY(f.Open(kShopSign, 400, 300));
    const QImage before = Picture(*f.view);
    QWidget* viewport = f.view->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(50, 60));
    QTest::mouseMove(viewport, QPoint(120, 200));
    QVERIFY(f.view->bandActive());
    const QImage banded = Picture(*f.view);
    int inverted = 0;
    int changed = 0;
    for (int y = 0; y < banded.height(); ++y) {
      for (int x = 0; x < banded.width(); ++x) {
        const QRgb a = before.pixel(x, y);
        const QRgb b = banded.pixel(x, y);
        if (a == b) continue;
        ++changed;
        if (b == (a ^ 0x00FFFFFFu)) ++inverted;
      }
    }
    QVERIFY(changed > 100);  // the dots of four sides of 70 and 140 pixels
    QCOMPARE(inverted, changed);
    QTest::keyClick(f.view.get(), Qt::Key_Escape);
    QVERIFY(Picture(*f.view) == before);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(120, 200));
  }

  // Selected objects are drawn in dashes twice as wide as a line, in the selection colour:
  // more of it shows than of the objects' own colour before, and a light colour that would
  // vanish on white gets black gaps.
  void selectionStandsOutInTheSelectionColour() {
    auto colours = [](const QImage& picture) {
      QHash<QRgb, int> found;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) ++found[picture.pixel(x, y)];
      }
      return found;
    };
    ViewFixture f;
    f.host.preferencesValue.selectionColour = morvik::MakeRgb(255, 0, 255);
    QVERIFY(f.Open(kData + "/gui/selection.dxf", 400, 200));
    f.view->OnCommand(kCmdSelectObject);
    const QHash<QRgb, int> before = colours(Picture(*f.view));
    QVERIFY(before.value(qRgb(0, 0, 255)) > 0);
    QVERIFY(!before.contains(qRgb(255, 0, 255)));
    // The right half: two lines and the circle. The view is told and draws them anew, in the
    // selection colour, leaving none of the right layer's own blue.
    QVERIFY(f.document.SelectInRect(19, -1, 31, 13, 0, 0, 0));
    const QImage picture = Picture(*f.view);
    const QHash<QRgb, int> after = colours(picture);
    QVERIFY(!after.contains(qRgb(0, 0, 255)));
    // Two pixels wide for six of every nine: a third more than the one-pixel line.
    QVERIFY2(after.value(qRgb(255, 0, 255)) > before.value(qRgb(0, 0, 255)) * 5 / 4,
             qPrintable(QStringLiteral("%1 selected pixels for %2 line pixels")
                            .arg(after.value(qRgb(255, 0, 255)))
                            .arg(before.value(qRgb(0, 0, 255)))));
    QVERIFY(!after.contains(qRgb(0, 0, 0)));  // a strong colour needs no gaps drawn
    const auto result = CompareWithReference(picture, QStringLiteral("view_selection"));
    QVERIFY2(result.matches, qPrintable(result.message));

    // The old light grey: dashes of grey with black between them.
    ViewFixture grey;
    grey.host.preferencesValue.selectionColour = morvik::MakeRgb(192, 192, 192);
    QVERIFY(grey.Open(kData + "/gui/selection.dxf", 400, 200));
    QVERIFY(grey.document.SelectInRect(19, -1, 31, 13, 0, 0, 0));
    const QHash<QRgb, int> greyColours = colours(Picture(*grey.view));
    QVERIFY(greyColours.value(qRgb(192, 192, 192)) > 0);
    QVERIFY(greyColours.value(qRgb(0, 0, 0)) > greyColours.value(qRgb(192, 192, 192)) / 4);

    // Far out, where the drawing is a few pixels, the selection still shows as blocks of its
    // colour drawn over the rest.
    ViewFixture far;
    QVERIFY(far.Open(kData + "/gui/selection.dxf", 400, 200));
    for (int i = 0; i < 5; ++i) far.view->OnCommand(kCmdZoomOut);
    QVERIFY(far.document.SelectInRect(19, -1, 31, 13, 0, 0, 0));
    const QRgb defaultColour = qRgb(0, 120, 215);
    QVERIFY(colours(Picture(*far.view)).value(defaultColour) >= 4);
  }
};

QTEST_MAIN(ViewPictureTest)
#include "view_picture_test.moc"
