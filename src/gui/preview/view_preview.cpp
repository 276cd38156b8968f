// The preview and cut simulation view: painting, the timer, the keys, the clicks, the edit
// menu and the commands.
#include "preview/view_preview.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "app/view_host.h"
#include "document/drawing_document.h"
#include "files/aci_palette.h"
#include "model/operator_prompts.h"
#include "model/order_lengths.h"
#include "output/preview_layout.h"
#include "views/qpainter_canvas.h"
#include "views/quorvel_view.h"

namespace morvik::gui {

namespace {

// Draws either a laid-out preview with sheets, page numbers and copies, or a cut simulation that
// grows step by step. Keys, clicks, commands and the timer ask `simulation_` for a step, and
// `Apply` turns the returned effect into timer changes, messages and redrawing. A simulation step
// can often be added to the kept picture: `cutSoFar_` holds the finished groups, and the current
// one is drawn over it. Document changes arrive through the observer call, which marks the object
// index and the order list stale; they are rebuilt at the next preview draw. `Finish` must run
// before the window goes.
const QColor kBackground(192, 192, 192);
const QColor kShadow(96, 96, 96);
const QColor kPageNumber(192, 192, 192);
const QColor kTravel(110, 110, 110);
constexpr int kShadowWidth = 10;
constexpr int kShadowInset = 9;
// Tolerance of a click: 10 x 10 window pixels.
constexpr double kClickPixels = 10.0;
// How far outside the window an object's bounds may lie and still draw into it (a dot's
// pixel, a rounded end).
constexpr double kCullMarginPixels = 16.0;

// Narrows to 32 bits by clamping, so a coordinate far off screen stays on its own side instead of
// wrapping round to the other.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Rounds a length up to whole pixels, 12.1 to 13. The negated comparison also sends NaN to 0, and
// the cap at 2.0e9 comes before the cast, which would be undefined for a larger double.
std::int32_t CeilPixels(double value) {
  if (!(value > 0.0)) return 0;
  return Saturate(static_cast<std::int64_t>(std::min(std::ceil(value), 2.0e9)));
}

// The pointer becomes null when the field is destroyed, so a view without a field reads as an
// empty text.
std::string IntervalTextOf(const QPointer<QLineEdit>& field) {
  return field != nullptr ? field->text().toStdString() : std::string();
}

}  // namespace

// The view paints its whole area itself, so Qt is told not to clear it first, which would flicker.
// Registering as an observer lets changes to the document reach the view until its destructor.
CViewPreview::CViewPreview(DrawingDocument& document, ViewHost& host, int mode, QWidget* parent)
    : CZoomView(parent), document_(document), host_(host), mode_(mode), simulation_(document) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  document_.AddObserver(*this);
}

// Unregisters, since the document outlives the view and would otherwise call into a deleted
// object.
CViewPreview::~CViewPreview() {
  timer_.stop();
  document_.RemoveObserver(*this);
}

// Called by the frame as it closes. The timer stops first, so that no step can select objects
// again after the selection is cleared. A resume group is handed on just from a simulation whose
// job was not sent; otherwise 0 is stored.
void CViewPreview::Finish() {
  timer_.stop();
  // The Output dialog that opens again after the window offers the group it stood at.
  document_.SetOfferedResumeGroup(mode_ == kSimulation && !outputDone_ ? simulation_.ResumeGroup()
                                                                        : 0);
  // The simulation's highlight is the document's selection: it goes with the window.
  document_.ClearSelection();
}

// Takes a field that the view does not own and fills it with the document's interval. Later its
// text is read when a run starts or the window is left.
void CViewPreview::SetIntervalField(QLineEdit* field) {
  interval_ = field;
  if (interval_ != nullptr) {
    interval_->setText(
        QString::fromStdString(CutSimulation::IntervalText(document_.SimulationInterval())));
  }
}

// Runs once, at the first show. It computes the weeding, then the size of the picture in logical
// units, and finally fits it to the window. The frame list for the sheets is built here too.
void CViewPreview::OnInitialUpdate() {
  initialised_ = true;
  UpdateWeeding();
  const OutputSettings& settings = document_.Settings().outputSettings;
  ContentSize content;
  // A preview without page rectangles has no sheets to measure, so it takes the simulation's size.
  if (mode_ == kSimulation || settings.pageRects.empty()) {
    simulation_.ShowFirstCounters();
    content = SimulationContentSize(settings);
    // The weeding reaches past the objects and may reach past the sheet: the picture grows
    // to hold it.
    content.width = Saturate(std::int64_t{content.width} + weedingMargin_.left +
                             weedingMargin_.right);
    content.height = Saturate(std::int64_t{content.height} + weedingMargin_.top +
                              weedingMargin_.bottom);
  } else {
    BuildFrameList(settings, document_.Objects().extMin, frameList_);
    AddWeedingOutlines(document_.Objects(), document_.Settings().cutOrder, settings,
                       host_.preferences().StepMicrometres(), frameList_);
    for (std::size_t i = 0; i < frameList_.Count(); ++i) {
      CutObject& outline = frameList_.At(i);
      // The mask keeps the palette index within 0 to 255 whatever the colour number holds; 256
      // becomes 0 and -1 becomes 255.
      outline.colour = AciPalette[static_cast<std::size_t>(outline.colourNumber) & 0xFFu];
    }
    content = PreviewContentSize(settings);
  }
  // At least one unit each way, since fitting an empty picture would divide by zero.
  SetZoomSizes(IntSize{std::max(content.width, 1), std::max(content.height, 1)});
  ZoomToFitOnceSized();
  emit stateChanged();
}

// The base handles the event first; the flag keeps a later show, as after minimizing, from
// resetting the zoom.
void CViewPreview::showEvent(QShowEvent* event) {
  CZoomView::showEvent(event);
  if (!initialised_) OnInitialUpdate();
}

// A zoom change reports itself because the zoom commands are enabled by the zoom's limits.
void CViewPreview::ZoomChanged() { emit stateChanged(); }

