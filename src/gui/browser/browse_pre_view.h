// The preview of the focus drawing, light grey around its white paper.
#pragma once

#include <QWidget>

namespace morvik::gui {

class CBrowseDoc;

class CBrowsePreView final : public QWidget {
  Q_OBJECT

 public:
  explicit CBrowsePreView(CBrowseDoc& document, QWidget* parent = nullptr);

  // No drawing is previewed in a client area this small or smaller in either direction.
  static constexpr int kThreshold = 5;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CBrowseDoc& document_;
};

}  // namespace morvik::gui
