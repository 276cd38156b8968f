// The application.
#include "app/quorvel_app.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/about_dlg.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/quorvel_doc.h"
#include "app/single_instance.h"
#include "browser/browse_frame.h"
#include "document/document_observer.h"
#include "document/drawing_document.h"
#include "files/drawing_import.h"
#include "prefs/profile_paths.h"

namespace morvik::gui {

namespace {

// Holds openingFile for one opening; an opening inside another leaves it to the outer one.
class OpeningScope {
 public:
  // owner_ is read before the body sets the flag to 1. Around a dialog the flag goes from 0 to 1
  // and that scope owns it; the scope of each OpenDocumentFile inside finds 1, owns nothing and
  // leaves the flag set for the files still to come.
  explicit OpeningScope(int& flag) : flag_(flag), owner_(flag == 0) { flag_ = 1; }
  ~OpeningScope() {
    if (owner_) flag_ = 0;
  }
  OpeningScope(const OpeningScope&) = delete;
  OpeningScope& operator=(const OpeningScope&) = delete;

 private:
  int& flag_;
  bool owner_;
};

// Shows the window of a drawing being opened as soon as the drawing is whole. An imported
// drawing is sorted after it is read, which takes seconds on a large one: the operator sees it
// meanwhile, in number order, and its cutting order when the sort ends. The load holds the
// input until then, the window included.
class ShowWhenWhole final : public DocumentObserver {
 public:
  ShowWhenWhole(CMainFrame& frame, CChildFrame& child) : frame_(frame), child_(child) {
    child_.document().drawing().AddObserver(*this);
  }
  ~ShowWhenWhole() override { child_.document().drawing().RemoveObserver(*this); }
  ShowWhenWhole(const ShowWhenWhole&) = delete;
  ShowWhenWhole& operator=(const ShowWhenWhole&) = delete;

  void DocumentChanged(unsigned changes) override {
    const DrawingDocument& drawing = child_.document().drawing();
    if ((changes & kChangeGeometry) == 0 || !drawing.IsLoading() || drawing.IsReading() ||
        child_.isVisible()) {
      return;
    }
    frame_.ShowDocumentFrame(&child_);
  }

 private:
  CMainFrame& frame_;
  CChildFrame& child_;
};

}  // namespace

CQUORVELApp::CQUORVELApp(AppOptions options) : options_(std::move(options)) {
  const std::filesystem::path path =
      options_.profilePath.empty() ? UserProfilePath() : options_.profilePath;
  IniProfileOptions profileOptions;
  profileOptions.createFolder = true;
  profile_ = std::make_unique<IniProfile>(path, profileOptions);
}

CQUORVELApp::~CQUORVELApp() {
  frame_.reset();
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

QString CQUORVELApp::TranslationFileName(const QLocale& locale) {
  return locale.language() == QLocale::Japanese ? QStringLiteral("QUORVEL_JPN.qm")
                                                : QStringLiteral("QUORVEL_.qm");
}

void CQUORVELApp::LoadTranslation() {
  QStringList folders = options_.translationFolders;
  if (folders.isEmpty()) {
    const QString programFolder = QCoreApplication::applicationDirPath();
    folders << programFolder + QStringLiteral("/translations")
            << programFolder + QStringLiteral("/../share/morvik/translations");
  }
  const QString name = TranslationFileName(options_.locale);
  for (const QString& folder : folders) {
    const QString file = folder + QLatin1Char('/') + name;
    // Exactly this file: QTranslator would otherwise try shorter names on its own.
    if (!QFileInfo(file).isFile()) continue;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file)) continue;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    translationFile_ = QFileInfo(file).canonicalFilePath();
    // The dialogs' standard buttons and the file dialogs speak the same language: Qt's own
    // texts in it, when the system has them.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(options_.locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(qt.get());
      qtTranslator_ = std::move(qt);
    }
    return;
  }
}

