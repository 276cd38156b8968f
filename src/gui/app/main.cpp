// morvik: the desktop application.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/quorvel_app.h"
#include "app/toolbar_icons.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("morvik"));
  QApplication::setOrganizationName(QStringLiteral("Korvanta"));
  QApplication::setApplicationVersion(QStringLiteral("2.12"));
  QApplication::setWindowIcon(morvik::gui::ApplicationIcon());
  QApplication::setDesktopFileName(QStringLiteral("morvik"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Morvik, the cutting plotter front end."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Open the files, save a picture of the main window as PNG and quit. Runs "
                     "beside any other Morvik."),
      QStringLiteral("png"));
  parser.addOption(screenshot);
  parser.addPositionalArgument(QStringLiteral("files"),
                               QStringLiteral("DXF, SVG, PLT or CUT drawings to open."),
                               QStringLiteral("[files...]"));
  parser.process(application);

  morvik::gui::AppOptions options;
  const QString picture = parser.value(screenshot);
  if (!picture.isEmpty()) options.singleInstance = false;
  const QStringList files = parser.positionalArguments();
  // A picture of a drawing that is not there would show an empty window and pass for one.
  if (!picture.isEmpty()) {
    for (const QString& file : files) {
      if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "morvik: The file cannot be found. %s\n", qPrintable(file));
        return 1;
      }
    }
  }
  morvik::gui::CQUORVELApp app(options);
  // For the picture the window takes its size first and the drawings open into it.
  switch (app.InitInstance(picture.isEmpty() ? files : QStringList())) {
    case morvik::gui::CQUORVELApp::Start::Running: break;
    case morvik::gui::CQUORVELApp::Start::AnotherInstance: return 0;
    case morvik::gui::CQUORVELApp::Start::Failed: return 1;
  }
  if (picture.isEmpty()) return QApplication::exec();

  // The picture: a fixed window size, a moment for the views to settle, then the grab. The
  // timer runs from before the drawings open, so that a message about one of them cannot
  // hold the picture up: it is taken with the message still open.
  morvik::gui::CMainFrame* frame = app.mainFrame();
  frame->showNormal();
  frame->resize(1024, 700);
  int status = 1;
  bool taken = false;
  QTimer::singleShot(800, frame, [&] {
    if (frame->grab().save(picture, "PNG")) {
      std::printf("%s\n", qPrintable(picture));
      status = 0;
    } else {
      std::fprintf(stderr, "morvik: cannot write %s\n", qPrintable(picture));
    }
    taken = true;
    // exit, not quit: quitting closes the windows, which would ask about the drawings.
    QCoreApplication::exit(status);
  });
  app.OpenFiles(files);
  if (morvik::gui::CChildFrame* child = frame->activeChild()) child->showMaximized();
  if (!taken) QApplication::exec();
  return status;
}
