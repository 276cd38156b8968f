// The status bar's progress bar of long operations (loading, writing, sorting): a bar right of
// the operation's message in the first pane, gone again when the operation ends.
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QRect>
#include <QString>

#include "model/progress.h"

class QStatusBar;
class QLabel;

namespace morvik::gui {

class CProgressBar final : public QProgressBar, public morvik::Progress {
  Q_OBJECT

 public:
  // `messagePane` is the status bar's first pane; both are not owned. Without a status bar
  // every operation does nothing.
  CProgressBar(QStatusBar* statusBar, QLabel* messagePane);

  // The status text while no operation runs.
  static QString IdleMessage();

  // The bar's place in the pane: left of it the message and four blanks, then `sizePercent`
  // of the room that is left, never less than nothing; a tenth of the pane's height off the
  // top and the bottom.
  static QRect BarRect(const QRect& pane, int messageWidth, int blankWidth, int sizePercent);

  void Begin(const std::string& message, int sizePercent, std::int64_t maximum) override;
  void Step() override;
  void SetPosition(std::int64_t position) override;
  void End() override;

  void SetStepSize(std::int64_t step) { step_ = step; }
  void SetRange(std::int64_t low, std::int64_t high, std::int64_t step);

  const QString& message() const { return message_; }
  // The position in the operation's own units.
  std::int64_t position() const { return position_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  void Show();
  QLabel* pane() const;

  // Kept as plain widgets: the status bar is half destroyed by the time its children go, and
  // a pointer to it must not claim more than what is left.
  QPointer<QWidget> statusBar_;
  QPointer<QWidget> messagePane_;
  QString message_;
  int sizePercent_ = 0;
  std::int64_t low_ = 0;
  std::int64_t high_ = 0;
  std::int64_t step_ = 1;
  std::int64_t position_ = 0;
  int depth_ = 0;
  QRect barRect_;
};

}  // namespace morvik::gui
