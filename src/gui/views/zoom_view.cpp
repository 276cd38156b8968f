// The zoom view's scroll bars, zoom band, wheel and painting.
#include "views/zoom_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "model/clip.h"

namespace morvik::gui {

namespace {

// Rounds down instead of toward zero, so a position just left of or above the viewport stays
// outside it: -0.5 becomes -1, where a plain cast would give 0.
IntPoint ToIntPoint(const QPointF& p) {
  return IntPoint{static_cast<std::int32_t>(std::floor(p.x())),
                  static_cast<std::int32_t>(std::floor(p.y()))};
}

}  // namespace

CZoomView::CZoomView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  // Single shot, so each timeout draws one slice and ContinuePicture starts the timer again itself
  // while the picture is unfinished.
  continuation_.setSingleShot(true);
  continuation_.setInterval(0);
  connect(&continuation_, &QTimer::timeout, this, &CZoomView::ContinuePicture);
  // Qt emits actionTriggered when the slider position has moved but value() has not followed yet,
  // so OnBarAction can still correct where the bar ends up. The value change that follows arrives
  // in scrollContentsBy.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(Axis::Horizontal, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(Axis::Vertical, action); });
  SyncWindowSize();
}

void CZoomView::SyncWindowSize() {
  // The client as it would be without bars: the whole widget, as there is no frame.
  geometry_.SetWindow(
      IntSize{width(), height()},
      IntSize{verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height()});
}

// Setting policies, ranges and values makes Qt call resizeEvent and scrollContentsBy from inside
// this method. While applyingBars_ is set they leave geometry_ alone; otherwise a half-updated bar
// would overwrite the position being applied.
void CZoomView::ApplyBars() {
  if (applyingBars_) return;
  applyingBars_ = true;
  auto apply = [this](QScrollBar* bar, const ScrollBarState& state, bool horizontalBar) {
    const Qt::ScrollBarPolicy policy =
        state.visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalBar && horizontalScrollBarPolicy() != policy)
      setHorizontalScrollBarPolicy(policy);
    if (!horizontalBar && verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    // The range goes first because QScrollBar clamps setValue to it: a new position of 50 under an
    // old maximum of 30 would end at 30. A hidden bar gets the range 0 to 0.
    bar->setRange(0, state.visible ? state.LargestPosition() : 0);
    bar->setPageStep(std::max(1, state.page));
    bar->setSingleStep(1);
    bar->setValue(state.position);
  };
  apply(horizontalScrollBar(), geometry_.horizontal, true);
  apply(verticalScrollBar(), geometry_.vertical, false);
  applyingBars_ = false;
  // scrollContentsBy returned early during the changes above, so the repaint has to be asked for
  // here.
  viewport()->update();
}

// The zoom methods share one order: take the window size, change the geometry, show it on the
// bars, then call ZoomChanged, so that an override sees geometry and bars that already agree.
void CZoomView::SetZoomSizes(IntSize logical, IntSize page, IntSize line) {
  SyncWindowSize();
  geometry_.SetZoomSizes(logical, page, line);
  ApplyBars();
  ZoomChanged();
}

void CZoomView::ZoomIn(std::optional<IntPoint> anchor, double factor) {
  SyncWindowSize();
  geometry_.ZoomIn(anchor, factor);
  ApplyBars();
  ZoomChanged();
}

void CZoomView::ZoomOut(std::optional<IntPoint> anchor, double factor) {
  SyncWindowSize();
  geometry_.ZoomOut(anchor, factor);
  ApplyBars();
  ZoomChanged();
}

void CZoomView::ZoomAboutPoint(IntPoint device, double factor) {
  SyncWindowSize();
  geometry_.ZoomAboutPoint(device, factor);
  ApplyBars();
  ZoomChanged();
}

void CZoomView::ZoomToFit() {
  SyncWindowSize();
  geometry_.ZoomToFit();
  ApplyBars();
  ZoomChanged();
}