// Recomputes the weeding cuts, gives them their colours and hands them to the simulation, then
// measures how far they reach outside the drawing's picture. Those margins enlarge the content
// size and, through `SimulationShift`, move the drawing right and down so that the weeding is not
// cut off.
void CViewPreview::UpdateWeeding() {
  DrawingWeeding weeding =
      WeedingOfFirstCopy(document_.Objects(), document_.Settings().cutOrder,
                         document_.Settings().outputSettings, host_.preferences().StepMicrometres(),
                         document_.Settings().sortSettings.groupPriority);
  for (std::size_t i = 0; i < weeding.objects.Count(); ++i) {
    CutObject& cut = weeding.objects.At(i);
    cut.colour = AciPalette[static_cast<std::size_t>(cut.colourNumber) & 0xFFu];
  }
  simulation_.SetWeeding(std::move(weeding));
  // How far it lies outside the picture of the drawing, in logical units: mapped at a zoom
  // of one logical unit per 0.001 mm of the layout.
  weedingMargin_ = {};
  // Read back from the simulation, because the local list was moved into it and must not be used
  // any more.
  const DrawingWeeding& placed = simulation_.Weeding();
  if (placed.objects.Count() == 0) return;
  const OutputSettings& settings = document_.Settings().outputSettings;
  DrawContext logical(document_.Objects().Mapping());
  logical.zoom = settings.scalePercent / 100.0;
  logical.origin = ObjectAreaShift(settings, 1.0);
  const ContentSize content = SimulationContentSize(settings);
  for (std::size_t i = 0; i < placed.objects.Count(); ++i) {
    const Bounds& b = placed.objects.At(i).bounds;
    // Two opposite corners are enough as this context has no rotation. Both are tested against the
    // four sides, so it does not matter whether the mapping turns the y axis round.
    for (const Point corner : {Point{b.minX, b.minY}, Point{b.maxX, b.maxY}}) {
      const DevicePoint at = logical.MapToDevice(corner);
      weedingMargin_.left = std::max(weedingMargin_.left, -at.x);
      weedingMargin_.top = std::max(weedingMargin_.top, -at.y);
      weedingMargin_.right = std::max(weedingMargin_.right, at.x - content.width);
      weedingMargin_.bottom = std::max(weedingMargin_.bottom, at.y - content.height);
    }
  }
  // A margin for the pen and the arrow heads.
  constexpr std::int32_t kMarginUnits = 1000;
  for (std::int32_t* side : {&weedingMargin_.left, &weedingMargin_.top, &weedingMargin_.right,
                             &weedingMargin_.bottom}) {
    // A side the weeding does not pass keeps a margin of 0. One passed by 300 units gets 1300. The
    // cap leaves ample room when opposite margins are later added to the content.
    if (*side > 0) *side = std::min(*side, INT32_MAX / 4) + kMarginUnits;
  }
}

// The offset of the drawing's origin at zoom `z`: the layout's shift plus the left and top weeding
// margins scaled to pixels. Painting and clicks both use it, so an object is found where it is
// seen.
DevicePoint CViewPreview::SimulationShift(double z) const {
  const DevicePoint area = ObjectAreaShift(document_.Settings().outputSettings, z);
  return {Saturate(std::int64_t{area.x} + static_cast<std::int64_t>(weedingMargin_.left * z)),
          Saturate(std::int64_t{area.y} + static_cast<std::int64_t>(weedingMargin_.top * z))};
}

void CViewPreview::DocumentChanged(unsigned changes) {
  // What the order cuts decides where the weeding runs.
  if (initialised_ && (changes & (kChangeGeometry | kChangeOrder | kChangeSettings)) != 0) {
    UpdateWeeding();
  }
  // The spatial index depends on the objects' geometry alone, so a change of order or settings
  // does not force it to be built again.
  if ((changes & kChangeGeometry) != 0) indexStale_ = true;
  // The cutting order, the deleted marks and the layout's settings decide what is drawn.
  orderStale_ = true;
  InvalidateContent();
  emit stateChanged();
}

// --- Painting --------------------------------------------------------------------------------

bool CViewPreview::OnDraw(QPainter& painter, const QRect& updateRect, bool resume) {
  (void)resume;
  const double z = zoom();
  // While loading, or with a zoom that is not a positive finite number, the background is painted
  // and the draw counts as done; the object list may be incomplete then.
  if (!(z > 0.0) || !std::isfinite(z) || document_.IsLoading()) {
    painter.fillRect(updateRect, mode_ == kSimulation ? QColor(Qt::white) : kBackground);
    return true;
  }
  if (mode_ == kSimulation) {
    DrawSimulation(painter);
  } else {
    DrawPreview(painter, updateRect);
  }
  return true;
}

