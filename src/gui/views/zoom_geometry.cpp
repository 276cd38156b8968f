// Zoom, scroll and centring arithmetic of the zooming views.
#include "views/zoom_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/geometry.h"

namespace morvik::gui {

namespace {

// Computes zoom, scroll bar and centring values for a window showing content larger or smaller
// than itself. Logical size times zoom gives the device size in pixels; from that and the window
// size UpdateBars derives bar visibility, ranges and positions, which the conversions and scroll
// targets read. After a change of zoom or size, the device size must therefore be set first, then
// the bars, and only then may a point be centred. SetWindow merely stores its values and leaves
// the update to the caller. Bar positions count steps of scrollUnit pixels, not pixels.
std::int32_t Saturate(double value) { return morvik::SaturateToInt32(value); }

// Clamps where a plain cast would wrap: 3000000000 becomes 2147483647.
std::int32_t Saturate64(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// ⌈a / b⌉ for a >= 0 and b > 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// NaN fails the first comparison, so it is refused along with zero, negative and infinite zooms.
bool UsableZoom(double zoom) { return zoom > 0.0 && std::isfinite(zoom); }

// ⌈⌊d / zoom⌋ × zoom⌉: a device position moved back onto a whole logical unit.
std::int32_t SnapDevice(std::int32_t device, double zoom) {
  if (!UsableZoom(zoom)) return device;
  // At zoom 3, pixel 10 lies in unit 3 and moves back to 9, where that unit begins. At zoom 2.5,
  // pixel 8 also lies in unit 3, whose edge 7.5 rounds up to 8.
  return Saturate(std::ceil(std::floor(device / zoom) * zoom));
}

}  // namespace

IntRect IntRect::Normalised() const {
  return IntRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                 std::max(top, bottom)};
}

// With maximum 999 and page 200 the last position is 800, showing steps 800 to 999. A page of 0
// counts as 1, and a hidden bar, with all values 0, gives 0.
std::int32_t ScrollBarState::LargestPosition() const {
  // A bar of range 0..maximum with a page of `page` stops where the page shows the maximum.
  return Saturate64(std::max<std::int64_t>(
      0, static_cast<std::int64_t>(maximum) - std::max<std::int32_t>(page, 1) + 1));
}

void ZoomGeometry::SetWindow(IntSize fullClient, IntSize barThickness) {
  fullClient_ = fullClient;
  barThickness_ = barThickness;
}

// A vertical bar costs width and a horizontal one height. The result depends on the visible flags,
// so it is only as current as the last UpdateBars.
IntSize ZoomGeometry::ClientSize() const {
  return IntSize{fullClient_.width - (vertical.visible ? barThickness_.width : 0),
                 fullClient_.height - (horizontal.visible ? barThickness_.height : 0)};
}

void ZoomGeometry::SetZoomSizes(IntSize logical, IntSize page, IntSize line) {
  logicalSize = logical;
  logicalPage = page;
  logicalLine = line;
  // Starts at one pixel per logical unit whatever zoom holds; the next zoom or fit replaces it.
  deviceSize = logical;
  UpdateZoomSizes();
}

void ZoomGeometry::SetDeviceSizeFromZoom() {
  // The content's far edge is a pixel of its own: a drawing whose right-most line lies on
  // that edge needs the pixel the line is drawn on (the product rounded half up, as drawing
  // points are) and one more, since pixels count from 0.
  auto pixels = [this](std::int32_t logical) {
    if (logical <= 0) return 0;
    return Saturate64(static_cast<std::int64_t>(Saturate(std::floor(logical * zoom + 0.5))) + 1);
  };
  deviceSize = IntSize{pixels(logicalSize.width), pixels(logicalSize.height)};
}

void ZoomGeometry::UpdatePageAndLine() {
  // Page and line amounts in pixels, made positive; 0 means a tenth of the next larger one.
  auto pixels = [this](std::int32_t logical) {
    const std::int32_t device = Saturate(std::floor(logical * zoom));
    // The absolute value of INT32_MIN does not fit in 32 bits, so it becomes the largest value
    // instead.
    return device == INT32_MIN ? INT32_MAX : std::abs(device);
  };
  devicePage = IntSize{pixels(logicalPage.width), pixels(logicalPage.height)};
  deviceLine = IntSize{pixels(logicalLine.width), pixels(logicalLine.height)};
  if (devicePage.width == 0) devicePage.width = deviceSize.width / 10;
  if (devicePage.height == 0) devicePage.height = deviceSize.height / 10;
  if (deviceLine.width == 0) deviceLine.width = devicePage.width / 10;
  if (deviceLine.height == 0) deviceLine.height = devicePage.height / 10;
  if (deviceLine.width == 0) deviceLine.width = 1;
  if (deviceLine.height == 0) deviceLine.height = 1;
}

void ZoomGeometry::UpdateZoomSizes() {
  UpdatePageAndLine();
  UpdateBars();
}

void ZoomGeometry::UpdateScrollUnits() {
  // A bar counts at most kMaxScrollRange steps, so huge content scrolls several pixels a step.
  auto unit = [](std::int32_t device) {
    // Rounded up so that the step count stays within the limit: with a limit of 1000, 2500 pixels
    // need 3 pixels a step, as 2 would give 1250 steps.
    return device > kMaxScrollRange ? Saturate64(CeilDiv(device, kMaxScrollRange)) : 1;
  };
  scrollUnit = IntSize{unit(deviceSize.width), unit(deviceSize.height)};
}

void ZoomGeometry::UpdateBars() {
  if (updatingBars_) return;
  updatingBars_ = true;
  UpdateScrollUnits();

  const IntSize full = fullClient_;
  const IntSize bar = barThickness_;
  if (!(full.width > bar.width && full.height > bar.height)) {
    // No room for scroll bars.
    if (full.width > 0 && full.height > 0) {
      horizontal.visible = false;
      vertical.visible = false;
    }
    updatingBars_ = false;
    return;
  }

  // A needed bar takes its thickness from the other axis, which may then need a bar too.
  bool needH = deviceSize.width > full.width;
  bool needV = deviceSize.height > full.height;
  if (needH && !needV) needV = deviceSize.height > full.height - bar.height;
  if (needV && !needH) needH = deviceSize.width > full.width - bar.width;
  const IntSize client{full.width - (needV ? bar.width : 0),
                       full.height - (needH ? bar.height : 0)};

  auto update = [](ScrollBarState& state, bool needed, std::int32_t device, std::int32_t clientSize,
                   std::int32_t unit) {
    state.visible = needed;
    if (!needed) {
      state.position = 0;
      state.maximum = 0;
      state.page = 0;
      return;
    }
    const std::int64_t range = CeilDiv(static_cast<std::int64_t>(device) - clientSize, unit);
    state.maximum = Saturate64(CeilDiv(device, unit) - 1);
    state.page = clientSize / unit;
    state.position = std::clamp<std::int32_t>(
        state.position, 0, std::min<std::int32_t>(Saturate64(range), state.LargestPosition()));
  };
  update(horizontal, needH, deviceSize.width, client.width, scrollUnit.width);
  update(vertical, needV, deviceSize.height, client.height, scrollUnit.height);
  updatingBars_ = false;
}

IntPoint ZoomGeometry::GetDeviceScrollPosition() const {
  const IntSize client = ClientSize();
  auto axis = [this](const ScrollBarState& state, std::int32_t device, std::int32_t clientSize,
                     std::int32_t unit) {
    if (centreContent && device < clientSize) {
      // Content smaller than the window is drawn in its middle.
      return -((clientSize - device) / 2);
    }
    return SnapDevice(Saturate64(static_cast<std::int64_t>(state.position) * unit), zoom);
  };
  return IntPoint{axis(horizontal, deviceSize.width, client.width, scrollUnit.width),
                  axis(vertical, deviceSize.height, client.height, scrollUnit.height)};
}

IntPoint ZoomGeometry::CentreOrigin() const {
  const IntSize client = ClientSize();
  IntPoint origin;
  if (centreContent && deviceSize.width < client.width)
    origin.x = (client.width - deviceSize.width) / 2;
  if (centreContent && deviceSize.height < client.height) {
    origin.y = (client.height - deviceSize.height) / 2;
  }
  return origin;
}

IntPoint ZoomGeometry::DeviceToLogical(IntPoint device) const {
  const IntPoint scroll = GetDeviceScrollPosition();
  if (!UsableZoom(zoom)) return IntPoint{};
  // Zoom 2, scroll 10 and pixel 5 give 15 / 2, so unit 7. Rounding down keeps pixels left of the
  // content at -1 rather than 0, and adding as double avoids an integer overflow.
  return IntPoint{Saturate(std::floor((static_cast<double>(device.x) + scroll.x) / zoom)),
                  Saturate(std::floor((static_cast<double>(device.y) + scroll.y) / zoom))};
}

IntPoint ZoomGeometry::LogicalToDevice(IntPoint logical) const {
  const IntPoint scroll = GetDeviceScrollPosition();
  // Rounds before subtracting the whole scroll offset, so distances between points do not change
  // while scrolling. With zoom 2 and scroll 10, unit 7 starts at pixel 4.
  return IntPoint{Saturate(std::floor(logical.x * zoom) - scroll.x),
                  Saturate(std::floor(logical.y * zoom) - scroll.y)};
}

std::int32_t ZoomGeometry::SnapSteps(Axis axis, std::int32_t steps) const {
  if (!UsableZoom(zoom)) return steps;
  const double unit = Unit(axis);
  // Works in pixels and converts back to steps: at zoom 3 with 4 pixels a step, 10 steps are 40
  // pixels, snapped to 39, and 9.75 steps round up to 10.
  return Saturate(std::ceil(std::floor(steps * unit / zoom) * zoom / unit));
}

void ZoomGeometry::ScrollToDevicePosition(IntPoint device) {
  auto axis = [this](ScrollBarState& state, std::int32_t d, std::int32_t unit) {
    // Snapped as pixels before the division into steps; pixels short of a whole step are dropped.
    const std::int32_t snapped = SnapDevice(d, zoom);
    // The bar keeps its position inside its range, as a scroll bar does.
    state.position = state.visible ? std::clamp(snapped / unit, 0, state.LargestPosition()) : 0;
  };
  axis(horizontal, device.x, scrollUnit.width);
  axis(vertical, device.y, scrollUnit.height);
}

void ZoomGeometry::CentreOnDevicePoint(IntPoint device) {
  const IntSize client = ClientSize();
  auto target = [this](Axis a, std::int32_t d, std::int32_t clientSize) {
    const ScrollBarState& state = Bar(a);
    std::int32_t steps = Saturate64((static_cast<std::int64_t>(d) - clientSize / 2) / Unit(a));
    if (!state.visible || steps < 0) steps = 0;
    steps = std::min(steps, state.LargestPosition());
    steps = SnapSteps(a, steps);
    return state.visible ? std::clamp(steps, 0, state.LargestPosition()) : 0;
  };
  horizontal.position = target(Axis::Horizontal, device.x, client.width);
  vertical.position = target(Axis::Vertical, device.y, client.height);
}

void ZoomGeometry::ZoomIn(std::optional<IntPoint> anchor, double factor) {
  const IntSize client = ClientSize();
  const IntPoint centre =
      anchor ? *anchor : DeviceToLogical(IntPoint{client.width / 2, client.height / 2});
  zoom *= factor;
  SetDeviceSizeFromZoom();
  UpdateZoomSizes();
  CentreOnDevicePoint(
      IntPoint{Saturate(std::floor(centre.x * zoom)), Saturate(std::floor(centre.y * zoom))});
}

void ZoomGeometry::ZoomAboutPoint(IntPoint device, double factor) {
  if (!UsableZoom(zoom) || !(factor > 0.0) || !std::isfinite(factor)) return;
  const IntPoint scroll = GetDeviceScrollPosition();
  // The logical point under the pixel, in fractions of a unit, so that zooming in and out
  // again comes back to the same place.
  const double lx = (static_cast<double>(device.x) + scroll.x) / zoom;
  const double ly = (static_cast<double>(device.y) + scroll.y) / zoom;
  zoom *= factor;
  SetDeviceSizeFromZoom();
  UpdateZoomSizes();
  ScrollToDevicePosition(IntPoint{Saturate(std::floor(lx * zoom) - device.x),
                                  Saturate(std::floor(ly * zoom) - device.y)});
}

void ZoomGeometry::ZoomOut(std::optional<IntPoint> anchor, double factor) {
  ZoomIn(anchor, 1.0 / factor);
}

void ZoomGeometry::ZoomToFit() {
  if (logicalSize.width <= 0 && logicalSize.height <= 0) return;  // nothing to fit
  // The content runs from logical 0 to its size inclusive: its last line falls on the last
  // pixel of the window when the size spans one pixel less than the window.
  IntSize box{fullClient_.width - 1, fullClient_.height - 1};
  if (box.width <= 0 || box.height <= 0) return;  // no window to fit into
  // The box takes the content's aspect ratio.
  const double aspect = static_cast<double>(logicalSize.width) / logicalSize.height;
  const double boxAspect = static_cast<double>(box.width) / box.height;
  if (aspect > boxAspect) {
    box.height = Saturate(box.width / aspect);
  } else if (aspect < boxAspect) {
    box.width = Saturate(box.height * aspect);
  }
  zoom = box.width >= 1 && logicalSize.width > 0
             ? static_cast<double>(box.width) / logicalSize.width
             : static_cast<double>(box.height) / logicalSize.height;
  SetDeviceSizeFromZoom();
  // Page and line amounts follow the new size, so that scrolling after a resize moves by a
  // share of what is shown rather than of the size before the fit.
  UpdatePageAndLine();
  UpdateBars();
}

bool ZoomGeometry::ZoomToRect(IntRect logical) {
  const IntRect rect = logical.Normalised();
  // An empty rectangle is refused before anything changes.
  if (rect.Width() <= 0 || rect.Height() <= 0) return false;
  const IntSize client = ClientSize();
  // The smaller ratio lets the whole rectangle fit: 1000 x 500 in a 500 x 400 client gives 0.501
  // and 0.802, so 0.501.
  zoom = std::min((client.width + 1.0) / static_cast<double>(rect.Width()),
                  (client.height + 1.0) / static_cast<double>(rect.Height()));
  SetDeviceSizeFromZoom();
  UpdateZoomSizes();
  // Added in 64 bits, since two large edges could overflow before the halving.
  const std::int64_t cx = (static_cast<std::int64_t>(rect.left) + rect.right) / 2;
  const std::int64_t cy = (static_cast<std::int64_t>(rect.top) + rect.bottom) / 2;
  CentreOnDevicePoint(IntPoint{Saturate(std::floor(static_cast<double>(cx) * zoom)),
                               Saturate(std::floor(static_cast<double>(cy) * zoom))});
  return true;
}

// Only computes the target and moves nothing. The result can lie outside the bar's range, so the
// caller has to apply the limits.
std::int32_t ZoomGeometry::ActionTarget(Axis axis, ScrollAction action,
                                        std::int32_t trackPosition) const {
  const ScrollBarState& state = Bar(axis);
  const std::int32_t unit = Unit(axis);
  // Pixels become steps, at least one: a line of 15 pixels with 20 pixels a step would otherwise
  // not move.
  const std::int32_t line =
      std::max(1, (axis == Axis::Horizontal ? deviceLine.width : deviceLine.height) / unit);
  const std::int32_t page =
      std::max(1, (axis == Axis::Horizontal ? devicePage.width : devicePage.height) / unit);
  std::int64_t target = state.position;
  switch (action) {
    case ScrollAction::LineUp: target -= line; break;
    case ScrollAction::LineDown: target += line; break;
    case ScrollAction::PageUp: target -= page; break;
    case ScrollAction::PageDown: target += page; break;
    case ScrollAction::Track: target = trackPosition; break;
    case ScrollAction::Top: target = 0; break;
    case ScrollAction::Bottom: target = state.LargestPosition(); break;
    case ScrollAction::ThumbReleased: return state.position;
  }
  return SnapSteps(axis, Saturate64(target));
}

// Takes steps, not pixels, and returns false if both positions stay as they are, for instance at
// the end of the range or with hidden bars.
bool ZoomGeometry::ScrollBy(std::int32_t dxSteps, std::int32_t dySteps) {
  auto moved = [](const ScrollBarState& state, std::int32_t d) {
    if (!state.visible) return state.position;
    return Saturate64(std::clamp<std::int64_t>(static_cast<std::int64_t>(state.position) + d, 0,
                                               state.LargestPosition()));
  };
  const std::int32_t x = moved(horizontal, dxSteps);
  const std::int32_t y = moved(vertical, dySteps);
  if (x == horizontal.position && y == vertical.position) return false;
  horizontal.position = x;
  vertical.position = y;
  return true;
}

std::int32_t ZoomGeometry::WheelPixels(std::int32_t wheelDelta, std::int32_t linesPerNotch,
                                       bool byPage, std::int32_t deviceLine,
                                       std::int32_t devicePage) {
  // Turning the wheel away from the user (a positive distance) scrolls up.
  if (byPage) return wheelDelta > 0 ? -devicePage : (wheelDelta < 0 ? devicePage : 0);
  const std::int64_t lines = -std::llround(static_cast<double>(wheelDelta) * linesPerNotch / 120.0);
  const std::int64_t pixels = lines * deviceLine;
  return Saturate64(
      std::clamp<std::int64_t>(pixels, -static_cast<std::int64_t>(devicePage), devicePage));
}

bool ZoomGeometry::IsZoomBand(IntRect logical) {
  const IntRect rect = logical.Normalised();
  // Measured in logical units, so the smallest band in pixels varies with the zoom. Exactly 10 is
  // still too small.
  return rect.Width() > 10 && rect.Height() > 10;
}

}  // namespace morvik::gui
