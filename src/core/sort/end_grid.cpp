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

void EndGrid::Plan(Layout& layout, std::vector<std::int32_t>& xs,
                   std::vector<std::int32_t>& ys) const {
  const auto count = static_cast<std::int64_t>(xs.size());
  layout.count = count;
  // The window: the ends but the outermost few in either direction.
  const auto lo = static_cast<std::ptrdiff_t>(kOutside * static_cast<double>(count));
  const auto hi = static_cast<std::ptrdiff_t>(count - 1) - lo;
  const auto at = [](std::vector<std::int32_t>& v, std::ptrdiff_t k) {
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return static_cast<std::int64_t>(v[static_cast<std::size_t>(k)]);
  };
  const std::int64_t x0 = at(xs, lo), x1 = at(xs, hi), y0 = at(ys, lo), y1 = at(ys, hi);
  // At most this many ends lie beyond the window: lo below and lo above it in x and in y.
  layout.outside = 4 * static_cast<std::int64_t>(lo) + 4;
  const std::int64_t width = x1 - x0 + 1;
  const std::int64_t height = y1 - y0 + 1;
  const double area = static_cast<double>(width) * static_cast<double>(height);
  // Cells about as wide as the ends lie apart in the window, so that a cell holds an end or
  // two and a query looks at the nearest cells only; at least a quarter of the reach, so
  // that a query that finds nothing looks at few cells, and at most twice the reach.
  const double apart = std::sqrt(area / static_cast<double>(count));
  // As few more cells than one for every end: the cells are as large an array as the ends.
  const double fewest = std::sqrt(area / static_cast<double>(count + kSpareCells));
  const std::int64_t narrowest = std::max<std::int64_t>({1, reach_ / 4,
                                                         static_cast<std::int64_t>(fewest) + 1});
  layout.cell = std::clamp(static_cast<std::int64_t>(apart), narrowest,
                           std::max(narrowest, 2 * reach_));
  layout.x0 = x0;
  layout.y0 = y0;
  layout.columns = (width - 1) / layout.cell + 1;
  layout.rows = (height - 1) / layout.cell + 1;
  if (layout.columns * layout.rows > count + kSpareCells) {
    layout.columns = 0;  // no window: every cell by key
    layout.rows = 0;
  }
}

std::int32_t EndGrid::CellAt(const Layout& layout, std::int32_t condition, std::int64_t cx,
                             std::int64_t cy, bool make) {
  if (cx >= 0 && cy >= 0 && cx < layout.columns && cy < layout.rows)
    return layout.first + static_cast<std::int32_t>(cy * layout.columns + cx);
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
  return CellAt(layout, condition, FloorDiv(p.x - layout.x0, layout.cell),
                FloorDiv(p.y - layout.y0, layout.cell), make);
}

void EndGrid::MakeCells() {
  std::int64_t windowCells = 0;
  std::int64_t outside = 0;  // ends that may need a cell of their own beyond the windows
  for (Layout& layout : layouts_) {
    if (layout.count == 0) continue;
    layout.first = static_cast<std::int32_t>(windowCells);
    windowCells += layout.columns * layout.rows;
    outside += layout.columns == 0 ? layout.count : layout.outside;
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

std::int64_t EndGrid::WindowCell(StepPoint p, std::int32_t condition) const {
  const Layout& layout = layouts_[static_cast<std::size_t>(condition)];
  const std::int64_t cx = FloorDiv(p.x - layout.x0, layout.cell);
  const std::int64_t cy = FloorDiv(p.y - layout.y0, layout.cell);
  if (cx < 0 || cy < 0 || cx >= layout.columns || cy >= layout.rows) return -1;
  return layout.first + cy * layout.columns + cx;
}

void EndGrid::PrefetchCell(StepPoint p, std::int32_t condition) const {
  const std::int64_t number = WindowCell(p, condition);
  if (number >= 0) __builtin_prefetch(&cells_[static_cast<std::size_t>(number)]);
}

void EndGrid::PrefetchEnds(StepPoint p, std::int32_t condition) const {
  const std::int64_t number = WindowCell(p, condition);
  if (number < 0) return;
  const Cell& cell = cells_[static_cast<std::size_t>(number)];
  if (cell.live > 0) __builtin_prefetch(&ends_[static_cast<std::size_t>(cell.begin)]);
}

EndGrid::Hit EndGrid::Take(StepPoint p, std::int32_t condition, std::int32_t self,
                           const std::vector<bool>& absorbed) {
  Hit best;
  std::int64_t bestD = 0;
  const Layout& layout = layouts_[static_cast<std::size_t>(condition)];
  if (layout.count == 0) return best;
  const std::int64_t cell = layout.cell;
  const std::int64_t px = static_cast<std::int64_t>(p.x) - layout.x0;
  const std::int64_t py = static_cast<std::int64_t>(p.y) - layout.y0;
  const std::int64_t cx = FloorDiv(px, cell);
  const std::int64_t cy = FloorDiv(py, cell);
  // The cells the reach overlaps, ring by ring round p's cell, nearest first: a cell in ring
  // k lies at least (k - 1) cells away, and once that is beyond the best distance found no
  // further cell can hold a nearer end or one as near.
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
    const std::int32_t number = CellAt(layout, condition, x, y, false);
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
  return best;
}

void EndGrid::TakeFromCell(Cell& cell, StepPoint p, std::int32_t self,
                           const std::vector<bool>& absorbed, Hit& best, std::int64_t& bestD) {
  const auto begin = static_cast<std::size_t>(cell.begin);
  for (std::size_t e = begin; e < begin + static_cast<std::size_t>(cell.live);) {
    TickPump(pump_);
    const GridEnd g = ends_[e];
    if (g.chain <= self || absorbed[static_cast<std::size_t>(g.chain)]) {
      ends_[e] = ends_[begin + static_cast<std::size_t>(cell.live) - 1];  // never a candidate again
      --cell.live;
      continue;
    }
    ++e;
    const std::int64_t d = Distance(p, g.p) + 1;
    if (d > threshold_) continue;
    // The full key of the scan: distance, then chain, then start before end.
    if (best.chain < 0 || d < bestD ||
        (d == bestD && (g.chain < best.chain || (g.chain == best.chain && g.kind < best.kind)))) {
      bestD = d;
      best = Hit{g.chain, g.kind};
    }
  }
}

}  // namespace morvik
