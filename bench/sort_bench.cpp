// The cut-order engines on drawings of many small contours broken into pieces with exact and
// near joints: the indexed CutSorter at 10,000 and 100,000 pieces, the reference at 10,000
// and 30,000 (it compares every chain with every other).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "reference_sorter.h"
#include "sort/cut_sorter.h"

namespace {

using namespace morvik;

struct Piece {
  StepPoint a;
  StepPoint b;
};

// Polygons of 3..12 sides (about 7 pieces each) on a square area that grows with the count,
// a third of them holding a smaller polygon; ends meet exactly or within a few steps. Steps
// of 0.01 mm: the area is about 1.5 m wide at 100,000 pieces.
std::vector<Piece> MakePieces(std::size_t count) {
  std::vector<Piece> pieces;
  std::mt19937 random(7);
  const double side = 20000.0 * std::sqrt(static_cast<double>(count) / 100.0);
  std::uniform_real_distribution<double> at(0, side);
  std::uniform_int_distribution<int> sides(3, 12);
  std::uniform_int_distribution<int> gap(-3, 3);
  std::uniform_int_distribution<int> pick(0, 9);
  while (pieces.size() < count) {
    const double cx = at(random);
    const double cy = at(random);
    const int nested = pick(random) < 3 ? 2 : 1;
    for (int level = 0; level < nested && pieces.size() < count; ++level) {
      const double radius = level == 0 ? 1500.0 : 600.0;
      const int n = sides(random);
      for (int k = 0; k < n && pieces.size() < count; ++k) {
        const double t0 = 2 * 3.141592653589793 * k / n;
        const double t1 = 2 * 3.141592653589793 * (k + 1) / n;
        Piece p;
        p.a = StepPoint{static_cast<std::int32_t>(cx + radius * std::cos(t0)),
                        static_cast<std::int32_t>(cy + radius * std::sin(t0))};
        p.b = StepPoint{static_cast<std::int32_t>(cx + radius * std::cos(t1)),
                        static_cast<std::int32_t>(cy + radius * std::sin(t1))};
        if (pick(random) < 3) p.b.x += gap(random);
        if (pick(random) < 2) std::swap(p.a, p.b);
        pieces.push_back(p);
      }
    }
  }
  return pieces;
}

template <typename Engine>
void SortPieces(benchmark::State& state) {
  const auto pieces = MakePieces(static_cast<std::size_t>(state.range(0)));
  const int priority = static_cast<int>(state.range(1));
  std::size_t items = 0;
  for (auto _ : state) {
    Engine engine;
    // 0.5 mm spacing and 5 mm chain line at 0.01 mm steps.
    engine.Begin(static_cast<std::int32_t>(pieces.size()), 50, 500);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto r = engine.AddRecord(ObjectRecord{static_cast<std::int32_t>(i), 0, 1, {}});
      engine.MoveTo(1, pieces[i].a, r);
      engine.LineTo(1, pieces[i].b, r);
    }
    const int chains = engine.Order(static_cast<SortPriority>(priority), 0);
    items = 0;
    for (int k = 0; k < chains; ++k) {
      engine.BeginChain(k);
      EngineItem item;
      while (engine.NextItem(item)) ++items;
    }
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
}

// Concentric squares, each of four pieces, drawn from the outside in: the worst case of
// nesting, where every box holds all the later ones.
template <typename Engine>
void SortConcentric(benchmark::State& state) {
  const auto squares = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    Engine engine;
    engine.Begin(4 * squares, 50, 500);
    for (std::int32_t i = 0; i < squares; ++i) {
      const std::int32_t lo = i * 100;
      const std::int32_t hi = 4 * squares * 100 - lo;
      const StepPoint corners[] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
      for (int k = 0; k < 4; ++k) {
        const auto r = engine.AddRecord(ObjectRecord{4 * i + k, 0, 1, {}});
        engine.MoveTo(1, corners[k], r);
        engine.LineTo(1, corners[k + 1], r);
      }
    }
    benchmark::DoNotOptimize(engine.Order(SortPriority::Distance, 0));
  }
}
// The same closed square placed over and over at one place: every box equals every other and
// every entry ties with its copies. Arguments: squares, priority code.
template <typename Engine>
void SortEqualSquares(benchmark::State& state) {
  const auto squares = static_cast<std::int32_t>(state.range(0));
  const int priority = static_cast<int>(state.range(1));
  const StepPoint corners[] = {{1000, 1000}, {1500, 1000}, {1500, 1500}, {1000, 1500}};
  for (auto _ : state) {
    Engine engine;
    engine.Begin(squares, 50, 500);
    for (std::int32_t i = 0; i < squares; ++i) {
      const auto r = engine.AddRecord(ObjectRecord{i, 0, 1, {}});
      engine.MoveTo(1, corners[0], r);
      for (int k = 1; k <= 4; ++k) engine.LineTo(1, corners[k % 4], r);
    }
    benchmark::DoNotOptimize(engine.Order(static_cast<SortPriority>(priority), 0));
  }
}
BENCHMARK(SortEqualSquares<CutSorter>)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Args({1000000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(SortConcentric<CutSorter>)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Arguments: pieces, priority code (1 distance, 2 feed direction, 0 standard).
BENCHMARK(SortPieces<CutSorter>)
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SortPieces<reference::ReferenceSorter>)
    ->Args({10000, 1})
    ->Args({30000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
