// The status bar progress bar.
#include "views/progress_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

#include "app/core_text.h"

namespace morvik::gui {

namespace {
// The bar counts in at most this many units, whatever the operation's range; it is as many
// as a bar can show and keeps the repaints few.
constexpr std::int64_t kBarUnits = 1000;
}  // namespace

// Shows an operation's progress in the status bar, right of its message. Begin sets message and
// range and shows the bar, Step and SetPosition move it, and End hides it and puts the idle text
// back. Calls may nest: depth_ counts the open Begins, and positions set outside them are ignored.
// Layout places the bar by hand, and the event filter repeats this when the status bar is resized
// or laid out anew.
CProgressBar::CProgressBar(QStatusBar* statusBar, QLabel* messagePane)
    : QProgressBar(statusBar), statusBar_(statusBar), messagePane_(messagePane) {
  setTextVisible(false);
  setRange(0, static_cast<int>(kBarUnits));
  hide();
  if (statusBar_ != nullptr) statusBar_->installEventFilter(this);
}

QString CProgressBar::IdleMessage() { return tr("For Help, press [F1]"); }

// A pane at 0,0, 600 wide and 24 high, with a 150 wide message, 4 wide blanks and 50 percent gives
// left 166, room 434, width 217, inset 2 and height 20.
QRect CProgressBar::BarRect(const QRect& pane, int messageWidth, int blankWidth, int sizePercent) {
  const int left = pane.left() + messageWidth + 4 * blankWidth;
  const long long room = static_cast<long long>(pane.left() + pane.width()) - left;
  const int width = static_cast<int>(std::max(0LL, room * std::clamp(sizePercent, 0, 100) / 100));
  const int inset = pane.height() / 10;
  return QRect(left, pane.top() + inset, width, std::max(0, pane.height() - 2 * inset));
}

void CProgressBar::Begin(const std::string& message, int sizePercent, std::int64_t maximum) {
  if (statusBar_ == nullptr) return;
  ++depth_;
  message_ = CoreText(message);
  sizePercent_ = sizePercent;
  // This resets the step to 1, so SetStepSize has to follow Begin.
  SetRange(0, maximum, 1);
  Show();
}

void CProgressBar::SetRange(std::int64_t low, std::int64_t high, std::int64_t step) {
  low_ = low;
  // Keeps low_ <= high_, which std::clamp in SetPosition requires.
  high_ = std::max(low, high);
  step_ = step;
  position_ = low_;
  setValue(0);
}

void CProgressBar::Step() { SetPosition(position_ + step_); }

void CProgressBar::SetPosition(std::int64_t position) {
  if (statusBar_ == nullptr || depth_ == 0) return;
  position_ = position;
  if (isHidden()) Show();
  const std::int64_t span = high_ - low_;
  const std::int64_t clamped = std::clamp(position, low_, high_);
  // An empty range shows a full bar; otherwise position 100 in 0 to 400 gives 250 units.
  const std::int64_t units = span <= 0
                                 ? kBarUnits
                                 : static_cast<std::int64_t>(static_cast<double>(clamped - low_) /
                                                             static_cast<double>(span) * kBarUnits);
  if (units != value()) setValue(static_cast<int>(units));
}

void CProgressBar::End() {
  if (statusBar_ == nullptr || depth_ == 0) return;
  if (--depth_ > 0) return;
  hide();
  message_.clear();
  if (QLabel* label = pane()) label->setText(IdleMessage());
}

// Null when the pane is gone or its QLabel part is already destroyed, so callers test the result.
QLabel* CProgressBar::pane() const { return qobject_cast<QLabel*>(messagePane_.data()); }

void CProgressBar::Show() {
  show();
  raise();
  barRect_ = QRect();
  Layout();
}

void CProgressBar::Layout() {
  if (statusBar_ == nullptr || isHidden()) return;
  QLabel* label = pane();
  if (label != nullptr && label->text() != message_) {
    label->setText(message_);
    // Paints at once, as a long operation may not return to the event loop soon.
    label->repaint();
  }
  const QRect room = label != nullptr ? label->geometry() : statusBar_->rect();
  const QFontMetrics metrics(statusBar_->font());
  const QRect rect = BarRect(room, metrics.horizontalAdvance(message_),
                             metrics.horizontalAdvance(QLatin1Char(' ')), sizePercent_);
  if (rect != barRect_) {
    barRect_ = rect;
    setGeometry(rect);
  }
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == statusBar_ &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    Layout();
  }
  return QProgressBar::eventFilter(watched, event);
}

}  // namespace morvik::gui
