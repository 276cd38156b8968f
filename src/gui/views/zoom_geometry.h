// The arithmetic of a zooming, scrolling view: device sizes, scroll steps, snapping, centring,
// fitting and zooming about a point. No toolkit here, so that every rule can be tested as a
// table; CZoomView applies the results to its scroll bars and its painting.
#pragma once

#include <cstdint>
#include <optional>

#include "model/geometry.h"

namespace morvik::gui {

// Window and content pixels: the same 32-bit point the drawing canvas takes.
using IntPoint = DevicePoint;

using IntSize = DeviceSize;

// Two corners in any order; Normalised() puts the smaller values first.
struct IntRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  IntRect Normalised() const;
  std::int64_t Width() const { return static_cast<std::int64_t>(right) - left; }
  std::int64_t Height() const { return static_cast<std::int64_t>(bottom) - top; }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

enum class Axis { Horizontal, Vertical };

// What a scroll bar asks for (the platform's scroll codes).
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom, ThumbReleased };

// One scroll bar as the view sets it. Positions count scroll steps of scrollUnit pixels; the
// bar's maximum and page follow the convention of a bar whose largest position is
// maximum - page + 1.
struct ScrollBarState {
  bool visible = false;
  std::int32_t maximum = 0;
  std::int32_t page = 0;
  std::int32_t position = 0;
  std::int32_t LargestPosition() const;
};

class ZoomGeometry {
 public:
  // A scroll bar cannot count past this.
  static constexpr std::int32_t kMaxScrollRange = 32767;

  // Content size in logical units, with page and line scroll amounts (0 = a tenth of the
  // content, a tenth of the page). The device size becomes the logical size, zoom unchanged.
  void SetZoomSizes(IntSize logical, IntSize page = {}, IntSize line = {});
  // Device page and line amounts, scroll units and bars from the current zoom and device size.
  void UpdateZoomSizes();
  // The scroll bars for the current window size; positions stay where they can.
  void UpdateBars();

  // The window's client size as it would be without scroll bars, and the bars' thickness.
  void SetWindow(IntSize fullClient, IntSize barThickness);
  // The client size left beside the visible bars.
  IntSize ClientSize() const;

  // Multiplies or divides the zoom by `factor` and centres the logical `anchor` (the logical
  // point in the middle of the window when none is given).
  void ZoomIn(std::optional<IntPoint> anchor, double factor);
  void ZoomOut(std::optional<IntPoint> anchor, double factor);
  // Multiplies the zoom by `factor` keeping the content under the window pixel `device` under
  // it, as far as the scroll range allows (content smaller than the window is centred).
  void ZoomAboutPoint(IntPoint device, double factor);
  // The largest zoom at which the whole content fits the window without scroll bars.
  void ZoomToFit();
  // Zooms so that the logical rectangle fills the window, centred on it. False (nothing
  // changes) for a rectangle without width or height.
  bool ZoomToRect(IntRect logical);

  // Window pixel -> logical unit and back, through the reported scroll position.
  IntPoint DeviceToLogical(IntPoint device) const;
  IntPoint LogicalToDevice(IntPoint logical) const;

  // The device scroll position, snapped to whole logical units; minus the centring offset
  // along an axis on which centred content is smaller than the window.
  IntPoint GetDeviceScrollPosition() const;
  // Where content smaller than the window is drawn (0 along the other axes).
  IntPoint CentreOrigin() const;
  // Scrolls to a device position, snapped to a whole logical unit.
  void ScrollToDevicePosition(IntPoint device);
  // Scrolls so that the content pixel lies in the middle of the window.
  void CentreOnDevicePoint(IntPoint device);

  // A scroll-bar position of `steps` snapped so that the window edge falls on a logical unit.
  std::int32_t SnapSteps(Axis axis, std::int32_t steps) const;
  // The snapped position a scroll bar action leads to (thumb released: unchanged).
  std::int32_t ActionTarget(Axis axis, ScrollAction action, std::int32_t trackPosition) const;
  // Moves both positions by steps, clamped to the bars; a change along an axis without a
  // visible bar is dropped. False when neither position changes.
  bool ScrollBy(std::int32_t dxSteps, std::int32_t dySteps);

  // The pixels one wheel turn scrolls along an axis: the wheel distance (120 a notch, away from
  // the user positive) times lines per notch / 120, rounded to nearest and reversed, times the
  // line amount, at most a page either way; byPage scrolls one page in the wheel's direction.
  static std::int32_t WheelPixels(std::int32_t wheelDelta, std::int32_t linesPerNotch, bool byPage,
                                  std::int32_t deviceLine, std::int32_t devicePage);

  // A right-button band zooms only when it is more than 10 logical units wide and high.
  static bool IsZoomBand(IntRect logical);

  double zoom = 1.0;  // device pixels per logical unit
  IntSize logicalSize;
  IntSize logicalPage;
  IntSize logicalLine;
  IntSize deviceSize;
  IntSize devicePage;
  IntSize deviceLine;
  IntSize scrollUnit{1, 1};
  bool centreContent = true;
  ScrollBarState horizontal;
  ScrollBarState vertical;

 private:
  ScrollBarState& Bar(Axis axis) { return axis == Axis::Horizontal ? horizontal : vertical; }
  const ScrollBarState& Bar(Axis axis) const {
    return axis == Axis::Horizontal ? horizontal : vertical;
  }
  std::int32_t Unit(Axis axis) const {
    return axis == Axis::Horizontal ? scrollUnit.width : scrollUnit.height;
  }
  void UpdateScrollUnits();
  void UpdatePageAndLine();
  void SetDeviceSizeFromZoom();

  IntSize fullClient_;
  IntSize barThickness_;
  bool updatingBars_ = false;
};

}  // namespace morvik::gui
