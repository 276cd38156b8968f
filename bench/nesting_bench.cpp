// The chain boxes' nesting (which chain lies inside which, the step that the distance and
// feed-direction sorts add), the index of today against the previous one, on the same boxes
// in one run. The boxes stand in for the chains of the generated drawings: most on a fixed
// 1.2 m x 0.8 m sheet, some far away, sizes from 0.05 mm to about 300 mm spread evenly on a
// log scale, in random order; the sheet stays fixed as their number grows, so the boxes
// nest more deeply, as in nesting-heavy work such as lettering at sign scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "previous_nesting_index.h"
#include "sort/nesting_index.h"

namespace {

using namespace morvik;

// Steps of 0.1 mm.
std::vector<std::pair<StepBox, std::int32_t>> MakeBoxes(std::size_t count) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::pair<StepBox, std::int32_t>> boxes;
  boxes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const bool far = unit(random) < 0.04;
    const double x = far ? -50000 + 300000 * unit(random) : 12000 * unit(random);
    const double y = far ? -30000 + 210000 * unit(random) : 8000 * unit(random);
    const double size = 10 * std::pow(10.0, -1.3 + 3.8 * unit(random));
    const double width = size * (0.1 + 0.9 * unit(random));
    const double height = size * (0.1 + 0.9 * unit(random));
    StepBox box;
    box.Include(StepPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    box.Include(
        StepPoint{static_cast<std::int32_t>(x + width), static_cast<std::int32_t>(y + height)});
    boxes.emplace_back(box, static_cast<std::int32_t>(i));
  }
  return boxes;
}

// The same closed contour placed `count` times at one place (a stack of equal squares), and
// one box round the stack half way along the chain, so that the stack also has a parent.
std::vector<std::pair<StepBox, std::int32_t>> MakeEqualBoxes(std::size_t count) {
  StepBox square;
  square.Include(StepPoint{100, 100});
  square.Include(StepPoint{150, 150});
  StepBox frame;
  frame.Include(StepPoint{0, 0});
  frame.Include(StepPoint{250, 250});
  std::vector<std::pair<StepBox, std::int32_t>> boxes;
  boxes.reserve(count + 1);
  for (std::size_t i = 0; i <= count; ++i)
    boxes.emplace_back(i == count / 2 ? frame : square, static_cast<std::int32_t>(i));
  return boxes;
}

template <typename Index, auto Make = MakeBoxes>
void Nest(benchmark::State& state) {
  const auto boxes = Make(static_cast<std::size_t>(state.range(0)));
  std::vector<std::int32_t> parents;
  for (auto _ : state) {
    Index index;
    index.Build(boxes);
    parents = index.Parents();
    benchmark::DoNotOptimize(parents.data());
  }
  // The same two figures from both indexes say they agree.
  double nested = 0;
  double sum = 0;
  for (const std::int32_t p : parents) {
    nested += p >= 0 ? 1 : 0;
    sum += p + 1;
  }
  state.counters["nested"] = nested;
  state.counters["parentSum"] = sum;
}

// About as many boxes as the generated drawings of 10,000, 100,000 and 1,000,000 objects
// leave chains.
BENCHMARK(Nest<NestingIndex>)->Arg(7000)->Arg(40000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(Nest<bench::PreviousNestingIndex>)
    ->Arg(7000)
    ->Arg(40000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Nest<NestingIndex, MakeEqualBoxes>)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Nest<bench::PreviousNestingIndex, MakeEqualBoxes>)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