// Paints back to front: background, shadow and sheet, page numbers, frames, then the copies. For
// the copies it picks one of two ways, a small picture stamped in several places, or direct
// drawing through the index when zoomed in.
void CViewPreview::DrawPreview(QPainter& painter, const QRect& updateRect) {
  painter.fillRect(updateRect, kBackground);
  const OutputSettings& settings = document_.Settings().outputSettings;
  const double z = zoom();
  const IntPoint scroll = GetDeviceScrollPosition();
  const QRect client = viewport()->rect();
  const QPoint shift(-scroll.x, -scroll.y);

  // The sheet with its shadow along the right and bottom edges.
  const int w = CeilPixels(settings.coveredWidth * 1000.0 * z);
  const int h = CeilPixels(settings.coveredLength * 1000.0 * z);
  // The strips start nine pixels in from the corner, which makes the shadow look offset. `QRect`
  // built from two points includes both, so a strip from `w` to `w + 10` is 11 pixels wide.
  painter.fillRect(
      QRect(QPoint(w, kShadowInset), QPoint(w + kShadowWidth, h + kShadowWidth)).translated(shift),
      kShadow);
  painter.fillRect(
      QRect(QPoint(kShadowInset, h), QPoint(w + kShadowWidth, h + kShadowWidth)).translated(shift),
      kShadow);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(QRect(QPoint(-1, -1), QPoint(w, h)).translated(shift));
  painter.setBrush(Qt::NoBrush);

  // Page numbers: in a box a tenth of the page's size, centred on the page.
  const QList<QRect> areas = PageNumberAreas();
  if (!areas.isEmpty()) {
    const PageNumberBox box = PageNumberBoxOf(settings, z);
    const QScreen* screen = this->screen();
    const double dpiX = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    // The font size in tenths of a point, from the smaller side of the box: 48 pixels at 96 dpi
    // give 360, so 36 points. The floor of 10 keeps it at one point or more.
    const double tenths =
        box.width < box.height ? box.width * 720.0 / dpiX : box.height * 720.0 / dpiY;
    QFont font = this->font();
    font.setPointSizeF(std::max(tenths, 10.0) / 10.0);
    painter.setFont(font);
    painter.setPen(kPageNumber);
    for (qsizetype k = 0; k < areas.size(); ++k) {
      // Numbers outside the window are skipped, while the counter still follows the page order.
      if (!areas[k].intersects(client)) continue;
      painter.drawText(areas[k], Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                       QString::number(k + 1));
    }
  }

  // The visible part in picture coordinates: the window moved by the scroll position.
  const DeviceRect clip{scroll.x, scroll.y, Saturate(std::int64_t{scroll.x} + client.width()),
                        Saturate(std::int64_t{scroll.y} + client.height())};
  {
    // Its own canvas: what it holds back reaches the picture before the copies do.
    QPainterCanvas canvas(painter);
    DrawContext frames(frameList_.Mapping());
    frames.zoom = z;
    frames.SetClipRect(clip);
    for (std::size_t i = 0; i < frameList_.Count(); ++i) frameList_.At(i).Draw(canvas, frames);
  }

  // Every copy of the drawing where the job puts it, in cutting order.
  const CutObjectList& objects = document_.Objects();
  DrawContext copy(objects.Mapping());
  // The frames are laid out in sheet units, but the drawing is scaled on the sheet, so its zoom
  // carries the layout's percentage as well.
  copy.zoom = z * settings.scalePercent / 100.0;
  copy.rotation = settings.rotation;
  copy.selectionColour = document_.SelectionColour();
  const double pixelsPerMm = copy.zoom * kLogicalPerMm;
  // A scale of zero or a value that is not finite would spoil the divisions below, so no copies
  // are drawn.
  if (!(pixelsPerMm > 0.0) || !std::isfinite(pixelsPerMm)) return;
  // Has to come before anything that reads `orderItems_` or `rank_`, including the box of what is
  // drawn.
  UpdateOrderIndex();
  // One cut item on `target`; `back` is how far the target's pixels lie from the context's
  // and `area` the pixels that show.
  auto drawItem = [&](QPainterCanvas& target, const DrawContext& context, QPoint back,
                      const QRect& area, const CutItem& item) {
    const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
    const Bounds& b = object.bounds;
    if ((b.maxX - b.minX) * pixelsPerMm < 1.0 && (b.maxY - b.minY) * pixelsPerMm < 1.0) {
      // Smaller than a pixel: the pixel it covers, as the drawing view draws it.
      const DevicePoint at = context.MapToDevice({(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2});
      // `MapToDevice` gives picture coordinates; taking off `back` turns them into the target's
      // pixels. For the stamp `back` is zero, since its context already maps into the image.
      const int x = Saturate(std::int64_t{at.x} - back.x());
      const int y = Saturate(std::int64_t{at.y} - back.y());
      if (area.contains(x, y)) target.DrawDot(object.colour, x, y);
      return;
    }
    object.Draw(target, context, item.Flags());
  };
  auto drawAll = [&](QPainterCanvas& target, const DrawContext& context, QPoint back,
                     const QRect& area) {
    for (const CutItem& item : orderItems_) drawItem(target, context, back, area, item);
  };

  // The copies are one picture in several places: while that picture is small (at fit and
  // near it) it is drawn once and copied, each copy at whole pixels from the next as the
  // objects would land anyway. It holds the box of what is drawn, whatever the extents say.
  const std::optional<DeviceRect> drawn = DrawnDeviceBox(copy);
  constexpr int kStampMargin = 2;
  if (settings.copyRects.size() > 1 && drawn) {
    // Both edge pixels count, hence the plus one. A box from -3 to 6 is 10 pixels wide, and with
    // two margin pixels a side the stamp is 14. The 64-bit sum cannot overflow.
    const std::int64_t stampWidth = std::int64_t{drawn->right} - drawn->left + 1 + 2 * kStampMargin;
    const std::int64_t stampHeight =
        std::int64_t{drawn->bottom} - drawn->top + 1 + 2 * kStampMargin;
    // No larger than the window: beyond that most of it would not show.
    if (stampWidth * stampHeight <= std::int64_t{client.width()} * client.height()) {
      const qreal ratio = painter.device()->devicePixelRatioF();
      const QSize size(static_cast<int>(stampWidth), static_cast<int>(stampHeight));
      // The image has physical pixels, so it stays sharp on a scaled screen, while the drawing
      // goes on in logical ones.
      QImage stamp(size * ratio, QImage::Format_ARGB32_Premultiplied);
      stamp.setDevicePixelRatio(ratio);
      stamp.fill(Qt::transparent);
      {
        QPainter stampPainter(&stamp);
        QPainterCanvas stampCanvas(stampPainter);
        DrawContext at = copy;
        // Moves the box's left and top edges to the margin. With a left edge of -3 the origin is
        // 5, so the leftmost pixel lands at 2.
        at.origin = {kStampMargin - drawn->left, kStampMargin - drawn->top};
        drawAll(stampCanvas, at, QPoint(0, 0), QRect(QPoint(0, 0), size));
      }
      for (const LayoutRect& rect : settings.copyRects) {
        const DevicePoint origin = CopyOrigin(settings, rect, z);
        // Undoes the stamp's own offset: adding the box's edge and taking off the margin puts a
        // pixel where direct drawing from `origin` would put it.
        const QPoint place(
            Saturate(std::int64_t{origin.x} + drawn->left - scroll.x - kStampMargin),
            Saturate(std::int64_t{origin.y} + drawn->top - scroll.y - kStampMargin));
        if (QRect(place, size).intersects(client)) painter.drawImage(place, stamp);
      }
      return;
    }
  }

  // Zoomed in: each copy draws what its part of the window shows, found through the
  // objects' index and drawn in cutting order.
  QPainterCanvas canvas(painter);
  // Set this late on purpose: the stamp above copies this context and must hold the whole drawing,
  // not just the part inside the window.
  copy.SetClipRect(clip);
  const QPoint back(scroll.x, scroll.y);
  const DrawingMapping& mapping = copy.mapping;
  for (const LayoutRect& rect : settings.copyRects) {
    copy.origin = CopyOrigin(settings, rect, z);
    // The margin is given in drawing units: 16 pixels at 4 pixels per mm widen the box by 4 mm.
    const Bounds visible = VisibleDrawingBox(mapping, copy.zoom, copy.origin, copy.rotation, clip,
                                             kCullMarginPixels / pixelsPerMm);
    // When the window shows this copy completely the index could exclude nothing, so the items are
    // drawn straight from the ordered list.
    if (visible.minX <= mapping.x0 && visible.maxX >= mapping.xmax &&
        visible.minY <= mapping.y0 && visible.maxY >= mapping.ymax) {
      drawAll(canvas, copy, back, client);
      continue;
    }
    index_.Query(visible, inView_);
    // The index returns objects in no promised order. Their ranks are collected and sorted, so
    // that overlapping objects cover one another as in the cutting order; objects outside the
    // order are dropped.
    ranks_.clear();
    for (const std::uint32_t number : inView_) {
      if (rank_[number] != kNotInOrder) ranks_.push_back(rank_[number]);
    }
    std::sort(ranks_.begin(), ranks_.end());
    for (const std::uint32_t r : ranks_) drawItem(canvas, copy, back, client, orderItems_[r]);
  }
}

// Rebuilds the cached index and the ordered item list when they are stale. `orderItems_` holds
// what is drawn, in order, and `rank_` leads from an object number to its place in that list.
void CViewPreview::UpdateOrderIndex() {
  const CutObjectList& objects = document_.Objects();
  if (index_.Count() != objects.Count() || indexStale_) {
    index_ = ObjectIndex(objects);
    indexStale_ = false;
    // The ranks are sized by the object list, so a new index forces them to be made anew as well.
    orderStale_ = true;
  }
  if (!orderStale_) return;
  orderStale_ = false;
  // The items the preview draws, in cutting order: those naming an object that is cut.
  orderItems_.clear();
  rank_.assign(objects.Count(), kNotInOrder);
  for (const CutGroup& group : document_.Settings().cutOrder.groups) {
    for (const CutItem& item : group.items) {
      // The order can name an object that is not in the list; a negative or too large number is
      // skipped before it is used as an index.
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count())
        continue;
      const auto number = static_cast<std::size_t>(item.objectIndex);
      if (!objects.At(number).IsActive()) continue;
      if (rank_[number] == kNotInOrder) rank_[number] = static_cast<std::uint32_t>(orderItems_.size());
      orderItems_.push_back(item);
    }
  }
}