// When the geometry refuses the rectangle, the bars stay as they are and ZoomChanged is not
// called.
bool CZoomView::ZoomToRect(IntRect logical) {
  SyncWindowSize();
  if (!geometry_.ZoomToRect(logical)) return false;
  ApplyBars();
  ZoomChanged();
  return true;
}

void CZoomView::ScrollToDevicePosition(IntPoint device) {
  geometry_.ScrollToDevicePosition(device);
  ApplyBars();
}

void CZoomView::CentreOnDevicePoint(IntPoint device) {
  geometry_.CentreOnDevicePoint(device);
  ApplyBars();
}

bool CZoomView::ScrollBy(std::int32_t dxSteps, std::int32_t dySteps) {
  if (!geometry_.ScrollBy(dxSteps, dySteps)) return false;
  ApplyBars();
  return true;
}

// Turns the action into a difference, since ScrollBy takes steps and not positions: from position
// 10 with target 14 it scrolls by 4. Passing the current position as the track position suits
// callers without a slider, such as keys.
void CZoomView::ApplyScrollAction(Axis axis, ScrollAction action) {
  const ScrollBarState& state =
      axis == Axis::Horizontal ? geometry_.horizontal : geometry_.vertical;
  const std::int32_t target = geometry_.ActionTarget(axis, action, state.position);
  const std::int32_t delta = target - state.position;
  if (axis == Axis::Horizontal) {
    ScrollBy(delta, 0);
  } else {
    ScrollBy(0, delta);
  }
}

void CZoomView::OnBarAction(Axis axis, int action) {
  if (applyingBars_) return;
  QScrollBar* bar = axis == Axis::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  // Only a starting value: each case below replaces it, and any other Qt action returns before it
  // is used.
  ScrollAction what = ScrollAction::ThumbReleased;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: what = ScrollAction::LineDown; break;
    case QAbstractSlider::SliderSingleStepSub: what = ScrollAction::LineUp; break;
    case QAbstractSlider::SliderPageStepAdd: what = ScrollAction::PageDown; break;
    case QAbstractSlider::SliderPageStepSub: what = ScrollAction::PageUp; break;
    case QAbstractSlider::SliderToMinimum: what = ScrollAction::Top; break;
    case QAbstractSlider::SliderToMaximum: what = ScrollAction::Bottom; break;
    case QAbstractSlider::SliderMove: what = ScrollAction::Track; break;
    default: return;
  }
  // The bar has already moved its slider; the view decides where it really goes.
  const std::int32_t target = geometry_.ActionTarget(axis, what, bar->sliderPosition());
  // Sets the slider position and not the value, because Qt copies the slider position into value()
  // once the handlers of actionTriggered have returned.
  bar->setSliderPosition(std::clamp(target, bar->minimum(), bar->maximum()));
}

// Reads the bars' absolute values instead of adding up the deltas, and moves no pixels: the scroll
// position is part of the picture's key, so the repaint draws a new picture.
void CZoomView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (applyingBars_) return;
  // The user moved a bar: take its position.
  geometry_.horizontal.position = geometry_.horizontal.visible ? horizontalScrollBar()->value() : 0;
  geometry_.vertical.position = geometry_.vertical.visible ? verticalScrollBar()->value() : 0;
  viewport()->update();
}

void CZoomView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!applyingBars_) {
    SyncWindowSize();
    geometry_.UpdateBars();
    ApplyBars();
  }
  if (fitPending_ && width() > 0 && height() > 0) {
    // Cleared before the call, because ZoomToFit may show or hide bars and so enter resizeEvent
    // again, which would then fit a second time.
    fitPending_ = false;
    ZoomToFit();
  }
}

void CZoomView::ZoomToFitOnceSized() {
  ZoomToFit();
  // Before the window has its size there is nothing to fit into; the first resize fits.
  fitPending_ = viewport()->width() <= 0 || viewport()->height() <= 0;
}

