// A picture button. In image mode it shows its selected-state picture (or its normal one when
// it has none) unscaled, whatever state it is in; otherwise the picture of its state.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace morvik::gui {

class CImageButton final : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CImageButton(QWidget* parent = nullptr);

  // Normal, pressed ("selected"), focused and disabled pictures; empty ones fall back to the
  // normal picture.
  void SetImages(const QPixmap& normal, const QPixmap& selected = {}, const QPixmap& focus = {},
                 const QPixmap& disabled = {});
  void SetImageMode(bool on);
  bool imageMode() const { return imageMode_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap normal_, selected_, focus_, disabled_;
  bool imageMode_ = false;
};

}  // namespace morvik::gui