// The device box of the ordered items relative to a copy's origin. No value is returned when there
// is nothing to draw or the bounds give no usable box, and the caller then draws the copies
// directly.
std::optional<DeviceRect> CViewPreview::DrawnDeviceBox(const DrawContext& context) const {
  const CutObjectList& objects = document_.Objects();
  if (orderItems_.empty()) return std::nullopt;
  Bounds all{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const CutItem& item : orderItems_) {
    const Bounds& b = objects.At(static_cast<std::size_t>(item.objectIndex)).bounds;
    all.minX = std::min(all.minX, b.minX);
    all.minY = std::min(all.minY, b.minY);
    all.maxX = std::max(all.maxX, b.maxX);
    all.maxY = std::max(all.maxY, b.maxY);
    // A bound that is not a number compares false: such an object is drawn directly.
    if (!(b.minX <= b.maxX) || !(b.minY <= b.maxY)) return std::nullopt;
  }
  if (!std::isfinite(all.minX) || !std::isfinite(all.minY) || !std::isfinite(all.maxX) ||
      !std::isfinite(all.maxY)) {
    return std::nullopt;
  }
  DrawContext at = context;
  // With the origin at zero the box is the same for the copies, which differ in nothing but their
  // origin.
  at.origin = {};
  DeviceRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The four corners are mapped because the context may be rotated, and then the corner that ends
  // up leftmost is not known beforehand.
  for (const Point corner : {Point{all.minX, all.minY}, Point{all.maxX, all.minY},
                             Point{all.minX, all.maxY}, Point{all.maxX, all.maxY}}) {
    const DevicePoint p = at.MapToDevice(corner);
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  // Far beyond any window (saturated), it is not a picture to make.
  if (box.left <= INT32_MIN / 2 || box.top <= INT32_MIN / 2 || box.right >= INT32_MAX / 2 ||
      box.bottom >= INT32_MAX / 2) {
    return std::nullopt;
  }
  return box;
}

// The text rectangles in window coordinates, one per page in page order, which the caller relies
// on for numbering. The list is empty outside preview mode or when the box has no size.
QList<QRect> CViewPreview::PageNumberAreas() const {
  QList<QRect> areas;
  const OutputSettings& settings = document_.Settings().outputSettings;
  const double z = zoom();
  const PageNumberBox box = PageNumberBoxOf(settings, z);
  if (mode_ != kPreview || box.width <= 0 || box.height <= 0) return areas;
  const IntPoint scroll = GetDeviceScrollPosition();
  // Whole font lines that fit the box, at least one: a line height of 16 and a box of 50 give 48,
  // while a box of 10 gives 16.
  const int textHeight = fontMetrics().height() * std::max(1, box.height / fontMetrics().height());
  for (const LayoutRect& page : settings.pageRects) {
    const int left = Saturate(static_cast<std::int64_t>(std::floor(page.x1 * 1000.0 * z)));
    // Layout lengths grow upwards and pixels downwards, so the top of a page comes from its far
    // edge `y2` measured back from the covered length.
    const int top = Saturate(
        static_cast<std::int64_t>(std::floor((settings.coveredLength - page.y2) * 1000.0 * z)));
    const int pw = CeilPixels(page.Width() * 1000.0 * z);
    const int ph = CeilPixels(page.Length() * 1000.0 * z);
    // The text is centred at the top of the box and not clipped to it: a box three times as
    // wide holds it.
    const QRect numberBox(left + (pw - box.width) / 2 - scroll.x,
                          top + (ph - box.height) / 2 - scroll.y, box.width, box.height);
    // One box width is added on either side, so the centre stays the page's centre.
    areas.append(QRect(numberBox.left() - box.width, numberBox.top(), 3 * box.width,
                       std::max(box.height, textHeight) + box.height));
  }
  return areas;
}

// The context that whole and incremental drawing share, so that a group added later lands on the
// same pixels. The origin is in picture coordinates, with the scroll position entering through the
// clip rectangle.
DrawContext CViewPreview::SimulationContext() const {
  const OutputSettings& settings = document_.Settings().outputSettings;
  const double z = zoom();
  const IntPoint scroll = GetDeviceScrollPosition();
  const QRect client = viewport()->rect();
  DrawContext context(document_.Objects().Mapping());
  context.zoom = z * settings.scalePercent / 100.0;
  context.origin = SimulationShift(z);
  context.arrows = document_.ShowArrows();
  context.selectionColour = document_.SelectionColour();
  context.SetClipRect(DeviceRect{scroll.x, scroll.y,
                                 Saturate(std::int64_t{scroll.x} + client.width()),
                                 Saturate(std::int64_t{scroll.y} + client.height())});
  return context;
}

// Draws items `first` to `last`, both included, of group `g`; `SIZE_MAX` as the last means to the
// group's end. Group numbers run on from the order into the weeding, so with five order groups
// number 5 is the weeding's first.
void CViewPreview::DrawItems(Canvas& canvas, QPainter& painter, const DrawContext& context,
                             std::size_t g, std::size_t first, std::size_t last) {
  // The order's groups, then the weeding's.
  const CutOrder& order = document_.Settings().cutOrder;
  const DrawingWeeding& weeding = simulation_.Weeding();
  const std::size_t orderGroups = order.GroupCount();
  if (g >= orderGroups + weeding.order.GroupCount()) return;
  auto itemsOf = [&](std::size_t group) -> const std::vector<CutItem>& {
    return group < orderGroups ? order.Group(group).items
                               : weeding.order.Group(group - orderGroups).items;
  };
  const std::vector<CutItem>& items = itemsOf(g);
  const IntPoint scroll = GetDeviceScrollPosition();
  // The blade-up lines belong to a run in progress; a stopped simulation shows the cuts alone.
  const bool travel = showTravel_ && simulation_.SimState() != CutSimulation::kStopped;
  auto objectOf = [&](std::size_t group, const CutItem& item) -> const CutObject* {
    const CutObjectList& objects = group < orderGroups ? document_.Objects() : weeding.objects;
    if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count())
      return nullptr;
    const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
    return object.IsActive() ? &object : nullptr;
  };
  // Where the blade was lifted before item `i` of group `group`: the end of the nearest
  // earlier cut.
  auto previousEnd = [&](std::size_t group, std::size_t i, CutEnds& ends) {
    // Counting down from `group + 1` with the decrement in the test visits `group` first and ends
    // after 0 without an unsigned wrap.
    for (std::size_t gg = group + 1; gg-- > 0;) {
      const std::vector<CutItem>& list = itemsOf(gg);
      // In the item's own group the search starts just before item `i`, in earlier groups at their
      // last item. For the first item of group 2 it therefore goes directly to the end of group 1.
      for (std::size_t ii = gg == group ? i : list.size(); ii-- > 0;) {
        const CutObject* object = objectOf(gg, list[ii]);
        if (object != nullptr && CutEndsOf(*object, list[ii], ends)) return true;
      }
    }
    return false;
  };
  QPen dashed(kTravel, 0, Qt::DashLine);
  for (std::size_t i = first; i <= last && i < items.size(); ++i) {
    const CutObject* object = objectOf(g, items[i]);
    if (object == nullptr) continue;
    object->Draw(canvas, context, items[i].Flags());
    if (!travel) continue;
    CutEnds before;
    CutEnds here;
    // The first cut has nothing before it, and an object without cut ends gives no start point;
    // neither gets a line.
    if (!previousEnd(g, i, before) || !CutEndsOf(*object, items[i], here)) continue;
    const DevicePoint a = context.MapToDevice(before.end);
    const DevicePoint b = context.MapToDevice(here.start);
    // Cuts that meet at the same pixel would give a line without length.
    if (a == b) continue;
    painter.setPen(dashed);
    painter.drawLine(QPoint(a.x - scroll.x, a.y - scroll.y),
                     QPoint(b.x - scroll.x, b.y - scroll.y));
  }
}

