// The weed border and the weed lines of a copy.
#include "output/weeding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "model/curve_steps.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "output/output_context.h"
#include "output/plotter_transform.h"
#include "sort/cut_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {

namespace {

constexpr double kShortestWeedLine = 1.0;  // mm
// A chord of a circle stepped at one degree strays from it by at most tan(0.25 degrees) / 2
// of its length.
constexpr double kOneDegreeSagittaPerChord = 0.00219;

struct Interval {
  double low;
  double high;
};

// Where the horizontal line at `y` comes within `r` of the segment a-b: the capsule around
// the segment cut by the line, one interval since the capsule is convex. Empty: low > high.
Interval CapsuleOnLine(Point a, Point b, double y, double r) {
  Interval result{std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity()};
  const auto add = [&](double low, double high) {
    if (low > high) return;
    result.low = std::min(result.low, low);
    result.high = std::max(result.high, high);
  };
  for (const Point& p : {a, b}) {
    const double dy = y - p.y;
    if (std::fabs(dy) <= r) {
      const double h = std::sqrt(r * r - dy * dy);
      add(p.x - h, p.x + h);
    }
  }
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 <= 0) return result;
  const double length = std::sqrt(length2);
  const double inf = std::numeric_limits<double>::infinity();
  // Points whose foot lies on the segment: 0 <= t <= 1, t linear in x.
  double low = -inf;
  double high = inf;
  if (dx != 0) {
    const double x0 = a.x - (y - a.y) * dy / dx;
    const double x1 = x0 + length2 / dx;
    low = std::min(x0, x1);
    high = std::max(x0, x1);
  } else {
    const double t = (y - a.y) * dy / length2;
    if (t < 0 || t > 1) return result;
  }
  // And within r of the segment's line: |cross| <= r * length, cross linear in x.
  if (dy != 0) {
    const double c0 = a.x + ((y - a.y) * dx - r * length) / dy;
    const double c1 = a.x + ((y - a.y) * dx + r * length) / dy;
    low = std::max(low, std::min(c0, c1));
    high = std::min(high, std::max(c0, c1));
  } else if (std::fabs((y - a.y) * dx) > r * length) {
    return result;
  }
  add(low, high);
  return result;
}

// The lines along X at every `spacing` above the box's bottom, from its left side to the
// first outline (into `fromLow`, bottom to top) and from its right side back to the last
// (into `fromHigh`), in outlines given with x and y swapped when `swapped` (so that lines
// along Y come out the same way). Each line is cut from the border inward.
void LinesAlongX(const std::vector<WeedOutline>& outlines, const LayoutRect& box, double spacing,
                 double clearance, bool swapped, std::vector<WeedLine>& fromLow,
                 std::vector<WeedLine>& fromHigh) {
  const auto out = [&](std::vector<WeedLine>& lines, double from, double to, double y) {
    if (std::fabs(to - from) < kShortestWeedLine) return;
    WeedLine line{{from, y}, {to, y}};
    if (swapped) {
      std::swap(line.from.x, line.from.y);
      std::swap(line.to.x, line.to.y);
    }
    lines.push_back(line);
  };
  // Each line's count of steps from the bottom, so that no sum of spacings drifts.
  for (long long j = 1;; ++j) {
    const double y = box.y1 + static_cast<double>(j) * spacing;
    if (!(y < box.y2)) break;
    double first = std::numeric_limits<double>::infinity();
    double last = -std::numeric_limits<double>::infinity();
    for (const WeedOutline& outline : outlines) {
      const std::vector<Point>& points = outline.points;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i];
        const Point b = i + 1 < points.size() ? points[i + 1] : a;
        const double r = clearance + outline.sagittaPerChord * std::hypot(b.x - a.x, b.y - a.y);
        if (std::min(a.y, b.y) - r > y || std::max(a.y, b.y) + r < y) continue;
        const Interval near = CapsuleOnLine(a, b, y, r);
        if (near.low > near.high) continue;
        first = std::min(first, near.low);
        last = std::max(last, near.high);
      }
    }
    if (first > last) {
      out(fromLow, box.x1, box.x2, y);
      continue;
    }
    if (first > box.x1) out(fromLow, box.x1, std::min(first, box.x2), y);
    if (last < box.x2) out(fromHigh, box.x2, std::max(last, box.x1), y);
  }
}

// An ellipse stepped evenly in its parameter bends most where its curvature is highest: its
// chords stray by up to (a / b)^2 times what a circle's do.
double SagittaPerChord(const CutObject& object) {
  switch (object.Kind()) {
    case kKindLine: return 0.0;
    case kKindEllipse: {
      const double ratio = std::fabs(static_cast<const Ellipse&>(object).axisRatio);
      const double stretch = ratio > 0 && ratio < 1 ? 1 / ratio : (ratio > 1 ? ratio : 1);
      return kOneDegreeSagittaPerChord * std::min(stretch * stretch, 1e6);
    }
    default: return kOneDegreeSagittaPerChord;
  }
}

}  // namespace