void CZoomView::wheelEvent(QWheelEvent* event) {
  // Ctrl and Shift wheels belong to others, and so does the wheel in a splitter.
  if ((event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0 ||
      qobject_cast<QSplitter*>(parentWidget()) != nullptr) {
    event->ignore();
    return;
  }
  // Accepted before the bars are looked at, so a view with nothing to scroll still consumes the
  // wheel instead of passing it to its parent.
  event->accept();
  const int delta =
      event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  Axis axis = Axis::Vertical;
  if (geometry_.vertical.visible) {
    axis = Axis::Vertical;
  } else if (geometry_.horizontal.visible) {
    axis = Axis::Horizontal;
  } else {
    return;
  }
  const bool vertical = axis == Axis::Vertical;
  const std::int32_t pixels = ZoomGeometry::WheelPixels(
      delta, QApplication::wheelScrollLines(), false,
      vertical ? geometry_.deviceLine.height : geometry_.deviceLine.width,
      vertical ? geometry_.devicePage.height : geometry_.devicePage.width);
  const std::int32_t unit = vertical ? geometry_.scrollUnit.height : geometry_.scrollUnit.width;
  std::int32_t steps = pixels / unit;
  // The division drops fractions, so a small turn could do nothing: 5 pixels at a unit of 8 give 0
  // steps. Any nonzero movement therefore counts as at least one step in its direction.
  if (steps == 0 && pixels != 0) steps = pixels > 0 ? 1 : -1;
  const ScrollBarState& state = vertical ? geometry_.vertical : geometry_.horizontal;
  const std::int32_t target = geometry_.SnapSteps(axis, state.position + steps);
  if (vertical) {
    ScrollBy(0, target - state.position);
  } else {
    ScrollBy(target - state.position, 0);
  }
}

void CZoomView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    event->ignore();
    return;
  }
  // The band starts and ends where the cursor is; the mouse stays ours until the release.
  bandActive_ = true;
  // The band is kept in logical units, so it stays on the same content if the view scrolls or
  // zooms during the drag. Left and top hold the starting point and moves change only right and
  // bottom, which may therefore be the smaller values until the release normalises them.
  const IntPoint at = DeviceToLogical(ToIntPoint(event->position()));
  bandRect_ = IntRect{at.x, at.y, at.x, at.y};
  viewport()->update();
  event->accept();
}

void CZoomView::mouseMoveEvent(QMouseEvent* event) {
  if (!bandActive_) return;
  const IntPoint at = DeviceToLogical(ToIntPoint(event->position()));
  bandRect_.right = at.x;
  bandRect_.bottom = at.y;
  viewport()->update();
}

void CZoomView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    event->ignore();
    return;
  }
  event->accept();
  if (!bandActive_) return;  // ended by Escape
  bandActive_ = false;
  viewport()->update();
  // Letting go outside the viewport drops the band without zooming.
  if (!viewport()->rect().contains(event->position().toPoint())) return;
  const IntRect rect = bandRect_.Normalised();
  if (ZoomGeometry::IsZoomBand(rect)) {
    ZoomToRect(rect);
    // repaint() paints before it returns, so bandRect() still gives the dragged area during
    // ZoomChanged and this paint, and is reset only afterwards.
    viewport()->repaint();
    bandRect_ = IntRect{};
  }
}

void CZoomView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && bandActive_) {
    CancelBand();
    return;
  }
  event->ignore();
}

void CZoomView::CancelBand() {
  bandActive_ = false;
  viewport()->update();
}

void CZoomView::InvalidateContent() {
  // The generation is part of the picture's key, so the cached picture no longer matches even at
  // the same zoom, position and size. A picture still being drawn in slices is given up for the
  // same reason.
  ++generation_;
  viewport()->update();
}

// The pointer is to the cache itself: what is drawn on it shows in later paints until the key
// changes. Ask again after each return to the event loop, as a paint may have replaced the image.
QImage* CZoomView::CurrentPicture() {
  const CacheKey key{geometry_.zoom, geometry_.GetDeviceScrollPosition(), viewport()->size(),
                     viewport()->devicePixelRatioF(), generation_};
  if (picture_.isNull() || !pictureComplete_ || !(key == pictureKey_)) return nullptr;
  return &picture_;
}

