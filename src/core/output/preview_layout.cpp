// The preview's placement of the output job's layout.
#include "output/preview_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "model/line.h"
#include "output/output_context.h"
#include "output/plotter_transform.h"
#include "output/weeding.h"

namespace morvik {

namespace {

// Turns the rectangles that the layout computation left in the settings into outlines in
// millimetres, content sizes in 0.001 mm and pixel offsets. BuildFrameList empties and fills the
// frame list, and AddWeedingOutlines may then append to it; both move layout points by FrameShift,
// so the outlines share one coordinate system. WeedingOfFirstCopy goes the other way and takes
// layout points back onto the unscaled drawing. The pixel functions work with y running down from
// the top, while layout rectangles have y running up. The layout must be computed first, because
// empty rectangle lists give no outlines.
constexpr double kFarSideInset = 0.1;

std::int32_t CeilUnits(double mm) {
  const double units = std::ceil(mm * 1000.0);
  // Written as a negated comparison so that NaN also gives 0. A positive size never becomes 0:
  // 0.0004 mm is 0.4 units and rounds up to 1.
  if (!(units > 0.0)) return 0;
  if (units >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(units);
}

std::int32_t TruncPixels(double value) {
  // NaN has to go first: it fails both range tests below and would reach the cast, which is
  // undefined for it. Other values lose their fraction toward zero, so -3.7 gives -3, and huge
  // ones stop at the int32 limits.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (t <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}

}  // namespace

Polyline FrameOutline(const LayoutRect& rect, Point shift, std::int32_t colourNumber) {
  const LayoutRect r{rect.x1 + shift.x, rect.y1 + shift.y, rect.x2 + shift.x, rect.y2 + shift.y};
  Polyline outline;
  outline.colourNumber = colourNumber;
  outline.polylineFlags = 0;  // open: the fifth vertex closes it
  // With no shift, a rectangle from (0, 0) to (100, 50) gives (0, 0), (0, 49.9), (99.9, 49.9),
  // (99.9, 0) and (0, 0) again. Only the far sides move in; the near corner stays exact.
  outline.vertices = {{r.x1, r.y1, 0.0},
                      {r.x1, r.y2 - kFarSideInset, 0.0},
                      {r.x2 - kFarSideInset, r.y2 - kFarSideInset, 0.0},
                      {r.x2 - kFarSideInset, r.y1, 0.0},
                      {r.x1, r.y1, 0.0}};
  return outline;
}

Point FrameShift(const OutputSettings& settings, Point drawingExtMin) {
  // Each axis is handled alone, and a minimum at or above 0 gives no shift. At 50 percent, a
  // minimum x of -20 mm gives 50 * -20 * 0.01 = -10 mm.
  return {drawingExtMin.x < 0 ? settings.scalePercent * drawingExtMin.x * 0.01 : 0.0,
          drawingExtMin.y < 0 ? settings.scalePercent * drawingExtMin.y * 0.01 : 0.0};
}

ContentSize PreviewContentSize(const OutputSettings& settings) {
  return {CeilUnits(settings.coveredWidth), CeilUnits(settings.coveredLength)};
}

ContentSize SimulationContentSize(const OutputSettings& settings) {
  const double scale = settings.scalePercent * 0.01;
  // Both modes start from unscaled sizes, so the scale is applied here; the covered size used for
  // the page preview is taken as it stands.
  if (settings.dataSizeMode == kSizeModeObjectArea) {
    return {CeilUnits(settings.dataExtents.Width() * scale),
            CeilUnits(settings.dataExtents.Length() * scale)};
  }
  return {CeilUnits(settings.dataMediaWidth * scale), CeilUnits(settings.dataMediaLength * scale)};
}

void BuildFrameList(const OutputSettings& settings, Point drawingExtMin, CutObjectList& frames) {
  frames.Clear();
  const Point shift = FrameShift(settings, drawingExtMin);
  // The frames are moved by the shift; extents starting there take it off again.
  frames.extMin = shift;
  // The maximum carries the same shift as the minimum, so the extents span exactly the covered
  // width and length.
  frames.extMax = {settings.coveredWidth + shift.x, settings.coveredLength + shift.y};
  auto add = [&](const LayoutRect& rect, std::int32_t colourNumber) {
    auto outline = std::make_unique<Polyline>(FrameOutline(rect, shift, colourNumber));
    outline->RecalcBounds();
    frames.Append(std::move(outline));
  };
  for (const LayoutRect& page : settings.pageRects) add(page, kPageOutlineColourNumber);
  // The switch decides, not the list: frame rectangles are ignored while the cut frame is off.
  // Frames follow the pages in the list.
  if (settings.cutFrameOn) {
    for (const LayoutRect& frame : settings.frameRects) add(frame, kFrameOutlineColourNumber);
  }
}

namespace {

// The border as the job cuts it: an open outline whose fifth vertex closes it.
std::unique_ptr<Polyline> BorderOutline(const LayoutRect& b,
                                        const std::function<Point(Point)>& place) {
  // Unlike FrameOutline, this takes no inset off the far sides. Each corner goes through `place`
  // on its own, so the outline stays right for a plain shift as well as for a mapping that turns
  // and scales.
  auto border = std::make_unique<Polyline>();
  border->polylineFlags = 0;
  for (const Point corner : {Point{b.x1, b.y1}, Point{b.x1, b.y2}, Point{b.x2, b.y2},
                             Point{b.x2, b.y1}, Point{b.x1, b.y1}}) {
    const Point at = place(corner);
    border->vertices.push_back({at.x, at.y, 0.0});
  }
  return border;
}

std::unique_ptr<Line> WeedLineOutline(const WeedLine& weedLine,
                                      const std::function<Point(Point)>& place) {
  auto line = std::make_unique<Line>();
  line->start = place(weedLine.from);
  line->end = place(weedLine.to);
  return line;
}

}  // namespace

void AddWeedingOutlines(const CutObjectList& drawing, const CutOrder& order,
                        const OutputSettings& settings, std::int32_t stepMicrometres,
                        CutObjectList& frames) {
  // Leaves before any copy is measured, so the list keeps just what BuildFrameList put in it. That
  // call must come first, since it clears the list.
  if (!settings.weedBorderOn && !settings.weedLinesOn) return;
  const Point shift = FrameShift(settings, drawing.extMin);
  // Weeding is already in layout millimetres, so it needs only the shift that the frames got, with
  // no scaling or turning.
  const std::function<Point(Point)> place = [&](Point p) {
    return Point{p.x + shift.x, p.y + shift.y};
  };
  auto add = [&](std::unique_ptr<CutObject> outline) {
    outline->colourNumber = kFrameOutlineColourNumber;
    outline->RecalcBounds();
    frames.Append(std::move(outline));
  };
  // The index picks the copy whose weeding is worked out. Each copy's lines are appended before
  // its border.
  for (std::size_t i = 0; i < settings.copyRects.size(); ++i) {
    const CopyWeeding weeding = WeedingOfCopy(drawing, order, settings, i, stepMicrometres);
    for (const WeedLine& weedLine : weeding.lines) add(WeedLineOutline(weedLine, place));
    if (weeding.hasBorder) add(BorderOutline(weeding.border, place));
  }
}

DrawingWeeding WeedingOfFirstCopy(const CutObjectList& drawing, const CutOrder& order,
                                  const OutputSettings& settings, std::int32_t stepMicrometres,
                                  std::int32_t groupPriority) {
  DrawingWeeding result;
  // The extents are set before any early return, so an empty result still carries the drawing's
  // extents.
  result.objects.extMin = drawing.extMin;
  result.objects.extMax = drawing.extMax;
  // A scale of 0 would flatten the drawing to a point, and the mapping below could not be
  // inverted.
  if (settings.copyRects.empty() || !(settings.scalePercent > 0)) return result;
  const CopyWeeding weeding = WeedingOfCopy(drawing, order, settings, 0, stepMicrometres);
  if (weeding.lines.empty() && !weeding.hasBorder) return result;
  // The copy's placement, as the weeding measured the objects through it: layout mm of a
  // drawing point. It is affine; its inverse takes the weeding back onto the drawing.
  const double stepsPerMm = 1000.0 / (stepMicrometres > 0 ? stepMicrometres : 100);
  const LayoutRect& copy = settings.copyRects.front();
  OutputContext context;
  context.extMin = drawing.extMin;
  context.extMax = drawing.extMax;
  context.zoom = stepsPerMm * settings.scalePercent * 0.01;
  // The clamp keeps the step count within int32 before the cast, whose result is undefined outside
  // that range.
  context.origin = {
      static_cast<std::int32_t>(
          std::trunc(std::clamp((copy.x1 - settings.dataRect.x1) * stepsPerMm, -2e9, 2e9))),
      static_cast<std::int32_t>(
          std::trunc(std::clamp((copy.y1 - settings.dataRect.y1) * stepsPerMm, -2e9, 2e9)))};
  context.rotation = settings.rotation;
  const PlotterTransform transform(context);
  auto layout = [&](Point p) {
    const Point s = transform.Apply(p);
    return Point{s.x / stepsPerMm, s.y / stepsPerMm};
  };
  // Three probe points describe the whole affine map: the image of the origin, and how far one
  // millimetre along each drawing axis moves it. At 50 percent and 90 degrees, a = 0, b = -0.5, c
  // = 0.5 and d = 0, so the determinant is 0.25.
  const Point o = layout({0, 0});
  const Point ex = layout({1, 0});
  const Point ey = layout({0, 1});
  const double a = ex.x - o.x;
  const double b = ey.x - o.x;
  const double c = ex.y - o.y;
  const double d = ey.y - o.y;
  const double determinant = a * d - b * c;
  // Rejects zero, NaN and infinity, because `place` divides by this value.
  if (!(std::fabs(determinant) > 0.0) || !std::isfinite(determinant)) return result;
  const std::function<Point(Point)> place = [&](Point p) {
    const double u = p.x - o.x;
    const double v = p.y - o.y;
    return Point{(d * u - b * v) / determinant, (a * v - c * u) / determinant};
  };
  // Appends to `group` the item that cuts `outline`, the next object.
  auto add = [&](std::unique_ptr<CutObject> outline, CutGroup& group, std::int32_t reversed) {
    outline->colourNumber = kFrameOutlineColourNumber;
    outline->RecalcBounds();
    // The count is read before the append, so it is the index the new object is about to get.
    // Swapping the two steps would make every item point one past its object.
    group.items.push_back({static_cast<std::int32_t>(result.objects.Count()), reversed, 0, 0});
    result.objects.Append(std::move(outline));
  };
  // The job cuts the first copy on the first page from the page's corner; the sort starts
  // there, so the order is worked out in that page's steps.
  const LayoutRect page = settings.pageRects.empty() ? LayoutRect{} : settings.pageRects.front();
  const DevicePoint pageOrigin{-TruncSteps(page.x1 * stepsPerMm),
                               -TruncSteps(page.y1 * stepsPerMm)};
  const CutOrder cut = OrderWeedLines(
      weeding.lines, FrameShift(settings, drawing.extMin),
      LayoutContext(drawing, settings.scalePercent * 0.01, stepsPerMm, pageOrigin), groupPriority);
  // The sorted items index weeding.lines. Each line is appended to the result as it is met and
  // gets a new index, which puts the objects in cutting order while groups and directions are
  // kept.
  for (const CutGroup& cutGroup : cut.groups) {
    CutGroup group;
    for (const CutItem& item : cutGroup.items) {
      add(WeedLineOutline(weeding.lines[static_cast<std::size_t>(item.objectIndex)], place), group,
          item.reversed);
    }
    result.order.groups.push_back(std::move(group));
  }
  // The border comes last, in a group of its own, so no weed line is cut after it.
  if (weeding.hasBorder) {
    CutGroup group;
    add(BorderOutline(weeding.border, place), group, 0);
    result.order.groups.push_back(std::move(group));
  }
  return result;
}

DevicePoint CopyOrigin(const OutputSettings& settings, const LayoutRect& copy, double zoom) {
  const double scale = settings.scalePercent / 100.0;
  // The drawing's sheet along the turned Y axis.
  const bool quarter = settings.rotation == 90 || settings.rotation == 270;
  // At a quarter turn the sheet's width stands upright, so it serves as the height.
  const double sheetHeight = (quarter ? settings.dataMediaWidth : settings.dataMediaLength) * scale;
  const LayoutRect& data = settings.dataRect;
  // Y is counted down from the covered top, less the gap between the sheet's top and the data.
  // With a covered length of 297, copy.y2 100, sheet height 297 and data.y2 120, this is 297 - 100
  // - 177 = 20 mm; the data then starts 177 mm lower, at 197, which is the copy's top.
  return {
      TruncPixels((copy.x1 - data.x1) * 1000.0 * zoom),
      TruncPixels((settings.coveredLength - copy.y2 - (sheetHeight - data.y2)) * 1000.0 * zoom)};
}

Bounds VisibleDrawingBox(const DrawingMapping& mapping, double zoom, DevicePoint origin,
                         std::int32_t rotation, const DeviceRect& span, double marginMm) {
  // The span in millimetres of the turned content, from its corner; a device unit's rounding
  // is within the margin.
  const double pixelsPerMm = zoom * kLogicalPerMm;
  const double left = (static_cast<double>(span.left) - origin.x) / pixelsPerMm;
  const double right = (static_cast<double>(span.right) - origin.x) / pixelsPerMm;
  const double top = (static_cast<double>(span.top) - origin.y) / pixelsPerMm;
  const double bottom = (static_cast<double>(span.bottom) - origin.y) / pixelsPerMm;
  // Back through the quarter turn to the unturned content (x to the right of x0, y down
  // from ymax): the inverse of DrawingMapping::ToDevice's.
  const double width = mapping.xmax - mapping.x0;
  const double height = mapping.ymax - mapping.y0;
  double xsLow = left;
  double xsHigh = right;
  double ysLow = top;
  double ysHigh = bottom;
  // Where an axis runs backwards after the turn, low and high swap ends so that low stays the
  // smaller. At 90 degrees with a width of 200, a span from top 0 to bottom 50 covers x from 150
  // to 200.
  switch (rotation) {
    case 90:
      xsLow = width - bottom;
      xsHigh = width - top;
      ysLow = left;
      ysHigh = right;
      break;
    case 180:
      xsLow = width - right;
      xsHigh = width - left;
      ysLow = height - bottom;
      ysHigh = height - top;
      break;
    case 270:
      xsLow = top;
      xsHigh = bottom;
      ysLow = height - right;
      ysHigh = height - left;
      break;
    default: break;
  }
  Bounds box;
  box.minX = xsLow + mapping.x0 - marginMm;
  box.maxX = xsHigh + mapping.x0 + marginMm;
  // Content y runs down and drawing y runs up, so the lower bound comes from the high end. With
  // ymax 297, a range of 0 to 100 and a margin of 1, the box spans 196 to 298.
  box.minY = mapping.ymax - ysHigh - marginMm;
  box.maxY = mapping.ymax - ysLow + marginMm;
  return box;
}

DevicePoint ObjectAreaShift(const OutputSettings& settings, double zoom) {
  if (settings.dataSizeMode != kSizeModeObjectArea) return {};
  const LayoutRect& extents = settings.dataExtents;
  // The factor 10 is 1000 units per mm times 0.01 for the percentage. At 100 percent and zoom
  // 0.001, objects starting at x = 20 mm shift by -20 pixels. Vertically, the gap between the
  // sheet's top and the objects is removed.
  return {
      TruncPixels(-settings.scalePercent * extents.x1 * zoom * 10.0),
      TruncPixels(-(settings.dataMediaLength - extents.y2) * settings.scalePercent * zoom * 10.0)};
}

PageNumberBox PageNumberBoxOf(const OutputSettings& settings, double zoom) {
  if (settings.pageRects.empty()) return {};
  const LayoutRect& page = settings.pageRects.front();
  // The factor 100 is a tenth of the 1000 units in a millimetre. A page 215 mm wide at zoom 0.001
  // gives 21.5, rounded up to 22 pixels.
  return {TruncPixels(std::ceil(page.Width() * 100.0 * zoom)),
          TruncPixels(std::ceil(page.Length() * 100.0 * zoom))};
}

}  // namespace morvik
