// The thumbnail browser through its real windows on the offscreen platform: folders of good,
// broken, empty and large drawings, Escape during a load, opening the selection, the stored
// folder, closing while busy, hostile folders, and the pictures of the grid, the preview and
// the desktop thumbnailer.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>

#include "../views/image_compare.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "browser/browse_doc.h"
#include "browser/browse_file_view.h"
#include "browser/browse_frame.h"
#include "browser/browse_pre_view.h"
#include "browser/browse_tree_view.h"
#include "browser/thumbnail_render.h"
#include "prefs/ini_profile.h"
#include "prefs/preferences.h"

using namespace morvik;
using namespace morvik::gui;
using morvik::test::CompareWithReference;

namespace {

const QString kShopSign = QStringLiteral(MORVIK_SOURCE_DIR "/samples/shop-sign.dxf");
const QString kEveryRecord = QStringLiteral(MORVIK_TEST_DATA "/every_record.cut");
const QString kSelection = QStringLiteral(MORVIK_TEST_DATA "/gui/selection.dxf");

// A DXF of `lines` lines in a fan, large enough to take a while when `lines` is large.
void WriteLines(const QString& path, int lines) {
  std::ofstream out(path.toStdString());
  out << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < lines; ++i) {
    out << "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n" << (i % 400) << "\n21\n" << (i % 300) << "\n";
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

void Copy(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) qFatal("cannot copy %s", qPrintable(from));
}

QStringList Labels(const CBrowseDoc& document) {
  QStringList labels;
  for (int i = 0; i < document.count(); ++i) labels << document.item(i).Label();
  return labels;
}

bool AnyMessageBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) return true;
  }
  return false;
}

// Runs a hook at the listing's first pump, then every pump lets events run.
class HookPump final : public EventPump {
 public:
  std::function<void()> once;
  int calls = 0;
  void Pump() override {
    ++calls;
    if (once) {
      auto hook = std::move(once);
      once = nullptr;
      hook();
    }
    QCoreApplication::processEvents();
  }
};

// A browser window in an MDI area of its own, on a private profile.
struct BrowserFixture {
  explicit BrowserFixture(const QString& profilePath, EventPump* pump = nullptr,
                          unsigned threads = 0)
      : profile(profilePath.toStdString()) {
    area.resize(1000, 700);
    area.show();
    frame = new CBrowseFrame(
        profile, preferences, pump, [this](const QStringList& paths) { opened << paths; },
        area.viewport()->width(), threads);
    area.addSubWindow(frame);
    frame->setGeometry(0, 0, 900, 600);
    frame->show();
  }
  CBrowseDoc& document() { return frame->document(); }
  bool WaitForThumbnails() {
    return QTest::qWaitFor([this] { return !document().making(); }, 60000);
  }

  IniProfile profile;
  Preferences preferences;
  QMdiArea area;
  QPointer<CBrowseFrame> frame;
  QStringList opened;
};

}  // namespace

class BrowserTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString Path(const QString& name) const { return dir_->filePath(name); }
  QString Folder(const QString& name) const {
    QDir().mkpath(Path(name));
    return Path(name);
  }
  QString ProfilePath() const { return Path(QStringLiteral("Korvanta/Morvik.ini")); }

  AppOptions Options() const {
    AppOptions options;
    options.profilePath = ProfilePath().toStdString();
    options.singleInstance = false;
    options.socketFolder = Path(QStringLiteral("run"));
    options.translationFolders = {Path(QStringLiteral("translations"))};
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return options;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QDir().mkpath(Path(QStringLiteral("Korvanta")));
  }
  void cleanup() { dir_.reset(); }

  // Good drawings show; broken, empty and unsupported files and folders do not, and nobody is
  // told about them. The first drawing ends selected and focused.
  void aFolderShowsItsDrawingsOnly() {
    const QString folder = Folder(QStringLiteral("shop"));
    Copy(kShopSign, folder + QStringLiteral("/a sign.dxf"));
    Copy(kEveryRecord, folder + QStringLiteral("/b record.CUT"));
    WriteBytes(folder + QStringLiteral("/c broken.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx");
    WriteBytes(folder + QStringLiteral("/d empty.dxf"), "");
    WriteBytes(folder + QStringLiteral("/e garbage.cut"), QByteArray(5000, '\x7f'));
    WriteLines(folder + QStringLiteral("/f large.dxf"), 100000);
    Copy(kShopSign, folder + QStringLiteral("/g backup.dxf.bak"));
    QDir().mkpath(folder + QStringLiteral("/h folder.dxf"));
    BrowserFixture f(ProfilePath());
    f.document().LoadFolder(folder);
    QCOMPARE(f.document().count(), 6);  // every cell at once, before the pictures
    QVERIFY(f.WaitForThumbnails());
    QCOMPARE(Labels(f.document()),
             QStringList({QStringLiteral("a sign.dxf"), QStringLiteral("b record.CUT"),
                          QStringLiteral("f large.dxf")}));
    for (int i = 0; i < f.document().count(); ++i) {
      QVERIFY(f.document().item(i).HasBitmap());
      QCOMPARE(f.document().item(i).bitmap().size(), QSize(88, 88));
    }
    QCOMPARE(f.document().selection().SelectedIndices(), std::vector<std::int32_t>({0}));
    QCOMPARE(f.document().focusIndex(), 0);
    QVERIFY(!AnyMessageBox());
    // The preview reads the focus drawing once it is painted.
    f.frame->preView()->repaint();
    QTRY_VERIFY(f.document().item(0).HasFull());
    // and lets it go when the focus moves on.
    f.document().selection().Click(1, ClickKind::Plain);
    QVERIFY(!f.document().item(0).HasFull());
  }

  // Escape while thumbnails are made keeps those that are done; the cells still waiting go.
  void escapeKeepsTheThumbnailsMadeSoFar() {
    const QString folder = Folder(QStringLiteral("large"));
    for (int i = 0; i < 12; ++i) {
      WriteLines(folder + QStringLiteral("/large %1.dxf").arg(i, 2, 10, QLatin1Char('0')), 60000);
    }
    BrowserFixture f(ProfilePath(), nullptr, 1);
    f.document().LoadFolder(folder);
    QCOMPARE(f.document().count(), 12);
    QVERIFY(QTest::qWaitFor([&] { return f.document().item(0).HasBitmap(); }, 60000));
    f.frame->fileView()->setFocus();
    QTest::keyClick(f.frame->fileView(), Qt::Key_Escape);
    QVERIFY(!f.document().making());
    const int kept = f.document().count();
    QVERIFY(kept >= 1);
    QVERIFY(kept < 12);
    for (int i = 0; i < kept; ++i) QVERIFY(f.document().item(i).HasBitmap());
    QCOMPARE(f.document().selection().SelectedIndices(), std::vector<std::int32_t>({0}));
    QCOMPARE(f.document().focusIndex(), 0);
    // Nothing late changes the grid afterwards.
    QTest::qWait(200);
    QCOMPARE(f.document().count(), kept);
  }

  // A double click opens every selected drawing, not only the one under the pointer: three
  // selected (Shift+double click from the focus) open three documents.
  void aDoubleClickOpensEverySelectedDrawing() {
    const QString folder = Folder(QStringLiteral("open"));
    Copy(kShopSign, folder + QStringLiteral("/a.dxf"));
    Copy(kEveryRecord, folder + QStringLiteral("/b.cut"));
    Copy(kSelection, folder + QStringLiteral("/c.dxf"));
    Copy(kShopSign, folder + QStringLiteral("/d.dxf"));
    {
      IniProfile profile(ProfilePath().toStdString());
      profile.WriteString("Browse", "Browse Folder", folder.toStdString());
    }
    CQUORVELApp app(Options());
    QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
    CMainFrame* main = app.mainFrame();
    main->RouteCommand(kCmdThumbnailView);
    CBrowseFrame* browser = main->browserFrame();
    QVERIFY(browser != nullptr);
    QCOMPARE(browser->windowTitle(), QStringLiteral("Thumbnails - ") + folder);
    QCOMPARE(browser->document().folderPath(), folder);
    QVERIFY(QTest::qWaitFor([&] { return !browser->document().making(); }, 60000));
    // Menu 111: the File commands without saving, Window and Help.
    QVERIFY(!main->action(kCmdSave)->isVisible());
    QVERIFY(main->action(kCmdClose)->isVisible());
    QVERIFY(main->QueryCommand(kCmdClose).enabled);
    // A second Ctrl+B brings the same window forward.
    main->RouteCommand(kCmdThumbnailView);
    QCOMPARE(main->browserFrame(), browser);

    browser->resize(900, 600);
    CBrowseFileView* grid = browser->fileView();
    QTRY_VERIFY(grid->columns() >= 3);
    const ThumbnailGrid layout = grid->Grid();
    const DeviceRect third = layout.CellRect(2);
    const QPoint at((third.left + third.right) / 2, (third.top + third.bottom) / 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    QCOMPARE(browser->document().SelectedPaths().size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(main->childFrames().size(), 3, 30000);
    QStringList titles;
    // An imported drawing is a modified document: " *" after its name.
    for (CChildFrame* child : main->childFrames()) {
      titles << child->windowTitle().remove(QStringLiteral(" *"));
    }
    titles.sort();
    QCOMPARE(titles, QStringList({QStringLiteral("a.dxf"), QStringLiteral("b.cut"),
                                  QStringLiteral("c.dxf")}));
  }

  // The folder shown last is shown again at the next start; a stored path whose deeper folders
  // are gone shows the deepest that is left, and one that matches nothing shows nothing.
  void theStoredFolderIsShownAtTheNextStart() {
    const QString folder = Folder(QStringLiteral("kept/inner"));
    Copy(kShopSign, folder + QStringLiteral("/a.dxf"));
    {
      CQUORVELApp app(Options());
      QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
      app.mainFrame()->RouteCommand(kCmdThumbnailView);
      CBrowseFrame* browser = app.mainFrame()->browserFrame();
      browser->treeView()->SelectByFolderPath(folder);
      QCOMPARE(browser->document().folderPath(), folder);
      QVERIFY(app.mainFrame()->close());
    }
    {
      IniProfile profile(ProfilePath().toStdString());
      QVERIFY(profile.GetString("Browse", "Browse Tree", "").find("inner") != std::string::npos);
      QCOMPARE(QString::fromStdString(profile.GetString("Browse", "Browse Folder", "")), folder);
    }
    {
      CQUORVELApp app(Options());
      QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
      app.mainFrame()->RouteCommand(kCmdThumbnailView);
      CBrowseFrame* browser = app.mainFrame()->browserFrame();
      QCOMPARE(browser->document().folderPath(), folder);
      QCOMPARE(browser->document().count(), 1);
      QVERIFY(browser->placementRestored());
      QVERIFY(app.mainFrame()->close());
    }
    const struct {
      const char* tree;
      QString folder;
      QString shown;
    } cases[] = {
        {"", folder + QStringLiteral("/gone/deeper"), folder},
        {"Nowhere|tmp", folder, QString()},
    };
    for (const auto& c : cases) {
      BrowserFixture f(ProfilePath());
      f.preferences.browseTree = c.tree;
      f.preferences.browseFolder = c.folder.toStdString();
      f.frame->RestoreSelection();
      QCOMPARE(f.document().folderPath(), c.shown);
    }
  }

  // Closing is refused while a folder is listed (the main window's too), and goes at once
  // while thumbnails are still being made: their work is cancelled, never waited out.
  void closingIsRefusedOnlyWhileAFolderIsListed() {
    const QString folder = Folder(QStringLiteral("busy"));
    for (int i = 0; i < 8; ++i) WriteLines(folder + QStringLiteral("/%1.dxf").arg(i), 60000);
    HookPump pump;
    BrowserFixture f(ProfilePath(), &pump, 2);
    bool closedWhileListing = true;
    pump.once = [&] { closedWhileListing = f.frame->close(); };
    f.document().LoadFolder(folder);
    QVERIFY(pump.calls > 0);
    QVERIFY(!closedWhileListing);
    QVERIFY(f.frame != nullptr);
    QVERIFY(f.document().making());
    QVERIFY(f.frame->close());
    QTRY_VERIFY(f.frame == nullptr);
  }

  // The main window does not close while the browser lists a folder either; the close
  // request arrives through the listing's own event pump.
  void theMainWindowWaitsForTheListing() {
    const QString empty = Folder(QStringLiteral("empty"));
    const QString many = Folder(QStringLiteral("many names"));
    for (int i = 0; i < 3000; ++i) WriteBytes(many + QStringLiteral("/n%1.txt").arg(i), "x");
    {
      IniProfile profile(ProfilePath().toStdString());
      profile.WriteString("Browse", "Browse Folder", empty.toStdString());
    }
    CQUORVELApp app(Options());
    QCOMPARE(app.InitInstance({}), CQUORVELApp::Start::Running);
    CMainFrame* main = app.mainFrame();
    main->RouteCommand(kCmdThumbnailView);
    CBrowseFrame* browser = main->browserFrame();
    QCOMPARE(browser->document().folderPath(), empty);
    bool wasListing = false;
    bool closed = true;
    QTimer::singleShot(0, main, [&] {
      wasListing = browser->document().loading();
      closed = main->close();
    });
    browser->treeView()->SelectByFolderPath(many);
    QVERIFY(wasListing);
    QVERIFY(!closed);
    QVERIFY(main->isVisible());
    QCOMPARE(browser->document().folderPath(), many);
    QVERIFY(main->close());
  }

  // Hostile folders: unreadable and vanishing files, ten thousand files that are no drawings,
  // a link loop in the tree and a folder without read permission. Nothing hangs or crashes,
  // nothing shows for what cannot be read.
  void hostileFoldersShowOnlyWhatCanBeRead() {
    const QString many = Folder(QStringLiteral("many"));
    for (int i = 0; i < 10000; ++i) WriteBytes(many + QStringLiteral("/n%1.txt").arg(i), "x");
    Copy(kShopSign, many + QStringLiteral("/sign.dxf"));
    // Files no reader may open: they would block it or never end.
    QVERIFY(::mkfifo(QFile::encodeName(many + QStringLiteral("/fifo.dxf")).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), many + QStringLiteral("/zero.cut")));
    const QString vanishing = Folder(QStringLiteral("vanishing"));
    for (int i = 0; i < 20; ++i) Copy(kShopSign, vanishing + QStringLiteral("/%1.dxf").arg(i));
    const QString loop = Folder(QStringLiteral("loop"));
    QVERIFY(QFile::link(loop, loop + QStringLiteral("/again")));
    QVERIFY(QFile::link(loop + QStringLiteral("/self"), loop + QStringLiteral("/self")));
    Copy(kShopSign, loop + QStringLiteral("/a.dxf"));

    HookPump pump;
    BrowserFixture f(ProfilePath(), &pump, 2);
    f.document().LoadFolder(many);
    QVERIFY(f.WaitForThumbnails());
    QCOMPARE(Labels(f.document()), QStringList({QStringLiteral("sign.dxf")}));

    // Half of the files go while the folder is read.
    pump.once = [&] {
      for (int i = 0; i < 20; i += 2) QFile::remove(vanishing + QStringLiteral("/%1.dxf").arg(i));
    };
    f.document().LoadFolder(vanishing);
    QVERIFY(f.WaitForThumbnails());
    QCOMPARE(f.document().count(), 10);
    for (int i = 0; i < 10; i += 2) {
      QFile::remove(vanishing + QStringLiteral("/%1.dxf").arg(i + 1));
    }
    f.document().LoadFolder(vanishing);
    QVERIFY(f.WaitForThumbnails());
    QCOMPARE(f.document().count(), 5);

    // The loop is a folder like any other: followed one level per step, never all at once.
    f.frame->treeView()->SelectByFolderPath(loop + QStringLiteral("/again/again/again/self"));
    QCOMPARE(f.document().folderPath(), loop + QStringLiteral("/again/again/again"));
    QCOMPARE(Labels(f.document()), QStringList({QStringLiteral("a.dxf")}));

    if (geteuid() != 0) {
      const QString locked = Folder(QStringLiteral("locked"));
      Copy(kShopSign, locked + QStringLiteral("/a.dxf"));
      const QString unreadable = Folder(QStringLiteral("unreadable"));
      Copy(kShopSign, unreadable + QStringLiteral("/a.dxf"));
      Copy(kShopSign, unreadable + QStringLiteral("/b.dxf"));
      ::chmod(QFile::encodeName(unreadable + QStringLiteral("/a.dxf")).constData(), 0);
      ::chmod(QFile::encodeName(locked).constData(), 0300);
      f.document().LoadFolder(locked);
      QVERIFY(f.WaitForThumbnails());
      QCOMPARE(f.document().count(), 0);
      f.document().LoadFolder(unreadable);
      QVERIFY(f.WaitForThumbnails());
      QCOMPARE(Labels(f.document()), QStringList({QStringLiteral("b.dxf")}));
      ::chmod(QFile::encodeName(locked).constData(), 0700);
    }
    QVERIFY(!AnyMessageBox());
  }

  // The grid of three sample drawings, the first selected, and the preview of its focus
  // drawing, against reference pictures; the labels' text may differ with the fonts.
  void theGridAndThePreviewLookAsBefore() {
    const QString folder = Folder(QStringLiteral("pictures"));
    Copy(kShopSign, folder + QStringLiteral("/shop-sign.dxf"));
    Copy(kEveryRecord, folder + QStringLiteral("/every_record.cut"));
    Copy(kSelection, folder + QStringLiteral("/selection with a long name.dxf"));
    CBrowseDoc document(nullptr);
    CBrowseFileView grid(document);
    grid.resize(440, 200);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.show();
    document.LoadFolder(folder);
    QVERIFY(QTest::qWaitFor([&] { return !document.making(); }, 60000));
    QCOMPARE(document.count(), 3);
    const QImage picture = grid.viewport()->grab().toImage();
    QList<QRect> labels;
    const ThumbnailGrid layout = grid.Grid();
    for (int i = 0; i < 3; ++i) {
      const DeviceRect cell = layout.CellRect(i);
      labels << QRect(cell.left + 2, cell.bottom - 20, cell.right - cell.left - 4, 18);
    }
    auto result = CompareWithReference(picture, QStringLiteral("browser_grid"), labels);
    QVERIFY2(result.matches, qPrintable(result.message));

    CBrowsePreView preview(document);
    preview.resize(240, 200);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.repaint();
    QTRY_VERIFY(document.item(0).HasFull());
    result = CompareWithReference(preview.grab().toImage(), QStringLiteral("browser_preview"));
    QVERIFY2(result.matches, qPrintable(result.message));
    // A pane of 5 pixels or less shows only grey.
    preview.resize(5, 200);
    const QImage narrow = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < narrow.height(); ++y) {
      for (int x = 0; x < narrow.width(); ++x) QCOMPARE(narrow.pixel(x, y), kThumbnailBackground);
    }
  }

  // morvik-thumbnailer draws what the grid draws: at the grid's bitmap size the pixels are
  // the same. It writes its output path and nothing else, and refuses what it cannot read.
  void theThumbnailerDrawsTheGridsPixels() {
    const QString folder = Folder(QStringLiteral("thumbnailer"));
    Copy(kShopSign, folder + QStringLiteral("/sign.dxf"));
    Copy(kEveryRecord, folder + QStringLiteral("/record.cut"));
    WriteBytes(folder + QStringLiteral("/broken.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx");
    CBrowseDoc document(nullptr);
    document.LoadFolder(folder);
    QVERIFY(QTest::qWaitFor([&] { return !document.making(); }, 60000));
    QCOMPARE(document.count(), 2);
    const QString out = Folder(QStringLiteral("out"));
    for (int i = 0; i < document.count(); ++i) {
      const ThumbnailItem& item = document.item(i);
      const QString png = out + QStringLiteral("/%1.png").arg(i);
      QCOMPARE(QProcess::execute(QStringLiteral(MORVIK_THUMBNAILER),
                                 {QStringLiteral("-s"), QStringLiteral("88"),
                                  QFile::decodeName(item.path().c_str()), png}),
               0);
      const QImage made(png);
      QCOMPARE(made.convertToFormat(QImage::Format_RGB32),
               item.bitmap().convertToFormat(QImage::Format_RGB32));
    }
    QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
    // The size asked for, by a file: URI too.
    const QString large = out + QStringLiteral("/large.png");
    QCOMPARE(QProcess::execute(
                 QStringLiteral(MORVIK_THUMBNAILER),
                 {QStringLiteral("-s"), QStringLiteral("256"),
                  QUrl::fromLocalFile(folder + QStringLiteral("/sign.dxf")).toString(), large}),
             0);
    QCOMPARE(QImage(large).size(), QSize(256, 256));
    // Broken input, a bad size and a link at the output path: refused, nothing written.
    const QString link = out + QStringLiteral("/link.png");
    const QString target = out + QStringLiteral("/target");
    QVERIFY(QFile::link(target, link));
    const struct {
      QStringList arguments;
      int code;
    } refused[] = {
        {{folder + QStringLiteral("/broken.dxf"), out + QStringLiteral("/x.png")}, 1},
        {{folder + QStringLiteral("/none.dxf"), out + QStringLiteral("/x.png")}, 1},
        {{folder, out + QStringLiteral("/x.png")}, 1},
        {{QStringLiteral("-s"), QStringLiteral("0"), folder + QStringLiteral("/sign.dxf"),
          out + QStringLiteral("/x.png")},
         2},
        {{QStringLiteral("-s"), QStringLiteral("5000"), folder + QStringLiteral("/sign.dxf"),
          out + QStringLiteral("/x.png")},
         2},
        {{folder + QStringLiteral("/sign.dxf")}, 2},
        {{folder + QStringLiteral("/sign.dxf"), link}, 1},
    };
    for (const auto& c : refused) {
      QCOMPARE(QProcess::execute(QStringLiteral(MORVIK_THUMBNAILER), c.arguments), c.code);
    }
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/x.png")));
    QVERIFY(!QFileInfo::exists(target));
  }
};

QTEST_MAIN(BrowserTest)
#include "browser_test.moc"
