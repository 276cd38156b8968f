// The chain ends of a joining stage, by cell.
#include "sort/end_grid.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// The cells the window may take beyond one for every end.
constexpr std::int64_t kSpareCells = 64;
// The window leaves out this share of the ends at either side, in x and in y.
constexpr double kOutside = 0.02;
// The census that narrows the window: about this many ends a bin, at most this many bins a
// side; a bin is crowded when it holds at least this share of what an end's bin holds on
// the mean.
constexpr double kCensusEnds = 16;
constexpr std::int64_t kCensusBins = 512;
constexpr double kCrowdShare = 0.125;
// The most cache lines of one row of cells' ends a prefetch asks for.
constexpr std::size_t kPrefetchLines = 12;

std::int64_t Distance(StepPoint a, StepPoint b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
  const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

std::int64_t FloorDiv(std::int64_t v, std::int64_t d) {
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// From v to the nearest of [lo, hi].
std::int64_t Gap(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return v < lo ? lo - v : v > hi ? v - hi : 0;
}

}  // namespace

void EndGrid::Plan(Layout& layout, std::vector<StepPoint>& points) const {
  const auto count = static_cast<std::int64_t>(points.size());
  layout.count = count;
  // The ends but the outermost few in either direction.
  const auto lo = static_cast<std::ptrdiff_t>(kOutside * static_cast<double>(count));
  const auto hi = static_cast<std::ptrdiff_t>(count - 1) - lo;
  const auto at = [&points](std::ptrdiff_t k, auto coordinate) {
    std::nth_element(points.begin(), points.begin() + k, points.end(),
                     [coordinate](StepPoint a, StepPoint b) { return coordinate(a) < coordinate(b); });
    return static_cast<std::int64_t>(coordinate(points[static_cast<std::size_t>(k)]));
  };
  const auto x = [](StepPoint p) { return p.x; };
  const auto y = [](StepPoint p) { return p.y; };
  std::int64_t x0 = at(lo, x), x1 = at(hi, x), y0 = at(lo, y), y1 = at(hi, y);
  // A few far-away ends (construction geometry beside a sheet) can stretch that box far
  // beyond where the rest crowd: cells sized to the box's mean spacing would then each hold
  // dozens of the crowded ends, and every query would look through all of them. A census on
  // a coarse lattice finds the bins an end typically shares with many others, and the
  // window shrinks to the box round those; the ends it leaves out are found by key.
  const auto bins = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(std::sqrt(static_cast<double>(count) / kCensusEnds)), 1,
      kCensusBins);
  const std::int64_t binWidth = (x1 - x0) / bins + 1;
  const std::int64_t binHeight = (y1 - y0) / bins + 1;
  std::vector<std::int32_t> census(static_cast<std::size_t>(bins * bins), 0);
  const auto binOf = [&](StepPoint p) -> std::int64_t {
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return -1;
    return (p.y - y0) / binHeight * bins + (p.x - x0) / binWidth;
  };
  for (const StepPoint p : points) {
    TickPump(pump_);
    const std::int64_t bin = binOf(p);
    if (bin >= 0) ++census[static_cast<std::size_t>(bin)];
  }
  // How many ends share a bin with an end, on the mean over the ends.
  double ends = 0, pairs = 0;
  for (const std::int32_t n : census) {
    ends += n;
    pairs += static_cast<double>(n) * n;
  }
  if (ends > 0) {
    const double crowd = pairs / ends;
    std::int64_t bx0 = bins, bx1 = -1, by0 = bins, by1 = -1;
    for (std::int64_t b = 0; b < bins * bins; ++b) {
      if (census[static_cast<std::size_t>(b)] < kCrowdShare * crowd) continue;
      bx0 = std::min(bx0, b % bins);
      bx1 = std::max(bx1, b % bins);
      by0 = std::min(by0, b / bins);
      by1 = std::max(by1, b / bins);
    }
    x1 = std::min(x1, x0 + (bx1 + 1) * binWidth - 1);
    x0 += bx0 * binWidth;
    y1 = std::min(y1, y0 + (by1 + 1) * binHeight - 1);
    y0 += by0 * binHeight;
  }
  std::int64_t inside = 0;
  for (const StepPoint p : points) inside += p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
  layout.outside = count - inside;
  const std::int64_t width = x1 - x0 + 1;
  const std::int64_t height = y1 - y0 + 1;
  const double area = static_cast<double>(width) * static_cast<double>(height);
  const double within = static_cast<double>(std::max<std::int64_t>(inside, 1));
  // Cells about as wide as the ends lie apart in the window, so that a cell holds an end or
  // two and a query looks at the nearest cells only; at least as wide as the reach, so that
  // a query's reach spans at most three rows of three cells (each row's ends lie together,
  // so that the cache fetches a few runs, not dozens of scattered cells), and at most twice
  // the reach.
  const double apart = std::sqrt(area / within);
  // As few more cells than one for every end: the cells are as large an array as the ends.
  const double fewest = std::sqrt(area / (within + kSpareCells));
  const std::int64_t narrowest = std::max<std::int64_t>({1, reach_,
                                                         static_cast<std::int64_t>(fewest) + 1});
  layout.cell = std::clamp(static_cast<std::int64_t>(apart), narrowest,
                           std::max(narrowest, 2 * reach_));
  layout.x0 = x0;
  layout.y0 = y0;
  layout.columns = (width - 1) / layout.cell + 1;
  layout.rows = (height - 1) / layout.cell + 1;
  // The ends beyond the window lie far apart: cells of at least twice the reach there, so
  // that a query looks up no more than four of them by key.
  layout.outer = std::max(layout.cell, 2 * reach_ + 1);
  if (layout.columns * layout.rows > inside + kSpareCells) {
    layout.columns = 0;  // no window: every cell by key
    layout.rows = 0;
    layout.outside = count;
    layout.outer = layout.cell;
  }
}