CQUORVELApp::Start CQUORVELApp::InitInstance(const QStringList& files) {
  if (options_.singleInstance) {
    QString name = options_.instanceName;
    if (name.isEmpty())
      name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("morvik");
    instance_ = std::make_unique<SingleInstance>(name, options_.socketFolder);
    if (instance_->ClaimInstance(files) == SingleInstance::Claim::Second)
      return Start::AnotherInstance;
  }
  LoadTranslation();

  frame_ = std::make_unique<CMainFrame>(*this, *profile_);
  if (instance_) {
    connect(instance_.get(), &SingleInstance::activationRequested, frame_.get(),
            &CMainFrame::ActivateFromOutside);
    // Files double-clicked while Morvik runs open here, once no other file is opening.
    connect(instance_.get(), &SingleInstance::openRequested, this,
            [this](const QStringList& paths) { OpenFilesWhenIdle(paths); });
  }
  frame_->SetThumbnailViewHandler([this] { OpenThumbnailBrowser(); });
  // The window is up before the files load, so that their progress shows and Escape works.
  frame_->RestorePlacement();
  WarnOfUnsavedProfile();
  // A start that was asked for drawings and could open none of them ends, as a failed
  // command line does; the operator has been told why.
  int opened = 0;
  for (const QString& path : files) opened += OpenDocumentFile(path) != nullptr ? 1 : 0;
  if (!files.isEmpty() && opened == 0) return Start::Failed;
  return Start::Running;
}