std::vector<WeedOutline> CopyOutlines(const CutObjectList& objects, const CutOrder& order,
                                      const OutputSettings& settings, std::size_t copyIndex,
                                      std::int32_t stepMicrometres) {
  std::vector<WeedOutline> outlines;
  if (copyIndex >= settings.copyRects.size()) return outlines;
  const double stepsPerMm = 1000.0 / (stepMicrometres > 0 ? stepMicrometres : 100);
  // The copy's placement as the job makes it, without the page's offset: steps, then mm.
  const LayoutRect& copy = settings.copyRects[copyIndex];
  OutputContext context;
  context.extMin = objects.extMin;
  context.extMax = objects.extMax;
  context.zoom = stepsPerMm * settings.scalePercent * 0.01;
  context.origin = {static_cast<std::int32_t>(std::trunc(
                        std::clamp((copy.x1 - settings.dataRect.x1) * stepsPerMm, -2e9, 2e9))),
                    static_cast<std::int32_t>(std::trunc(
                        std::clamp((copy.y1 - settings.dataRect.y1) * stepsPerMm, -2e9, 2e9)))};
  context.rotation = settings.rotation;
  const PlotterTransform transform(context);
  std::vector<Point> points;
  for (const CutGroup& group : order.groups) {
    for (const CutItem& item : group.items) {
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count()) {
        continue;
      }
      const CutObject& object = objects.At(static_cast<std::size_t>(item.objectIndex));
      if (!object.IsActive()) continue;
      points.clear();
      object.AppendOutline(points, CurveStep::OneDegree());
      if (points.empty()) continue;
      WeedOutline outline;
      outline.points.reserve(points.size());
      for (const Point& p : points) {
        const Point s = transform.Apply(p);
        outline.points.push_back({s.x / stepsPerMm, s.y / stepsPerMm});
      }
      outline.sagittaPerChord = SagittaPerChord(object);
      outlines.push_back(std::move(outline));
    }
  }
  return outlines;
}

CopyWeeding ComputeWeeding(const std::vector<WeedOutline>& outlines,
                           const std::vector<WeedOutline>& others, const OutputSettings& settings,
                           double margin) {
  CopyWeeding weeding;
  LayoutRect box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity()};
  for (const WeedOutline& outline : outlines) {
    for (const Point& p : outline.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      box.x1 = std::min(box.x1, p.x);
      box.y1 = std::min(box.y1, p.y);
      box.x2 = std::max(box.x2, p.x);
      box.y2 = std::max(box.y2, p.y);
    }
  }
  if (!(box.x1 <= box.x2 && box.y1 <= box.y2)) return weeding;
  const double d = std::max(settings.weedBorderDistance, 0.0);
  const LayoutRect border{box.x1 - d, box.y1 - d, box.x2 + d, box.y2 + d};
  if (settings.weedBorderOn) {
    weeding.hasBorder = true;
    weeding.border = border;
  }
  if (!settings.weedLinesOn || !(settings.weedLineSpacing > 0)) return weeding;
  // Far more lines than any medium holds would only cost time.
  const double spacing = std::max(settings.weedLineSpacing, 1.0);
  const double clearance = std::max(settings.weedClearance, 0.0) + margin;
  std::vector<WeedOutline> all = outlines;
  all.insert(all.end(), others.begin(), others.end());
  std::vector<WeedLine> left, right, bottom, top;
  LinesAlongX(all, border, spacing, clearance, false, left, right);
  std::vector<WeedOutline> swapped = std::move(all);
  for (WeedOutline& outline : swapped) {
    for (Point& p : outline.points) std::swap(p.x, p.y);
  }
  const LayoutRect turned{border.y1, border.x1, border.y2, border.x2};
  LinesAlongX(swapped, turned, spacing, clearance, true, bottom, top);
  // Once round the border, clockwise from its bottom left: the sort keeps apart lines in
  // the order given, so this order is what keeps the blade's travel short.
  weeding.lines = std::move(left);
  weeding.lines.insert(weeding.lines.end(), top.begin(), top.end());
  weeding.lines.insert(weeding.lines.end(), right.rbegin(), right.rend());
  weeding.lines.insert(weeding.lines.end(), bottom.rbegin(), bottom.rend());
  return weeding;
}

