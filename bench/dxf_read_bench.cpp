// Google Benchmark runs of LoadDxf on generated drawings of a few sizes, both flavours and
// both line ends.
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf_generator.h"
#include "files/dxf_reader.h"

namespace {

using morvik::bench::DxfFlavour;
using morvik::bench::DxfGenerator;
using morvik::bench::DxfGeneratorOptions;
using morvik::bench::DxfGeneratorStats;

// Each timed iteration loads the file into fresh lists, so no run inherits objects from the one
// before. The stats come by value because main() registers the benchmarks inside its loops and
// runs them after those locals are gone; RegisterBenchmark keeps its own copies of the arguments.
void LoadFile(benchmark::State& state, const std::string& path, DxfGeneratorStats stats,
              unsigned threads) {
  for (auto _ : state) {
    morvik::LayerList layers;
    morvik::CutObjectList objects;
    morvik::NullProgress progress;
    morvik::LoadControl control(progress);
    const morvik::FileResult result =
        morvik::LoadDxf(path, layers, objects, control, morvik::DxfLoadThreads{threads});
    if (result != morvik::FileResult::Ok) {
      state.SkipWithError("LoadDxf failed");
      // SkipWithError only marks the run as failed; the loop has to be left by hand.
      break;
    }
    benchmark::DoNotOptimize(objects.Count());
    // Freeing the model is not the reader's cost.
    state.PauseTiming();
    objects = morvik::CutObjectList();
    state.ResumeTiming();
  }
  // The library divides these totals by the measured time, so they must cover all iterations: 10
  // loads of a 5 MB file count as 50 MB.
  state.SetBytesProcessed(state.iterations() * stats.bytes);
  state.SetItemsProcessed(state.iterations() * stats.entities);
  state.counters["file_MiB"] = static_cast<double>(stats.bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // mkdtemp replaces the six X's in place, so the template must be a writable string, and dir may
  // only be taken from it after the call.
  std::string dirTemplate =
      (std::filesystem::temp_directory_path() / "morvik-dxf-bench-XXXXXX").string();
  if (mkdtemp(dirTemplate.data()) == nullptr) {
    std::perror("dxf_read_bench: mkdtemp");
    return 1;
  }
  const std::filesystem::path dir = dirTemplate;

  // Three sizes, two flavours and two line ends give 12 files, each with two benchmarks, 24 in
  // all. With 10,000 entities, R2000 and CRLF, the file is 10000-r2000-crlf.dxf and the benchmark
  // LoadDxf/r2000/CRLF/10000.
  for (const std::int64_t entities : {1'000, 10'000, 100'000}) {
    for (const DxfFlavour flavour : {DxfFlavour::R12, DxfFlavour::R2000}) {
      for (const bool crlf : {false, true}) {
        DxfGeneratorOptions options;
        options.entities = entities;
        options.flavour = flavour;
        options.crlf = crlf;
        const std::string name = std::string(morvik::bench::FlavourName(flavour)) +
                                 (crlf ? "/CRLF/" : "/LF/") + std::to_string(entities);
        const std::string path =
            (dir / (std::to_string(entities) + "-" + morvik::bench::FlavourName(flavour) +
                    (crlf ? "-crlf.dxf" : "-lf.dxf")))
                .string();
        DxfGeneratorStats stats;
        if (!DxfGenerator(options).WriteFile(path, &stats)) {
          std::fprintf(stderr, "dxf_read_bench: cannot write %s\n", path.c_str());
          std::filesystem::remove_all(dir);
          return 1;
        }
        // Every core (the default), and the calling thread alone.
        benchmark::RegisterBenchmark(("LoadDxf/" + name).c_str(), LoadFile, path, stats, 0u)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LoadDxf/one-thread/" + name).c_str(), LoadFile, path,
                                     stats, 1u)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }

  // The registered benchmarks open their files only now, so the directory must stay until this
  // returns.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error_code overload reports a failed removal instead of throwing, so leftover files do not
  // change the exit status.
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
