// CFramePreview: the window of a preview or cut simulation, with its menus, accelerators,
// control bar and status line of the order's lengths. While it is open the main window is
// hidden and disabled; when it closes the main window comes back where the preview was, and
// the Output dialog opens again unless the job was sent from here.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "app/command_ids.h"

class QLabel;

namespace morvik {
class DrawingDocument;
}

namespace morvik::gui {

class CPreviewBar;
class CViewPreview;
class ViewHost;

class CFramePreview final : public QMainWindow {
  Q_OBJECT

 public:
  // `mainWindow` (not owned) is hidden and disabled while the frame lives. `output` runs the
  // job from Output; `reopen` opens the Output dialog again after Return or Escape. The
  // frame deletes itself when it closes.
  CFramePreview(QWidget* mainWindow, DrawingDocument& document, ViewHost& host, int mode,
                std::function<void()> output, std::function<void()> reopen);
  ~CFramePreview() override;

  CViewPreview* view() const { return view_; }
  CPreviewBar* bar() const { return bar_; }
  QAction* action(int id) const;
  // The status line: the order's cut and blade-up lengths in the display unit.
  QString lengthsText() const;
  void UpdateCommands();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus(int mode);
  QAction* AddAction(QMenu* menu, int id, const QString& text, bool checkable = false);
  void ShowLengths();

  QPointer<QWidget> mainWindow_;
  DrawingDocument& document_;
  ViewHost& host_;
  CViewPreview* view_ = nullptr;
  CPreviewBar* bar_ = nullptr;
  QLabel* lengths_ = nullptr;
  QList<QAction*> actions_;
  std::function<void()> reopen_;
  bool closing_ = false;
};

}  // namespace morvik::gui
