// The Output dialog's layout picture: pages in black, cut frames in blue, weeding in green
// and copies in red, one-pixel outlines on white, with Y pointing up.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "output/layout_picture.h"
#include "output/output_settings.h"

namespace morvik::gui {

// The picture of `settings`' current rectangles, with the copies' `weeding`, at the size and
// scale of `fit`.
QImage RenderLayoutPicture(const OutputSettings& settings, const PictureFit& fit,
                           const std::vector<CopyWeeding>& weeding = {});

// Lives inside the "Layout:" frame's area; Place moves it to the fitted rectangle of the
// covered size and redraws the off-screen image that painting copies.
class CLayoutPicture : public QWidget {
  Q_OBJECT

 public:
  explicit CLayoutPicture(QWidget* area);

  // Fits the covered size into the parent area, moves there and redraws.
  void Place(const OutputSettings& settings, const std::vector<CopyWeeding>& weeding = {});
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace morvik::gui