std::int32_t EndGrid::OuterCell(std::int32_t condition, std::int64_t cx, std::int64_t cy,
                                bool make) {
  const CellKey key{cx, cy, condition};
  if (const std::int32_t* found = sparseCells_.Find(key)) return *found;
  if (!make) return -1;
  const auto number = static_cast<std::int32_t>(cells_.size());
  sparseCells_.Insert(key, number, pump_);
  cells_.emplace_back();
  return number;
}

std::int32_t EndGrid::CellOf(StepPoint p, std::int32_t condition, bool make) {
  const Layout& layout = layouts_[static_cast<std::size_t>(condition)];
  const std::int64_t px = static_cast<std::int64_t>(p.x) - layout.x0;
  const std::int64_t py = static_cast<std::int64_t>(p.y) - layout.y0;
  const std::int64_t cx = FloorDiv(px, layout.cell);
  const std::int64_t cy = FloorDiv(py, layout.cell);
  if (cx >= 0 && cy >= 0 && cx < layout.columns && cy < layout.rows)
    return layout.first + static_cast<std::int32_t>(cy * layout.columns + cx);
  return OuterCell(condition, FloorDiv(px, layout.outer), FloorDiv(py, layout.outer), make);
}

void EndGrid::MakeCells() {
  std::int64_t windowCells = 0;
  std::int64_t outside = 0;  // ends that may need a cell of their own beyond the windows
  for (Layout& layout : layouts_) {
    if (layout.count == 0) continue;
    layout.first = static_cast<std::int32_t>(windowCells);
    windowCells += layout.columns * layout.rows;
    outside += layout.outside;
  }
  // Room for every cell at once: a vector doubling here would hold the old cells and twice
  // the new ones.
  cells_.reserve(static_cast<std::size_t>(windowCells + outside));
  cells_.assign(static_cast<std::size_t>(windowCells), Cell{});
}

void EndGrid::OpenRanges() {
  std::int32_t at = 0;
  for (Cell& cell : cells_) {
    TickPump(pump_);
    cell.begin = at;
    at += cell.live;
    cell.live = 0;
  }
}

bool EndGrid::WindowSpan(StepPoint p, std::int32_t condition, Span& span) const {
  const Layout& layout = layouts_[static_cast<std::size_t>(condition)];
  if (layout.columns == 0) return false;
  const std::int64_t px = static_cast<std::int64_t>(p.x) - layout.x0;
  const std::int64_t py = static_cast<std::int64_t>(p.y) - layout.y0;
  span.x0 = std::max<std::int64_t>(FloorDiv(px - reach_, layout.cell), 0);
  span.x1 = std::min(FloorDiv(px + reach_, layout.cell), layout.columns - 1);
  span.y0 = std::max<std::int64_t>(FloorDiv(py - reach_, layout.cell), 0);
  span.y1 = std::min(FloorDiv(py + reach_, layout.cell), layout.rows - 1);
  span.first = layout.first;
  span.columns = layout.columns;
  return span.x0 <= span.x1 && span.y0 <= span.y1;
}

void EndGrid::PrefetchCell(StepPoint p, std::int32_t condition) const {
  Span span;
  if (!WindowSpan(p, condition, span)) return;
  for (std::int64_t y = span.y0; y <= span.y1; ++y) {
    const std::int64_t row = span.first + y * span.columns;
    __builtin_prefetch(&cells_[static_cast<std::size_t>(row + span.x0)]);
    __builtin_prefetch(&cells_[static_cast<std::size_t>(row + span.x1)]);
  }
}

