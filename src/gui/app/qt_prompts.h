// The operator prompt port answered with Qt dialogs: message boxes, the Save As and Print to
// File prompts, the pause prompt of an output job, the wait cursor and the input lock of a load.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "model/operator_prompts.h"

namespace morvik::gui {

// Core's "description|pattern||" filters as a Qt name filter list ("CUT File (*.CUT)").
QStringList QtNameFilters(const std::string& filter);

class QtPrompts final : public QObject, public OperatorPrompts {
  Q_OBJECT

 public:
  // `window` parents the dialogs; it may be set later and may go away first.
  explicit QtPrompts(QWidget* window = nullptr);
  ~QtPrompts() override;
  void SetWindow(QWidget* window) { window_ = window; }

  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon,
                            MessageButtons buttons) override;
  std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override;
  PauseAnswer AskPause(const std::string& text) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetInputLocked(bool locked) override;

  bool InputLocked() const { return lockDepth_ > 0; }
  // Puts the wait cursor back when something else replaced it while it is due.
  void RestoreWaitCursor();

 signals:
  void inputLockChanged(bool locked);
  // Escape while the input is locked, wherever the focus is: the task holding the lock stops.
  void escapePressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  int waitDepth_ = 0;
  int lockDepth_ = 0;
};

}  // namespace morvik::gui
