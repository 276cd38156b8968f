// The drawing device port on a QPainter: one-pixel solid or dotted pens, segments in device
// pixels, the painter's pen restored when the canvas goes.
#pragma once

#include <QLine>
#include <QPoint>
#include <QPen>
#include <QVector>

#include "model/canvas.h"
#include "views/pixel_lines.h"

class QPainter;

namespace morvik::gui {

QColor ToQColor(Rgb colour);

class QPainterCanvas final : public Canvas {
 public:
  // The painter is not owned and must outlive the canvas.
  explicit QPainterCanvas(QPainter& painter);
  ~QPainterCanvas() override;
  QPainterCanvas(const QPainterCanvas&) = delete;
  QPainterCanvas& operator=(const QPainterCanvas&) = delete;

  void SelectPen(PenStyle style, Rgb colour) override;
  void DrawSegments(const DeviceSegment* segments, std::size_t count) override;
  void RestorePen() override;
  // One pixel in a colour, for objects smaller than a pixel.
  void DrawDot(Rgb colour, int x, int y);

 private:
  QPainter& painter_;
  QPen saved_;
  QPen solid_;
  QPen dotted_;
  bool penSet_ = false;
  PenStyle penStyle_ = PenStyle::Solid;
  Rgb penColour_ = 0;
  // Drawn with the current pen, not yet handed to the painter.
  void Flush();
  static constexpr qsizetype kBatchLimit = 1 << 16;
  QVector<QLine> lines_;
  QVector<QPoint> points_;
  PixelBuffer buffer_;  // the image's pixels when lines go straight into them
};

}  // namespace morvik::gui