void EndGrid::PrefetchEnds(StepPoint p, std::int32_t condition) const {
  Span span;
  if (!WindowSpan(p, condition, span)) return;
  constexpr std::size_t kLine = 64;
  for (std::int64_t y = span.y0; y <= span.y1; ++y) {
    // The ends of a row of cells lie together: from the first cell's to the last one's.
    const std::int64_t row = span.first + y * span.columns;
    const Cell& first = cells_[static_cast<std::size_t>(row + span.x0)];
    const Cell& last = cells_[static_cast<std::size_t>(row + span.x1)];
    const std::int32_t end = last.begin + last.live;
    if (end <= first.begin) continue;
    const char* from = reinterpret_cast<const char*>(&ends_[static_cast<std::size_t>(first.begin)]);
    const char* to = reinterpret_cast<const char*>(&ends_[static_cast<std::size_t>(end - 1)]);
    for (std::size_t line = 0; line < kPrefetchLines && from + line * kLine <= to; ++line)
      __builtin_prefetch(from + line * kLine);
  }
}

EndGrid::Hit EndGrid::Take(StepPoint p, std::int32_t condition, std::int32_t self,
                           const std::vector<bool>& absorbed) {
  Hit best;
  std::int64_t bestD = 0;
  const Layout& layout = layouts_[static_cast<std::size_t>(condition)];
  if (layout.count == 0) return best;
  const std::int64_t px = static_cast<std::int64_t>(p.x) - layout.x0;
  const std::int64_t py = static_cast<std::int64_t>(p.y) - layout.y0;
  // The cells of one lattice that the reach overlaps, ring by ring round p's cell, nearest
  // first: a cell in ring k lies at least (k - 1) cells away, and once that is beyond the
  // best distance found no further cell can hold a nearer end or one as near.
  const auto scan = [&](std::int64_t cell, const auto& cellAt) {
    const std::int64_t cx = FloorDiv(px, cell);
    const std::int64_t cy = FloorDiv(py, cell);
    const std::int64_t left = cx - FloorDiv(px - reach_, cell);
    const std::int64_t right = FloorDiv(px + reach_, cell) - cx;
    const std::int64_t down = cy - FloorDiv(py - reach_, cell);
    const std::int64_t up = FloorDiv(py + reach_, cell) - cy;
    const std::int64_t rings = std::max({left, right, down, up});
    const auto visit = [&](std::int64_t dx, std::int64_t dy) {
      if (dx < -left || dx > right || dy < -down || dy > up) return;
      const std::int64_t x = cx + dx;
      const std::int64_t y = cy + dy;
      const std::int64_t near =
          Gap(px, x * cell, x * cell + cell - 1) + Gap(py, y * cell, y * cell + cell - 1);
      if (near > reach_ || (best.chain >= 0 && near + 1 > bestD)) return;
      const std::int32_t number = cellAt(x, y);
      if (number >= 0)
        TakeFromCell(cells_[static_cast<std::size_t>(number)], p, self, absorbed, best, bestD);
    };
    for (std::int64_t k = 0; k <= rings; ++k) {
      if (best.chain >= 0 && (k - 1) * cell + 1 > bestD) break;
      for (std::int64_t dx = -k; dx <= k; ++dx) {
        visit(dx, -k);
        if (k != 0) visit(dx, k);
      }
      for (std::int64_t dy = -k + 1; dy <= k - 1; ++dy) {
        visit(-k, dy);
        visit(k, dy);
      }
    }
  };
  const std::int64_t cell = layout.cell;
  scan(cell, [&layout](std::int64_t x, std::int64_t y) -> std::int32_t {
    if (x < 0 || y < 0 || x >= layout.columns || y >= layout.rows) return -1;
    return layout.first + static_cast<std::int32_t>(y * layout.columns + x);
  });
  // The ends beyond the window, where the reach leaves it.
  const bool withinWindow = px - reach_ >= 0 && py - reach_ >= 0 &&
                            px + reach_ < layout.columns * cell && py + reach_ < layout.rows * cell;
  if (layout.outside > 0 && !withinWindow) {
    scan(layout.outer, [this, condition](std::int64_t x, std::int64_t y) {
      return OuterCell(condition, x, y, false);
    });
  }
  return best;
}

void EndGrid::TakeFromCell(Cell& cell, StepPoint p, std::int32_t self,
                           const std::vector<bool>& absorbed, Hit& best, std::int64_t& bestD) {
  const auto begin = static_cast<std::size_t>(cell.begin);
  for (std::size_t e = begin; e < begin + static_cast<std::size_t>(cell.live);) {
    TickPump(pump_);
    const GridEnd g = ends_[e];
    if (g.Chain() <= self || absorbed[static_cast<std::size_t>(g.Chain())]) {
      ends_[e] = ends_[begin + static_cast<std::size_t>(cell.live) - 1];  // never a candidate again
      --cell.live;
      continue;
    }
    ++e;
    const std::int64_t d = Distance(p, g.p) + 1;
    if (d > threshold_) continue;
    // The full key of the scan: distance, then chain, then start before end.
    if (best.chain < 0 || d < bestD || (d == bestD && g.code < best.chain * 2 + best.kind)) {
      bestD = d;
      best = Hit{g.Chain(), g.code & 1};
    }
  }
}

}  // namespace morvik