// Draws the complete state of the run and records it for `DrawIncrement`: the finished groups go
// into `cutSoFar_`, and the group in progress goes directly onto the painter.
void CViewPreview::DrawSimulation(QPainter& painter) {
  const QRect client = viewport()->rect();
  const DrawContext context = SimulationContext();
  const std::int32_t lastGroup = simulation_.DrawnGroup();
  const std::int32_t lastObject = simulation_.DrawnObject();
  const std::int32_t groups = simulation_.GroupCount();
  // A negative drawn group means no group is in progress, so the groups are all finished and
  // belong to the base picture. Otherwise those before the current one do; at group 3 these are 0
  // to 2.
  const std::int32_t before = lastGroup < 0 ? groups : std::min(lastGroup, groups);

  // Made in the device's physical size and with its pixel ratio, because `DrawIncrement` compares
  // this size with that of the kept picture.
  cutSoFar_ = QImage(painter.device()->width(), painter.device()->height(), QImage::Format_RGB32);
  cutSoFar_.setDevicePixelRatio(painter.device()->devicePixelRatioF());
  cutSoFar_.fill(Qt::white);
  {
    QPainter base(&cutSoFar_);
    QPainterCanvas canvas(base);
    for (std::int32_t g = 0; g < before; ++g) {
      DrawItems(canvas, base, context, static_cast<std::size_t>(g), 0, SIZE_MAX);
    }
  }
  baseGroup_ = before;
  painter.drawImage(client.topLeft(), cutSoFar_);
  if (lastGroup >= 0 && lastGroup < groups) {
    QPainterCanvas canvas(painter);
    // A negative drawn object stands for the whole group; otherwise drawing stops after that
    // object.
    DrawItems(canvas, painter, context, static_cast<std::size_t>(lastGroup), 0,
              lastObject < 0 ? SIZE_MAX : static_cast<std::size_t>(lastObject));
  }
  drawnGroup_ = lastGroup;
  drawnObject_ = lastObject;
}