CopyWeeding WeedingOfCopy(const CutObjectList& objects, const CutOrder& order,
                          const OutputSettings& settings, std::size_t copyIndex,
                          std::int32_t stepMicrometres) {
  if (!settings.weedBorderOn && !settings.weedLinesOn) return {};
  const std::vector<WeedOutline> outlines =
      CopyOutlines(objects, order, settings, copyIndex, stepMicrometres);
  const double step = (stepMicrometres > 0 ? stepMicrometres : 100) * 0.001;
  // The other copies are the same outlines moved by the difference of their placements;
  // those whose box comes near this copy's weeding are in its way too.
  std::vector<WeedOutline> others;
  LayoutRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const WeedOutline& outline : outlines) {
    for (const Point& p : outline.points) {
      box = {std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x),
             std::max(box.y2, p.y)};
    }
  }
  if (settings.weedLinesOn && box.x1 <= box.x2) {
    const double reach =
        std::max(settings.weedBorderDistance, 0.0) + std::max(settings.weedClearance, 0.0) + 1.0;
    const double stepsPerMm = 1000.0 / (stepMicrometres > 0 ? stepMicrometres : 100);
    const auto placed = [&](std::size_t i) {
      const LayoutRect& c = settings.copyRects[i];
      return Point{std::trunc((c.x1 - settings.dataRect.x1) * stepsPerMm) / stepsPerMm,
                   std::trunc((c.y1 - settings.dataRect.y1) * stepsPerMm) / stepsPerMm};
    };
    const Point here = placed(copyIndex);
    for (std::size_t j = 0; j < settings.copyRects.size(); ++j) {
      if (j == copyIndex) continue;
      const Point there = placed(j);
      const double dx = there.x - here.x;
      const double dy = there.y - here.y;
      if (box.x1 + dx > box.x2 + reach || box.x2 + dx < box.x1 - reach ||
          box.y1 + dy > box.y2 + reach || box.y2 + dy < box.y1 - reach) {
        continue;
      }
      for (WeedOutline outline : outlines) {
        for (Point& p : outline.points) p = {p.x + dx, p.y + dy};
        others.push_back(std::move(outline));
      }
    }
  }
  return ComputeWeeding(outlines, others, settings, step);
}

std::int32_t TruncSteps(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(t);
}

OutputContext LayoutContext(const CutObjectList& drawing, double scale, double stepsPerMm,
                            DevicePoint origin) {
  OutputContext context;
  context.extMin = {drawing.extMin.x * scale, drawing.extMin.y * scale};
  context.extMax = {drawing.extMax.x * scale, drawing.extMax.y * scale};
  context.zoom = stepsPerMm;
  context.origin = origin;
  context.rotation = 0;
  // Every move is written: the lines of a tile are apart by whole edges anyway.
  context.joinDistance = 0;
  return context;
}

CutOrder OrderLayoutLines(const CutObjectList& lines, const OutputContext& context,
                          std::int32_t groupPriority) {
  const PlotterTransform transform(context);
  CutSorter engine;
  engine.Begin(static_cast<std::int32_t>(lines.Count()), 0, 0);
  const auto steps = [&](Point p) {
    const Point q = transform.Apply(p);
    return StepPoint{TruncSteps(q.x), TruncSteps(q.y)};
  };
  for (std::size_t i = 0; i < lines.Count(); ++i) {
    const auto& line = static_cast<const Line&>(lines.At(i));
    const StepPoint from = steps(line.start);
    const StepPoint to = steps(line.end);
    ObjectRecord record;
    record.objectIndex = static_cast<std::int32_t>(i);
    record.kind = kKindLine;
    record.condition = 1;
    record.coordinates = {from.x, from.y, to.x, to.y};
    const std::int32_t r = engine.AddRecord(std::move(record));
    engine.MoveTo(1, from, r);
    engine.LineTo(1, to, r);
  }
  CutOrder order;
  const int chains = engine.Order(SortDriver::PriorityCode(groupPriority), 0);
  for (int chain = 0; chain < chains; ++chain) {
    if (engine.BeginChain(chain) < 0) break;
    CutGroup group;
    EngineItem item;
    while (engine.NextItem(item)) {
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= lines.Count()) {
        continue;
      }
      group.items.push_back(CutItem{item.objectIndex, item.reversed, item.joined, 0});
    }
    if (!group.items.empty()) order.groups.push_back(std::move(group));
  }
  return order;
}

CutOrder OrderWeedLines(const std::vector<WeedLine>& lines, Point shift,
                        const OutputContext& context, std::int32_t groupPriority) {
  CutObjectList objects;
  for (const WeedLine& weedLine : lines) {
    auto line = std::make_unique<Line>();
    line->start = {weedLine.from.x + shift.x, weedLine.from.y + shift.y};
    line->end = {weedLine.to.x + shift.x, weedLine.to.y + shift.y};
    line->RecalcBounds();
    objects.Append(std::move(line));
  }
  CutOrder order = OrderLayoutLines(objects, context, groupPriority);
  for (CutGroup& group : order.groups) {
    for (CutItem& item : group.items) item.joined = 0;
  }
  return order;
}

}  // namespace morvik
