// The resizable dialog base: placement restored on first show, written when the dialog ends.
#include "conditions/sized_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <utility>

namespace morvik::gui {

CSizedDialog::CSizedDialog(std::string section, ProfileStore& profile, QWidget* parent)
    : QDialog(parent), profile_(profile), placement_(std::move(section)) {
  setSizeGripEnabled(true);
}

void CSizedDialog::LoadPlacement() { placement_.Load(profile_); }

void CSizedDialog::SavePlacement() { placement_.Save(profile_); }

DialogMetrics CSizedDialog::Metrics() const {
  DialogMetrics metrics;
  // The window manager draws the frame; a window already framed (the parent's) shows how
  // much it adds. Without one (no window manager) there is no frame.
  const QWidget* framed = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (framed != nullptr && framed->isVisible()) {
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    metrics.frameWidth = std::max(0, inner.left() - outer.left());
    metrics.frameHeight = std::max(0, outer.bottom() - inner.bottom());
    metrics.captionHeight = std::max(0, inner.top() - outer.top() - metrics.frameHeight);
  }
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    metrics.screenWidth = screen->geometry().width();
    metrics.screenHeight = screen->geometry().height();
  }
  return metrics;
}

bool CSizedDialog::BuildPlacement(WindowPlacement& placement) const {
  const std::optional<WindowPlacement> built =
      placement_.BuildPlacement(DialogSize{designSize_.width(), designSize_.height()}, Metrics());
  if (!built) return false;
  placement = *built;
  return true;
}

void CSizedDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    LoadPlacement();
    // The dialog at its size hint, with what LoadPlacement changed: that is its design.
    adjustSize();
    designSize_ = size();
    setMinimumSize(designSize_);
    WindowPlacement placement;
    if (BuildPlacement(placement)) {
      const DialogMetrics metrics = Metrics();
      move(placement.left, placement.top);
      resize(placement.Width() - 2 * metrics.frameWidth,
             placement.Height() - metrics.captionHeight - 2 * metrics.frameHeight);
      if (placement.showCmd == kShowMaximised) setWindowState(windowState() | Qt::WindowMaximized);
    }
    InitDialog();
  }
  QDialog::showEvent(event);
}

void CSizedDialog::done(int result) {
  if (initialised_ && !saved_) {
    saved_ = true;
    const DialogMetrics metrics = Metrics();
    // The normal rectangle, frame included, as the profile keeps it.
    QRect normal = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
    WindowPlacement placement;
    placement.left = normal.left() - metrics.frameWidth;
    placement.top = normal.top() - metrics.captionHeight - metrics.frameHeight;
    placement.right = normal.left() + normal.width() + metrics.frameWidth;
    placement.bottom = normal.top() + normal.height() + metrics.frameHeight;
    placement.showCmd = isMaximized() ? kShowMaximised : kShowNormal;
    placement_.Record(placement);
    SavePlacement();
  }
  QDialog::done(result);
}

}  // namespace morvik::gui