// Brings the kept picture up to the simulation's new position without drawing the earlier groups
// again. It works forwards only: a step back needs cuts removed, so it asks for a full redraw.
void CViewPreview::DrawIncrement() {
  QImage* picture = CurrentPicture();
  const std::int32_t group = simulation_.DrawnGroup();
  const std::int32_t object = simulation_.DrawnObject();
  // A picture that no longer shows the run (zoomed, resized, not drawn yet) is drawn anew.
  if (picture == nullptr || cutSoFar_.size() != picture->size() || drawnGroup_ < 0 || group < 0 ||
      group < drawnGroup_) {
    InvalidateContent();
    return;
  }
  const DrawContext context = SimulationContext();
  if (group != drawnGroup_) {
    // The groups passed are cut now: onto the picture without the highlight.
    QPainter base(&cutSoFar_);
    QPainterCanvas baseCanvas(base);
    // Starts at the first group not yet in the base picture, so the group that was current until
    // now is added there, drawn in full.
    for (std::int32_t g = baseGroup_; g < group; ++g) {
      DrawItems(baseCanvas, base, context, static_cast<std::size_t>(g), 0, SIZE_MAX);
    }
    baseGroup_ = group;
  }
  // The current group anew on what is cut, so that its dotted highlight reads the same as in
  // a whole picture; the groups before it are not drawn again.
  QPainter painter(picture);
  // Laying the base picture over everything wipes the former state of the current group, including
  // its highlight, before the group is drawn again.
  painter.drawImage(0, 0, cutSoFar_);
  QPainterCanvas canvas(painter);
  DrawItems(canvas, painter, context, static_cast<std::size_t>(group), 0,
            object < 0 ? SIZE_MAX : static_cast<std::size_t>(object));
  drawnGroup_ = group;
  drawnObject_ = object;
  // The drawing went into the kept picture, so the window still has to be told to show it.
  viewport()->update();
}

// --- Simulation ------------------------------------------------------------------------------

void CViewPreview::Apply(const CutSimulation::Effect& effect) {
  // Stopping comes before starting, so an effect that asks for both leaves the timer running at
  // the new interval.
  if (effect.stopTimer) timer_.stop();
  if (effect.startTimer) timer_.start(simulation_.TimerMilliseconds(), this);
  if (effect.intervalRefused) ShowIntervalMessage();
  // A full repaint covers an incremental draw, so it wins when both are set.
  if (effect.repaint) {
    InvalidateContent();
  } else if (effect.drawIncrementally) {
    DrawIncrement();
  }
  emit stateChanged();
  // Focus returns to the view so that the keys steer the run, except after a refused interval,
  // where the message has just put it into the field to be corrected.
  if (!effect.intervalRefused) setFocus();
}

void CViewPreview::ShowIntervalMessage() {
  host_.prompts().ShowMessage(CutSimulation::IntervalRangeMessage(), MessageIcon::Exclamation,
                              MessageButtons::Ok);
  if (interval_ != nullptr) {
    interval_->setFocus();
    interval_->selectAll();
  }
}

// Timers that are not the simulation's go to the base class.
void CViewPreview::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) {
    CZoomView::timerEvent(event);
    return;
  }
  Tick();
}

void CViewPreview::Tick() { Apply(simulation_.Timer()); }

// Sends the job and closes the window. Cancel in the question returns before anything has changed,
// so a run goes on as it was.
void CViewPreview::Output() {
  // A simulation that stands at a later group offers the job's start there: the operator
  // finds the group a jam stopped at and cuts the rest.
  std::int32_t from = 0;
  if (mode_ == kSimulation) {
    const std::int32_t group = simulation_.ResumeGroup();
    // Groups count from 1 here, so a start at group 1 is the normal beginning and needs no
    // question.
    if (group > 1) {
      const MessageAnswer answer = host_.prompts().ShowMessage(
          tr("Start the job at group %1, where the simulation stands?\n"
             "No starts it at the beginning.")
              .arg(group)
              .toStdString(),
          MessageIcon::Question, MessageButtons::YesNoCancel);
      if (answer == MessageAnswer::Cancel) return;
      if (answer == MessageAnswer::Yes) from = group;
    }
    const CutSimulation::Effect effect = simulation_.TakeInterval(IntervalTextOf(interval_));
    // A refused interval is reported, but it does not hold up the job.
    if (effect.intervalRefused) ShowIntervalMessage();
  }
  timer_.stop();
  // The start group is passed through the document for the time of the handler call and reset to 0
  // right after, so that a later job does not begin in the middle.
  document_.SetOfferedResumeGroup(from);
  if (outputHandler_) outputHandler_();
  document_.SetOfferedResumeGroup(0);
  // Set before the close request: the frame reads it to decide whether the Output dialog opens
  // again.
  outputDone_ = true;
  emit closeRequested();
}

