// The application: one instance per user, the resource language, the main window, and the
// opening of drawings from the command line, the DXF Load and Open dialogs, the recent-file
// list and dropped files.
#pragma once

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <filesystem>
#include <memory>

#include "app/command_ids.h"
#include "app/qt_event_pump.h"
#include "prefs/ini_profile.h"

namespace morvik::gui {

class CChildFrame;
class CMainFrame;
class SingleInstance;

struct AppOptions {
  std::filesystem::path profilePath;  // empty: the per-user profile
  QString instanceName;               // empty: the executable's name
  QString socketFolder;               // empty: SingleInstance::DefaultFolder()
  bool singleInstance = true;
  QLocale locale = QLocale::system();
  QStringList translationFolders;  // empty: beside the program, then the installed ones
};

class CQUORVELApp final : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  explicit CQUORVELApp(AppOptions options = {});
  ~CQUORVELApp() override;

  enum class Start { Running, AnotherInstance, Failed };
  // The start-up: single instance, language, main window, placement, the files named.
  // Anything but Running ends the program: another instance runs, or files were named and
  // none of them could be opened.
  Start InitInstance(const QStringList& files);

  CMainFrame* mainFrame() const { return frame_.get(); }
  IniProfile& profile() { return *profile_; }

  // Opens `path` as a new document (or brings forward the window that shows it already).
  // Null when it could not be opened; the operator was told why.
  CChildFrame* OpenDocumentFile(const QString& path);
  void OpenFiles(const QStringList& paths);
  // The same once no file is being opened any more: for files that arrive from outside
  // (drops) while another one loads or its outcome is still on the screen.
  void OpenFilesWhenIdle(const QStringList& paths);
  void OnFileDxfLoad();
  void OnFileOpen();
  void ShowAbout();
  // Brings the thumbnail browser forward, or opens it on the folder stored last.
  void OpenThumbnailBrowser();
  // Set while a DXF Load or Open dialog is shown or a file is being opened.
  bool openingFile() const { return openingFile_ != 0; }

  // Where the DXF Load and Open dialogs start: the folder stored last, unless it is missing
  // or the program's folder; then the documents folder, else home.
  static QString DialogStartFolder(const std::string& stored, const std::string& programFolder);

  // "QUORVEL_JPN.qm" for Japanese, "QUORVEL_.qm" for every other language.
  static QString TranslationFileName(const QLocale& locale);
  // The file that was loaded, or empty when the built-in English texts are in use.
  QString translationFile() const { return translationFile_; }

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

 private:
  void LoadTranslation();
  void OpenWithDialog(bool dxf);
  // Tells the operator, once at the start, on the screen and on stderr, when the profile
  // cannot take the preferences of this session.
  void WarnOfUnsavedProfile();

  AppOptions options_;
  std::unique_ptr<IniProfile> profile_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<QTranslator> qtTranslator_;
  QString translationFile_;
  std::unique_ptr<CMainFrame> frame_;
  // The pump of the documents' loads and sorts, which run on this thread.
  QtEventPump pump_;
  int openingFile_ = 0;
};

}  // namespace morvik::gui
