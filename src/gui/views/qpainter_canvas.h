// The drawing device port on a QPainter: one-pixel solid pens for the objects, the wider
// dashed pen of selected objects, segments in device pixels, the painter's pen restored when
// the canvas goes.
#pragma once

#include <QLine>
#include <QPen>
#include <QPoint>
#include <QVector>
#include <optional>

#include "model/canvas.h"
#include "views/pixel_lines.h"

class QPainter;

namespace morvik::gui {

QColor ToQColor(Rgb colour);

// The colour the gaps of a selected object's dashes are drawn in: none for a selection colour
// that stands out on white by itself (a contrast of 3 : 1 or more), black for a lighter one,
// so that any colour the operator chooses stays visible.
std::optional<Rgb> SelectionGapColour(Rgb selection);

class QPainterCanvas final : public Canvas {
 public:
  // What a canvas leaves to the next one on the same picture, so that a picture drawn in
  // slices, a canvas each, comes out as one drawn with a single canvas: the pen, and the
  // dashed lines and dots not drawn yet (the dashes run on along every line drawn with a
  // pen, and a pen's dots come after its lines).
  struct Carry {
    bool penSet = false;
    PenStyle penStyle = PenStyle::Solid;
    Rgb penColour = 0;
    QVector<QLine> lines;
    QVector<QPoint> points;
  };

  // The painter is not owned and must outlive the canvas.
  explicit QPainterCanvas(QPainter& painter);
  // Goes on where the canvas that left `carry` stopped, on the same picture.
  QPainterCanvas(QPainter& painter, Carry carry);
  ~QPainterCanvas() override;
  QPainterCanvas(const QPainterCanvas&) = delete;
  QPainterCanvas& operator=(const QPainterCanvas&) = delete;

  void SelectPen(PenStyle style, Rgb colour) override;
  void DrawSegments(const DeviceSegment* segments, std::size_t count) override;
  void RestorePen() override;
  // One pixel in a colour, for objects smaller than a pixel; two by two when selected.
  void DrawDot(Rgb colour, int x, int y, bool selected = false);
  // Stops drawing for now: draws what the next canvas's drawing cannot change (the solid
  // pen's lines and dots, whose order does not matter), and leaves the rest to it.
  Carry Suspend();

 private:
  QPainter& painter_;
  QPen saved_;
  QPen solid_;
  QPen dashed_;
  QPen gap_;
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
