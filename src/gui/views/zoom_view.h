// CZoomView: a scrolling view with a continuous zoom factor, the base of the drawing view and
// of the preview. The arithmetic lives in ZoomGeometry; this class applies it to the scroll
// bars, the mouse, the wheel and the painting.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <optional>

#include "views/zoom_geometry.h"

class QPainter;

namespace morvik::gui {

class CZoomView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CZoomView(QWidget* parent = nullptr);

  // The content size in logical units with page and line amounts (0 = default). The device
  // size becomes the logical size; derived views call ZoomToFit right after.
  void SetZoomSizes(IntSize logical, IntSize page = {}, IntSize line = {});
  void ZoomIn(std::optional<IntPoint> anchor = std::nullopt, double factor = 2.0);
  void ZoomOut(std::optional<IntPoint> anchor = std::nullopt, double factor = 2.0);
  void ZoomToFit();
  // ZoomToFit, done again at the first resize when the window has no size yet.
  void ZoomToFitOnceSized();
  bool FitPending() const { return fitPending_; }
  bool ZoomToRect(IntRect logical);
  // Zooms by `factor` keeping the content under the window pixel `device` where it is.
  void ZoomAboutPoint(IntPoint device, double factor);

  // Window pixels (of the viewport) and logical units.
  IntPoint DeviceToLogical(IntPoint device) const { return geometry_.DeviceToLogical(device); }
  IntPoint LogicalToDevice(IntPoint logical) const { return geometry_.LogicalToDevice(logical); }
  IntPoint GetDeviceScrollPosition() const { return geometry_.GetDeviceScrollPosition(); }
  void ScrollToDevicePosition(IntPoint device);
  void CentreOnDevicePoint(IntPoint device);
  // Moves the scroll positions by steps; false when nothing moved.
  bool ScrollBy(std::int32_t dxSteps, std::int32_t dySteps);
  // What a scroll bar action does (also used by the keys of derived views).
  void ApplyScrollAction(Axis axis, ScrollAction action);

  // The content changed: the next paint draws it anew. Paints that find the same zoom, scroll
  // position and window size as before otherwise copy the last picture, so that dragging a
  // band or uncovering the window does not draw every object again.
  void InvalidateContent();

  // The picture the window shows, for a view that adds to it without drawing it anew; nullptr
  // when the next paint draws a new one (zoomed, scrolled, resized, changed or unfinished).
  // Call viewport()->update() after drawing on it.
  QImage* CurrentPicture();

  double zoom() const { return geometry_.zoom; }
  // False while a picture is still being drawn in slices.
  bool PictureComplete() const { return pictureComplete_; }
  const ZoomGeometry& zoomGeometry() const { return geometry_; }
  bool bandActive() const { return bandActive_; }
  IntRect bandRect() const { return bandRect_; }

 protected:
  // Paints the content into the picture; the painter is in window pixels of the viewport.
  // A view with much to draw may stop part way and return false: it is then called again on
  // the same picture, with `resume` set, from the event loop until it returns true. The
  // window shows what is drawn so far and keeps handling input in between.
  virtual bool OnDraw(QPainter& painter, const QRect& updateRect, bool resume) = 0;
  // After every change of zoom or content size.
  virtual void ZoomChanged() {}
  // Called from OnDraw when it went on with a picture without drawing on it (a slice that
  // only prepared what the picture needs): the window then is not painted again for it.
  void NothingNewDrawn() { sliceDrew_ = false; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // Ends a right-button band without zooming (Escape).
  void CancelBand();

 private:
  void SyncWindowSize();
  // Shows the geometry's bars and positions on the Qt scroll bars.
  void ApplyBars();
  void OnBarAction(Axis axis, int action);
  void DrawBand(QPainter& painter) const;
  // Draws the next part of an unfinished picture.
  void ContinuePicture();

  // The last picture of the content and what it was drawn for.
  struct CacheKey {
    double zoom = 0.0;
    IntPoint scroll;
    QSize size;
    qreal pixelRatio = 0.0;
    quint64 generation = 0;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
  };

  ZoomGeometry geometry_;
  QImage picture_;
  CacheKey pictureKey_;
  bool pictureComplete_ = true;
  // Runs ContinuePicture. A timer rather than a posted call: the event loop then takes other
  // timers due in turn with the slices of a picture, where a chain of posted calls would
  // hold them back until the picture is done.
  QTimer continuation_;
  bool sliceDrew_ = true;
  quint64 generation_ = 1;
  bool bandActive_ = false;
  IntRect bandRect_;
  bool applyingBars_ = false;
  bool fitPending_ = false;
};

}  // namespace morvik::gui