void CQUORVELApp::WarnOfUnsavedProfile() {
  const std::string text = UnsavedProfileText(*profile_);
  if (text.empty()) return;
  std::fprintf(stderr, "morvik: %s\n", text.c_str());
  // Not modal: it must not hold up the start, nor the files that open behind it.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Morvik"),
                              QString::fromStdString(text), QMessageBox::Ok, frame_.get());
  box->setObjectName(QStringLiteral("UnsavedProfileMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

CChildFrame* CQUORVELApp::OpenDocumentFile(const QString& path) {
  if (!frame_) return nullptr;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const std::string encoded = QFile::encodeName(absolute).toStdString();
  // A drawing that is open already is brought forward instead of read twice.
  for (CChildFrame* child : frame_->childFrames()) {
    if (child->document().drawing().PathName() == encoded && child->isVisible()) {
      frame_->mdiArea()->setActiveSubWindow(child);
      return child;
    }
  }
  // One load at a time on this thread: its input lock and the progress bar serve one file.
  if (frame_->AnyDocumentLoading()) return nullptr;
  OpeningScope opening(openingFile_);
  auto document =
      std::make_unique<CQUORVELDoc>(frame_->preferences(), frame_->prompts(), frame_->progress(),
                                    &pump_, [this] { return openingFile(); });
  CChildFrame* child = frame_->AddDocumentFrame(std::move(document));
  bool opened = false;
  {
    ShowWhenWhole show(*frame_, *child);
    opened = child->document().drawing().Open(encoded);
  }
  if (!opened) {
    child->SetCloseApproved();
    delete child;
    frame_->RemoveRecentFile(absolute);
    frame_->ScheduleCommandUpdate();
    return nullptr;
  }
  frame_->AddRecentFile(absolute);
  if (!child->isVisible()) frame_->ShowDocumentFrame(child);
  // Over the drawing it concerns, and after the load has let go of the input.
  child->document().ReportLoad();
  // What an SVG or HPGL import left out goes to the status bar: told once, asking nothing.
  const std::string notes = ImportNotesMessage(child->document().drawing().LastImportNotes());
  if (!notes.empty()) frame_->ShowStatusMessage(QString::fromStdString(notes));
  return child;
}

void CQUORVELApp::OpenFiles(const QStringList& paths) {
  for (const QString& path : paths) OpenDocumentFile(path);
}

void CQUORVELApp::OpenFilesWhenIdle(const QStringList& paths) {
  if (openingFile_ != 0 || (frame_ && frame_->AnyDocumentLoading())) {
    // Looks again every 100 ms. The lambda holds its own copy of the paths, and the timer is bound
    // to this object, so it does not fire once the app is destroyed.
    QTimer::singleShot(100, this, [this, paths] { OpenFilesWhenIdle(paths); });
    return;
  }
  OpenFiles(paths);
}

QString CQUORVELApp::DialogStartFolder(const std::string& stored,
                                       const std::string& programFolder) {
  // The program's folder (the preference's default) holds no drawings on this system: the
  // dialogs start in the user's documents, or home, until a drawing was opened elsewhere.
  const QString folder = QFile::decodeName(stored.c_str());
  const QFileInfo info(folder);
  const bool isProgramFolder =
      !programFolder.empty() &&
      info.canonicalFilePath() ==
          QFileInfo(QFile::decodeName(programFolder.c_str())).canonicalFilePath();
  if (!folder.isEmpty() && info.isDir() && !isProgramFolder) return folder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void CQUORVELApp::OpenWithDialog(bool dxf) {
  if (openingFile_ != 0 || !frame_) return;
  OpeningScope opening(openingFile_);
  Preferences& preferences = frame_->preferences();
  std::string& folder = dxf ? preferences.dxfFolder : preferences.cutFolder;
  QStringList files;
  {
    QFileDialog dialog(frame_.get(), tr("Open"),
                       DialogStartFolder(folder, preferences.programFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // DXF Load imports every drawing kind the document opens besides its own CUT files.
    if (dxf) {
      dialog.setNameFilters({tr("Drawings (*.DXF *.SVG *.PLT *.HPGL)"), tr("DXF File (*.DXF)"),
                             tr("SVG File (*.SVG)"), tr("HPGL File (*.PLT *.HPGL)")});
    } else {
      dialog.setNameFilter(tr("CUT File (*.CUT)"));
    }
    dialog.setDefaultSuffix(dxf ? QStringLiteral("DXF") : QStringLiteral("CUT"));
    dialog.setObjectName(dxf ? QStringLiteral("DxfLoadDialog") : QStringLiteral("OpenDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    files = dialog.selectedFiles();
    // A name typed and taken with Enter leaves the name completion's list open: it goes with
    // the dialog, before the load holds the window.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
      if (completer->popup() != nullptr) completer->popup()->hide();
    }
    dialog.hide();
  }
  // The window repaints where the dialog was before the load starts; input waits for it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  frame_->repaint();
  if (files.isEmpty()) return;
  folder = QFile::encodeName(QFileInfo(files.constFirst()).absolutePath()).toStdString();
  OpenFiles(files);
}

void CQUORVELApp::OnFileDxfLoad() { OpenWithDialog(true); }
void CQUORVELApp::OnFileOpen() { OpenWithDialog(false); }

void CQUORVELApp::OpenThumbnailBrowser() {
  if (!frame_) return;
  if (CBrowseFrame* browser = frame_->browserFrame()) {
    frame_->ShowBrowserFrame(browser);
    return;
  }
  // A double click opens its drawings once it is over, one after the other.
  auto openFiles = [this](const QStringList& paths) {
    QTimer::singleShot(0, this, [this, paths] { OpenFilesWhenIdle(paths); });
  };
  auto* browser = new CBrowseFrame(*profile_, frame_->preferences(), &pump_, openFiles,
                                   frame_->mdiArea()->viewport()->width());
  frame_->AddBrowserFrame(browser);
  browser->RestoreSelection();
  frame_->ShowBrowserFrame(browser);
}

void CQUORVELApp::ShowAbout() {
  CAboutDlg about(frame_.get());
  about.exec();
}

bool CQUORVELApp::OnCommand(int id) {
  switch (id) {
    case kCmdDxfLoad: OnFileDxfLoad(); return true;
    case kCmdOpen: OnFileOpen(); return true;
    case kCmdAbout: ShowAbout(); return true;
    default: return false;
  }
}

bool CQUORVELApp::OnUpdateCommand(int id, CommandState& state) {
  switch (id) {
    // These stay enabled even during an opening; OpenWithDialog itself ignores the command then.
    case kCmdDxfLoad:
    case kCmdOpen:
    case kCmdAbout: state.enabled = true; return true;
    default: return false;
  }
}

}  // namespace morvik::gui