void CViewPreview::Return() {
  if (mode_ == kSimulation) {
    const CutSimulation::Effect effect = simulation_.TakeInterval(IntervalTextOf(interval_));
    if (effect.intervalRefused) ShowIntervalMessage();
  }
  emit closeRequested();
}

// Repaints at once rather than later, so that the wait cursor stays up until the new picture is
// there.
void CViewPreview::Fit() {
  WaitCursor wait(host_.prompts());
  ZoomToFit();
  viewport()->repaint();
}

void CViewPreview::ZoomAboutCentre(bool in) {
  // Written as negated comparisons so that a zoom that is not a number also returns here.
  if (in ? !(zoom() < CQUORVELView::kMaxZoom) : !(zoom() > CQUORVELView::kMinZoom)) return;
  WaitCursor wait(host_.prompts());
  if (in) {
    ZoomIn(std::nullopt, 2.0);
  } else {
    ZoomOut(std::nullopt, 2.0);
  }
  viewport()->repaint();
}

// Returns whether the id is known. A known but disabled command returns true without doing
// anything, which guards keys, menus and buttons by the same rules that grey them.
bool CViewPreview::OnCommand(int id) {
  CommandState state;
  if (!OnUpdateCommand(id, state)) return false;
  if (!state.enabled) return true;
  const std::string interval = IntervalTextOf(interval_);
  switch (id) {
    case kCmdPreviewOutput: Output(); return true;
    case kCmdPreviewReturn: Return(); return true;
    case kCmdFit: Fit(); return true;
    case kCmdZoomIn: ZoomAboutCentre(true); return true;
    case kCmdZoomOut: ZoomAboutCentre(false); return true;
    case kCmdDisplayArrows:
      // Arrows and travel lines belong to the picture, so switching them needs a full redraw and
      // not just a new check mark.
      document_.SetShowArrows(!document_.ShowArrows());
      InvalidateContent();
      emit stateChanged();
      return true;
    case kCmdShowTravel:
      showTravel_ = !showTravel_;
      InvalidateContent();
      emit stateChanged();
      return true;
    case kCmdSimGroup: Apply(simulation_.SetMode(1)); return true;
    case kCmdSimObject: Apply(simulation_.SetMode(0)); return true;
    case kCmdStepR: Apply(simulation_.StepR()); return true;
    case kCmdStepF: Apply(simulation_.StepF()); return true;
    case kCmdStepStop: Apply(simulation_.StepStop()); return true;
    case kCmdStepHalt: Apply(simulation_.StepHalt()); return true;
    case kCmdStepAuto: Apply(simulation_.StepAuto(interval)); return true;
    case kCmdStepFast: Apply(simulation_.StepFast(interval)); return true;
    case kCmdToTop: Apply(simulation_.ToTop()); return true;
    case kCmdToLast: Apply(simulation_.ToLast()); return true;
    case kCmdBack: Apply(simulation_.Back()); return true;
    case kCmdNext: Apply(simulation_.Next()); return true;
    case kCmdReverse: Apply(simulation_.Reverse()); return true;
    case kCmdDivide: Apply(simulation_.Divide()); return true;
    case kCmdConvert: Apply(simulation_.Convert()); return true;
    default: return false;
  }
}

// Answers for menus, bar and `OnCommand` alike. Most simulation commands pass through `control`,
// which keeps them disabled in a plain preview; an unknown id returns false and leaves `enabled`
// as it came.
bool CViewPreview::OnUpdateCommand(int id, CommandState& state) {
  using Control = CutSimulation::Control;
  const bool sim = mode_ == kSimulation;
  state.checked = false;
  auto control = [&](Control c) {
    state.enabled = sim && simulation_.Enabled(c);
    return true;
  };
  switch (id) {
    case kCmdPreviewOutput: state.enabled = simulation_.Enabled(Control::Output); return true;
    case kCmdPreviewReturn: state.enabled = true; return true;
    case kCmdFit: state.enabled = true; return true;
    case kCmdZoomIn: state.enabled = zoom() < CQUORVELView::kMaxZoom; return true;
    case kCmdZoomOut: state.enabled = zoom() > CQUORVELView::kMinZoom; return true;
    case kCmdDisplayArrows:
      state.enabled = sim;
      state.checked = document_.ShowArrows();
      return true;
    case kCmdShowTravel:
      state.enabled = sim;
      state.checked = showTravel_;
      return true;
    case kCmdSimGroup:
      // The helper sets `enabled` alone, so the check mark is added after it.
      control(Control::Group);
      state.checked = document_.SelectionMode() == 1;
      return true;
    case kCmdSimObject:
      control(Control::Object);
      state.checked = document_.SelectionMode() == 0;
      return true;
    case kCmdStepR: return control(Control::StepR);
    case kCmdStepF: return control(Control::StepF);
    case kCmdStepStop: return control(Control::StepStop);
    case kCmdStepHalt: return control(Control::StepHalt);
    case kCmdStepAuto: return control(Control::StepAuto);
    case kCmdStepFast: return control(Control::StepFast);
    case kCmdInterval: return control(Control::Interval);
    case kCmdToTop: return control(Control::ToTop);
    case kCmdToLast: return control(Control::ToLast);
    case kCmdBack: return control(Control::Back);
    case kCmdNext: return control(Control::Next);
    case kCmdReverse: return control(Control::Reverse);
    case kCmdDivide: return control(Control::Divide);
    case kCmdConvert: return control(Control::Convert);
    default: return false;
  }
}

