// The preview on a 100,000-object drawing, painted into a QImage on the offscreen platform:
// one tick of the cut simulation running by objects (what the tick adds to the picture and
// the window's copy of it), and a full repaint of the preview of a 3 x 3 matrix of the
// drawing at fit and zoomed in.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/view_host.h"
#include "bench_view_host.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "dxf_generator.h"
#include "model/operator_prompts.h"
#include "model/progress.h"
#include "output/layout.h"
#include "prefs/preferences.h"
#include "prefs/profile_store.h"
#include "preview/view_preview.h"

namespace {

using namespace morvik;
using bench::BenchHost;

// The generated drawing of the DXF benchmarks, 100,000 entities, sorted as it opens.
struct Drawing {
  BenchHost host;
  DriverDocumentSorter sorter{[] { return 100; }};
  DrawingDocument document{host.preferencesValue, host.promptsValue, host.progressValue, sorter};

  Drawing() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "morvik-preview-bench.dxf";
    bench::DxfGeneratorOptions options;
    options.entities = 100'000;
    if (!bench::DxfGenerator(options).WriteFile(path.string()) || !document.Open(path.string())) {
      std::fprintf(stderr, "the benchmark drawing could not be made\n");
      std::exit(1);
    }
    std::filesystem::remove(path);
  }
};

Drawing& TheDrawing() {
  static Drawing* drawing = new Drawing;  // lives until the process ends, with the application
  return *drawing;
}

std::unique_ptr<gui::CViewPreview> MakeView(Drawing& d, int mode) {
  auto view = std::make_unique<gui::CViewPreview>(d.document, d.host, mode);
  view->resize(1280, 800);
  view->show();
  QApplication::processEvents();
  return view;
}

void BM_SimulationTick(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.document.SetPreviewState(2);
  d.document.SetShowArrows(true);
  OutputSettings settings = d.document.Settings().outputSettings;
  RecomputeLayout(settings);
  d.document.SetOutputSettings(settings);
  QLineEdit interval(QStringLiteral("0.1"));
  const auto view = MakeView(d, gui::CViewPreview::kSimulation);
  view->SetIntervalField(&interval);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  auto start = [&] {
    view->OnCommand(gui::kCmdStepAuto);
    view->viewport()->render(&image);
  };
  start();
  std::int64_t groupChanges = 0;
  for (auto _ : state) {
    const std::int32_t group = view->simulation().CurrentGroup();
    view->Tick();
    view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
    if (view->simulation().CurrentGroup() != group) ++groupChanges;
    if (view->simulation().SimState() == 0) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
  }
  view->OnCommand(gui::kCmdStepStop);
  state.counters["groups"] = static_cast<double>(d.document.Settings().cutOrder.GroupCount());
  state.counters["group changes"] = static_cast<double>(groupChanges);
}

void BM_PreviewMatrixRepaintAtFit(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.document.SetPreviewState(1);
  OutputSettings settings = d.document.Settings().outputSettings;
  settings.matrixOn = true;
  settings.horizontalRows = 3;
  settings.verticalLines = 3;
  RecomputeLayout(settings);
  d.document.SetOutputSettings(settings);
  const auto view = MakeView(d, gui::CViewPreview::kPreview);
  view->OnCommand(gui::kCmdFit);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    view->InvalidateContent();
    view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  if (const char* file = std::getenv("MORVIK_BENCH_PICTURE")) image.save(QString::fromUtf8(file));
  state.counters["copies"] = static_cast<double>(settings.copyRects.size());
}

// The same matrix zoomed in eight times about the window's centre: the window shows a part of
// one or two copies.
void BM_PreviewMatrixRepaintZoomedIn(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.document.SetPreviewState(1);
  OutputSettings settings = d.document.Settings().outputSettings;
  settings.matrixOn = true;
  settings.horizontalRows = 3;
  settings.verticalLines = 3;
  RecomputeLayout(settings);
  d.document.SetOutputSettings(settings);
  const auto view = MakeView(d, gui::CViewPreview::kPreview);
  view->OnCommand(gui::kCmdFit);
  view->ZoomIn(std::nullopt, 8.0);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    view->InvalidateContent();
    view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  if (const char* file = std::getenv("MORVIK_BENCH_ZOOMED_PICTURE")) {
    image.save(QString::fromUtf8(file));
  }
}

BENCHMARK(BM_SimulationTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMatrixRepaintAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMatrixRepaintZoomedIn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
