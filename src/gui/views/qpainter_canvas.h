// The drawing device port on a QPainter: one-pixel solid or dotted pens, segments in device
// pixels, the painter's pen restored afterwards.
#pragma once

#include <QLine>
#include <QPen>
#include <QVector>

#include "model/canvas.h"

class QPainter;

namespace morvik::gui {

QColor ToQColor(Rgb colour);

class QPainterCanvas final : public Canvas {
 public:
  // The painter is not owned and must outlive the canvas.
  explicit QPainterCanvas(QPainter& painter);

  void SelectPen(PenStyle style, Rgb colour) override;
  void DrawSegments(const DeviceSegment* segments, std::size_t count) override;
  void RestorePen() override;
  // One pixel in a colour, for objects smaller than a pixel; the pen stays as it was.
  void DrawDot(Rgb colour, int x, int y);

 private:
  QPainter& painter_;
  QPen saved_;
  QPen solid_;
  QPen dotted_;
  QVector<QLine> lines_;  // reused between objects
};

}  // namespace morvik::gui