// --- Mouse and keys --------------------------------------------------------------------------

void CViewPreview::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The right button belongs to the base view; the release handler below decides whether it was
    // a zoom or a plain click.
    CZoomView::mousePressEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton || mode_ != kSimulation) {
    event->ignore();
    return;
  }
  event->accept();
  setFocus();
  // The click point back through the object area's shift and the drawing's mapping, at the
  // layout's scale.
  const OutputSettings& settings = document_.Settings().outputSettings;
  const double scale = settings.scalePercent / 100.0;
  const double z = zoom() * scale;
  // The divisions below need a positive scale.
  if (!(z > 0.0)) return;
  const IntPoint scroll = GetDeviceScrollPosition();
  const DevicePoint shift = SimulationShift(zoom());
  const QPoint p = event->position().toPoint();
  // From window pixel to logical unit: pixel 60 with scroll 100 and shift 40 at scale 0.5 gives
  // 240. `floor` rounds the same way on both sides of the origin, which a plain cast would not.
  const DevicePoint logical{
      Saturate(static_cast<std::int64_t>(std::floor((p.x() + scroll.x - shift.x) / z))),
      Saturate(static_cast<std::int64_t>(std::floor((p.y() + scroll.y - shift.y) / z)))};
  const Point at = document_.Objects().Mapping().ToDrawing(logical);
  // The tolerance covers ten pixels on screen, so it shrinks as the zoom grows: at zoom 0.2 it is
  // 50 logical units. Dividing by the scale turns it into the drawing's own size, half as much at
  // 200 percent.
  const double tolerance = std::floor(kClickPixels / zoom()) / kLogicalPerMm / scale;
  Apply(simulation_.ChooseAt(at.x, at.y, tolerance, tolerance));
  viewport()->repaint();
}

void CViewPreview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    event->ignore();
    return;
  }
  // The base class may zoom on this release, so the zoom is noted before and compared after; exact
  // equality is right since an untouched value stays identical.
  const double before = zoom();
  CZoomView::mouseReleaseEvent(event);
  // A right click that did not zoom opens the edit menu.
  if (zoom() == before && mode_ == kSimulation) ShowEditMenu(event->globalPosition().toPoint());
}

void CViewPreview::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() != QContextMenuEvent::Keyboard) {
    // A context event from the mouse is swallowed, because the right button's release already
    // opens the menu and it would appear twice.
    event->accept();
    return;
  }
  // From the keyboard: just inside the client area's top left corner.
  ShowEditMenu(viewport()->mapToGlobal(QPoint(5, 5)));
}

// Builds the menu anew for the position, with the entries enabled by the same state query as the
// bar. It does not open when the simulation offers no edits.
void CViewPreview::ShowEditMenu(const QPoint& at) {
  if (mode_ != kSimulation || !simulation_.EditsOffered()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("orderEditMenu"));
  const std::pair<int, const char*> entries[] = {
      {kCmdToTop, "&To Top"},    {kCmdToLast, "To &Last"},  {kCmdBack, "&Back"},
      {kCmdNext, "&Next"},       {kCmdReverse, "&Reverse"}, {kCmdDivide, "&Divide"},
      {kCmdConvert, "&Convert"},
  };
  for (const auto& [id, text] : entries) {
    QAction* action = menu.addAction(tr(text));
    CommandState state;
    OnUpdateCommand(id, state);
    action->setEnabled(state.enabled);
    action->setData(id);
  }
  // `exec` returns null when the menu is dismissed. The choice runs through `OnCommand`, which
  // checks the state again.
  if (QAction* chosen = menu.exec(at)) OnCommand(chosen->data().toInt());
}

// Space, Home, End and plain Left and Right steer a simulation; with Shift, or in a preview, Left
// and Right scroll instead, by a page when Shift is held.
void CViewPreview::keyPressEvent(QKeyEvent* event) {
  const bool page = (event->modifiers() & Qt::ShiftModifier) != 0;
  const std::string interval = IntervalTextOf(interval_);
  switch (event->key()) {
    case Qt::Key_Escape: {
      // Escape undoes one thing at a time: first a zoom band being drawn, then whatever the
      // simulation has to leave, and when neither applies it asks to close the window.
      if (bandActive()) {
        CancelBand();
        break;
      }
      CutSimulation::Effect effect;
      if (mode_ == kSimulation && simulation_.Escape(effect)) {
        Apply(effect);
      } else {
        emit closeRequested();
      }
      break;
    }
    case Qt::Key_Space:
      if (mode_ != kSimulation) return event->ignore();
      Apply(simulation_.RunOrPause(interval));
      break;
    case Qt::Key_Home:
      if (mode_ != kSimulation) return event->ignore();
      Apply(simulation_.First());
      break;
    case Qt::Key_End:
      if (mode_ != kSimulation) return event->ignore();
      Apply(simulation_.Last());
      break;
    case Qt::Key_Left:
      if (mode_ == kSimulation && !page) {
        Apply(simulation_.StepR());
      } else {
        ApplyScrollAction(Axis::Horizontal, page ? ScrollAction::PageUp : ScrollAction::LineUp);
      }
      break;
    case Qt::Key_Right:
      if (mode_ == kSimulation && !page) {
        Apply(simulation_.StepF());
      } else {
        ApplyScrollAction(Axis::Horizontal, page ? ScrollAction::PageDown : ScrollAction::LineDown);
      }
      break;
    case Qt::Key_Up:
      ApplyScrollAction(Axis::Vertical, page ? ScrollAction::PageUp : ScrollAction::LineUp);
      break;
    case Qt::Key_Down:
      ApplyScrollAction(Axis::Vertical, page ? ScrollAction::PageDown : ScrollAction::LineDown);
      break;
    // An ignored key travels on to the parent widget, so keys this view has no use for still reach
    // the frame.
    default: event->ignore(); return;
  }
  event->accept();
}

}  // namespace morvik::gui
