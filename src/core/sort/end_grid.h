// The ends of the open chains as a joining stage starts, in square cells, so that the ends
// within reach of a point lie in the few cells its reach overlaps. Within a stage a chain
// after the current one changes only when it is absorbed, so these ends, with absorbed and
// passed chains dropped on sight, answer every query exactly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sort/flat_table.h"
#include "sort/sort_engine.h"
#include "sort/sort_geometry.h"
#include "sort/sort_pump.h"

namespace morvik {

class EndGrid {
 public:
  struct Hit {
    std::int32_t chain = -1;  // -1: none within reach
    std::int32_t kind = 0;    // 0 start, 1 end
  };

  // `threshold`: distance + 1 up to which an end is within reach (at least 2).
  EndGrid(std::int64_t threshold, SortPump* pump)
      : threshold_(threshold), reach_(threshold - 1), pump_(pump) {}

  // Groups the ends by cell (before the first Take). `forEachEnd(visit)` calls
  // visit(p, chain, kind, condition) for every end, the same ends in the same order each
  // time: it is called a few times over, so that the ends, the largest array of the
  // joining, are never held twice.
  template <typename ForEachEnd>
  void Build(const ForEachEnd& forEachEnd);
  // The end of condition `condition` within reach of p that the scan over the chains after
  // `self` would take: the nearest, then the earliest chain, then a start before an end.
  // Ends of chains up to `self` and of absorbed ones are dropped on the way for good.
  Hit Take(StepPoint p, std::int32_t condition, std::int32_t self,
           const std::vector<bool>& absorbed);
  // Ask for the cells within reach of p, and later for their ends, to be brought into the
  // cache some Takes ahead of the one there: the chains come in file order, so that every
  // Take looks somewhere else in arrays far larger than the cache. Results are not changed.
  void PrefetchCell(StepPoint p, std::int32_t condition) const;
  void PrefetchEnds(StepPoint p, std::int32_t condition) const;

 private:
  // The chain and the kind in one word, chain * 2 + kind: twelve bytes an end, and the
  // scan's order of chain, then start before end, is the order of the codes.
  struct GridEnd {
    StepPoint p;
    std::int32_t code;
    std::int32_t Chain() const { return code >> 1; }
  };
  // A cell's ends: its live ones first.
  struct Cell {
    std::int32_t begin = 0;
    std::int32_t live = 0;
  };
  // The cells of one condition, on a lattice of square cells sized to how closely its ends
  // lie where they crowd. Over the window that holds most of its ends the cells are a dense
  // array, row by row; beyond it (a few ends far away) cells are coarser and found by key
  // in a hash table.
  struct Layout {
    std::int64_t count = 0;
    std::int64_t x0 = 0, y0 = 0;  // the lattice's origin: the window's corner
    std::int64_t cell = 1;        // width
    std::int64_t outer = 1;       // width of the cells beyond the window
    std::int64_t columns = 0, rows = 0;  // the window, in cells
    std::int32_t first = 0;       // the number of the window's first cell
    std::int64_t outside = 0;     // the ends beyond the window
  };
  struct CellKey {
    std::int64_t cx, cy;
    std::int32_t condition;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const CellKey& k) const {
      std::uint64_t h = static_cast<std::uint64_t>(k.cx);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k.cy);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.condition);
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };

  static std::int64_t CellOf(std::int64_t v, std::int64_t cell) {
    return v >= 0 ? v / cell : -((-v + cell - 1) / cell);
  }
  // The lattice and window of one condition's ends, from their points (reordered).
  void Plan(Layout& layout, std::vector<StepPoint>& points) const;
  // The windows' cells, once every condition's layout is planned.
  void MakeCells();
  // Each cell's range of ends from the counts in `live`, which start again from nothing.
  void OpenRanges();
  // The number of cell (cx, cy) of the condition's lattice beyond the window, or -1 when it
  // has none; `make` makes one.
  std::int32_t OuterCell(std::int32_t condition, std::int64_t cx, std::int64_t cy, bool make);
  // The window's cells within reach of a point: columns x0..x1 of rows y0..y1.
  struct Span {
    std::int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    std::int64_t first = 0, columns = 0;
  };
  // The span of p's reach in the window; false when it has no cell there.
  bool WindowSpan(StepPoint p, std::int32_t condition, Span& span) const;
  // The number of the cell that holds p; `make` makes one outside the window.
  std::int32_t CellOf(StepPoint p, std::int32_t condition, bool make);
  // Looks through one cell's live ends, keeping the best in `best` and `bestD`.
  void TakeFromCell(Cell& cell, StepPoint p, std::int32_t self, const std::vector<bool>& absorbed,
                    Hit& best, std::int64_t& bestD);

  std::int64_t threshold_;
  std::int64_t reach_;
  SortPump* pump_;
  std::vector<Layout> layouts_;  // by condition
  FlatTable<CellKey, std::int32_t, CellHash> sparseCells_;
  std::vector<Cell> cells_;
  std::vector<GridEnd> ends_;  // grouped by cell
};

template <typename ForEachEnd>
void EndGrid::Build(const ForEachEnd& forEachEnd) {
  std::vector<std::size_t> counts(kHighestCondition + 1, 0);
  forEachEnd([&counts](StepPoint, std::int32_t, std::int32_t, std::int32_t condition) {
    ++counts[static_cast<std::size_t>(condition)];
  });
  layouts_.assign(kHighestCondition + 1, Layout{});
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (counts[c] == 0) continue;
    std::vector<StepPoint> points;
    points.reserve(counts[c]);
    forEachEnd([&](StepPoint p, std::int32_t, std::int32_t, std::int32_t condition) {
      TickPump(pump_);
      if (static_cast<std::size_t>(condition) == c) points.push_back(p);
    });
    Plan(layouts_[c], points);
  }
  MakeCells();
  // The ends come in chain order, each to a cell somewhere else: each one's cell is asked
  // for some ends before it is counted or filled (the cells hold all the room they will
  // take, so that they do not move meanwhile).
  constexpr std::size_t kAhead = 16;
  struct Pending {
    std::int32_t cell;
    GridEnd end;
  };
  std::array<Pending, kAhead> pending;
  std::size_t queued = 0;
  const auto count = [this](const Pending& e) { ++cells_[static_cast<std::size_t>(e.cell)].live; };
  const auto place = [this](const Pending& e) {
    Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
    ends_[static_cast<std::size_t>(cell.begin + cell.live++)] = e.end;
  };
  const auto through = [&](const Pending& e, const auto& handle) {
    __builtin_prefetch(&cells_[static_cast<std::size_t>(e.cell)]);
    Pending& slot = pending[queued % kAhead];
    if (queued >= kAhead) handle(slot);
    slot = e;
    ++queued;
  };
  const auto drain = [&](const auto& handle) {
    for (std::size_t k = queued > kAhead ? queued - kAhead : 0; k < queued; ++k)
      handle(pending[k % kAhead]);
    queued = 0;
  };
  forEachEnd([&](StepPoint p, std::int32_t, std::int32_t, std::int32_t condition) {
    TickPump(pump_);
    through(Pending{CellOf(p, condition, true), GridEnd{}}, count);
  });
  const std::size_t total = queued;
  drain(count);
  OpenRanges();
  ends_.resize(total);
  forEachEnd([&](StepPoint p, std::int32_t chain, std::int32_t kind, std::int32_t condition) {
    TickPump(pump_);
    through(Pending{CellOf(p, condition, false), GridEnd{p, chain * 2 + kind}}, place);
  });
  drain(place);
}

}  // namespace morvik