void CZoomView::paintEvent(QPaintEvent* event) {
  const qreal ratio = viewport()->devicePixelRatioF();
  const CacheKey key{geometry_.zoom, geometry_.GetDeviceScrollPosition(), viewport()->size(), ratio,
                     generation_};
  if (picture_.isNull() || !(key == pictureKey_)) {
    // The image is sized in physical pixels, so a viewport of 800 x 600 at ratio 1.5 gets 1200 x
    // 900, while the ratio set on it lets OnDraw paint in viewport pixels. QImage leaves new
    // pixels uninitialised, so the first OnDraw call must cover the background.
    picture_ = QImage(viewport()->size() * ratio, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    // Stored before OnDraw runs, so that content invalidated during the drawing leaves a key that
    // no longer matches.
    pictureKey_ = key;
    {
      QPainter content(&picture_);
      pictureComplete_ = OnDraw(content, viewport()->rect(), false);
    }
    if (!pictureComplete_ && !continuation_.isActive()) continuation_.start();
  }
  QPainter painter(viewport());
  // The target is in viewport pixels and the source in physical ones: at ratio 2, a rectangle at
  // (10, 20) of 100 x 50 is read from (20, 40) at 200 x 100.
  painter.drawImage(event->rect(), picture_,
                    QRectF(event->rect().topLeft() * ratio, event->rect().size() * ratio));
  // Drawn on the window and not into picture_, so moving the band leaves no trace in the cached
  // picture.
  if (bandActive_) DrawBand(painter);
}

void CZoomView::ContinuePicture() {
  if (pictureComplete_ || picture_.isNull()) return;
  const CacheKey key{geometry_.zoom, geometry_.GetDeviceScrollPosition(), viewport()->size(),
                     viewport()->devicePixelRatioF(), generation_};
  // Zoomed, scrolled, resized or changed since: the next paint starts a new picture.
  if (!(key == pictureKey_)) {
    viewport()->update();
    return;
  }
  // A slice counts as having drawn unless OnDraw calls NothingNewDrawn, so the flag is set again
  // before each one.
  sliceDrew_ = true;
  {
    QPainter content(&picture_);
    pictureComplete_ = OnDraw(content, viewport()->rect(), true);
  }
  if (!pictureComplete_) continuation_.start();
  if (sliceDrew_ || pictureComplete_) viewport()->update();
}

void CZoomView::DrawBand(QPainter& painter) const {
  // Dotted, inverting what lies under the dots; each side clipped to the client area.
  QPen pen(Qt::black);
  pen.setWidth(1);
  pen.setStyle(Qt::DotLine);
  painter.save();
  painter.setPen(pen);
  // This raster operation inverts the destination whatever the pen's colour; the pen only decides
  // which pixels are touched.
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  const IntPoint a = LogicalToDevice(IntPoint{bandRect_.left, bandRect_.top});
  const IntPoint b = LogicalToDevice(IntPoint{bandRect_.right, bandRect_.bottom});
  const QRect client = viewport()->rect();
  // QRect's right() and bottom() are the last pixels inside, so a client 800 wide is clipped to 0
  // through 799.
  const DeviceRect clip{client.left(), client.top(), client.right(), client.bottom()};
  // The corners run round the rectangle and the modulo joins the last to the first. This works for
  // an unnormalised band too, so it can be drawn during a drag in any direction.
  const DevicePoint corners[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
  for (int i = 0; i < 4; ++i) {
    DevicePoint p1 = corners[i];
    DevicePoint p2 = corners[(i + 1) % 4];
    if (ClipLineToRect(clip, p1, p2)) painter.drawLine(p1.x, p1.y, p2.x, p2.y);
  }
  painter.restore();
}

}  // namespace morvik::gui
