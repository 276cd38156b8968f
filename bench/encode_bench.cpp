// Encoding speed: a drawing of 1,000,000 objects of every kind turned into plotter command
// text, in bytes of text per second (the target is 250 MB/s or more), today's encoder beside
// the one before its speed-up (bench/reference) in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench_side.h"

namespace {

bench_side::Encoder& Side(bool reference) {
  static const std::unique_ptr<bench_side::Encoder> current = bench_side::CurrentEncoder();
  static const std::unique_ptr<bench_side::Encoder> before = bench_side::ReferenceEncoder();
  return reference ? *before : *current;
}

void Encode(benchmark::State& state, bool reference) {
  bench_side::Encoder& side = Side(reference);
  const int rotation = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  std::size_t digest = 0;
  for (auto _ : state) {
    bytes += side.Encode(rotation, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void EncodeDrawing(benchmark::State& state) { Encode(state, false); }
void EncodeDrawingBefore(benchmark::State& state) { Encode(state, true); }
BENCHMARK(EncodeDrawing)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeDrawingBefore)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Both encoders must write the same text, or the times compare nothing.
  for (const int rotation : {0, 90}) {
    std::size_t now = 0;
    std::size_t before = 0;
    const std::size_t bytes = Side(false).Encode(rotation, now);
    if (Side(true).Encode(rotation, before) != bytes || before != now) {
      std::fprintf(stderr, "the encoders differ at rotation %d\n", rotation);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
