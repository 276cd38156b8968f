// The picture button.
#include "app/image_button.h"

#include <QPainter>

namespace morvik::gui {

// Draws one of up to four pictures, chosen at each paint from the button's current state.
CImageButton::CImageButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void CImageButton::SetImages(const QPixmap& normal, const QPixmap& selected, const QPixmap& focus,
                             const QPixmap& disabled) {
  normal_ = normal;
  selected_ = selected;
  focus_ = focus;
  disabled_ = disabled;
  updateGeometry();
  update();
}

void CImageButton::SetImageMode(bool on) {
  imageMode_ = on;
  update();
}

// A pixmap of 64 by 64 pixels with a device pixel ratio of 2 asks for 32 by 32.
QSize CImageButton::sizeHint() const {
  return normal_.isNull() ? QSize(16, 16) : normal_.deviceIndependentSize().toSize();
}

void CImageButton::paintEvent(QPaintEvent*) {
  const QPixmap* picture = &normal_;
  // The order settles overlapping states: a button both checked and disabled shows its disabled
  // picture if it has one.
  if (imageMode_) {
    if (!selected_.isNull()) picture = &selected_;
  } else if (!isEnabled() && !disabled_.isNull()) {
    picture = &disabled_;
  } else if ((isDown() || isChecked()) && !selected_.isNull()) {
    picture = &selected_;
  } else if (hasFocus() && !focus_.isNull()) {
    picture = &focus_;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, *picture);
}

}  // namespace morvik::gui
