// Full repaints of the drawing view of a 100,000-object drawing, painted into a QImage on the
// offscreen platform: at the zoom that fits the whole drawing (also as the first paint after a
// change of zoom), at the highest zoom, where most objects lie outside the window, and in
// between, with the whole sheet of parts in view.
// Another run draws the same objects at fit through a canvas that only counts, to show what
// the objects' own stepping costs beside the painting. MORVIK_BENCH_PICTURE=file.png saves
// the picture of the middle zoom.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>

#include "app/view_host.h"
#include "bench_view_host.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "drawing_by_hand.h"
#include "dxf_generator.h"
#include "model/line.h"
#include "model/operator_prompts.h"
#include "model/polyline.h"
#include "model/progress.h"
#include "prefs/preferences.h"
#include "prefs/profile_store.h"
#include "views/quorvel_view.h"

namespace {

using namespace morvik;
using bench::BenchHost;

// The generated drawing of the DXF benchmarks (lines, polylines with and without bulges,
// arcs, circles, ellipses and splines, from hundredths of a millimetre to tens of metres),
// 100,000 entities, loaded unsorted: the sort is not what is measured.
struct Drawing {
  BenchHost host;
  DriverDocumentSorter sorter{[] { return 100; }};
  DrawingDocument document{host.preferencesValue, host.promptsValue, host.progressValue, sorter};
  std::unique_ptr<gui::CQUORVELView> view;

  Drawing() {
    host.preferencesValue.sortNoneDisable = 1;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "morvik-view-paint-bench.dxf";
    bench::DxfGeneratorOptions options;
    options.entities = 100'000;
    if (!bench::DxfGenerator(options).WriteFile(path.string()) || !document.Open(path.string())) {
      std::fprintf(stderr, "the benchmark drawing could not be made\n");
      std::exit(1);
    }
    std::filesystem::remove(path);
    view = std::make_unique<gui::CQUORVELView>(document, host);
    view->resize(1280, 800);
    view->show();
    QApplication::processEvents();
  }
};

// 100,000 straight outlines (lines and closed polylines of 3 to 8 corners, 1 to 40 mm) spread
// over 2 x 1 m, as a sign of many small cut pieces: what the view costs when the objects'
// curves do not dominate.
struct StraightDrawing {
  BenchHost host;
  DriverDocumentSorter sorter{[] { return 100; }};
  DrawingDocument document{host.preferencesValue, host.promptsValue, host.progressValue, sorter};
  std::unique_ptr<gui::CQUORVELView> view;

  StraightDrawing() {
    std::uint64_t state = 7;
    auto next = [&state](double low, double high) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return low + (high - low) * static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    {
      DrawingByHand edit(document);
      for (int i = 0; i < 100'000; ++i) {
        const Point at{next(0, 2000), next(0, 1000)};
        std::unique_ptr<CutObject> object;
        if (i % 2 == 0) {
          auto line = std::make_unique<Line>();
          line->start = at;
          line->end = {at.x + next(-40, 40), at.y + next(-40, 40)};
          object = std::move(line);
        } else {
          auto polyline = std::make_unique<Polyline>();
          polyline->polylineFlags = 1;
          const int corners = 3 + i % 6;
          const double size = next(1, 40);
          for (int c = 0; c < corners; ++c) {
            const double a = 2 * kPi * c / corners;
            polyline->vertices.push_back({at.x + size * std::cos(a), at.y + size * std::sin(a), 0});
          }
          object = std::move(polyline);
        }
        object->colour = MakeRgb(0, 0, 255);
        object->RecalcBounds();
        edit->Append(std::move(object));
      }
      edit->extMin = {0, 0};
      edit->extMax = {2040, 1040};
    }
    view = std::make_unique<gui::CQUORVELView>(document, host);
    view->resize(1280, 800);
    view->show();
    QApplication::processEvents();
  }
};

StraightDrawing& TheStraightDrawing() {
  static StraightDrawing* drawing = new StraightDrawing;
  return *drawing;
}

Drawing& TheDrawing() {
  static Drawing* drawing = new Drawing;  // lives until the process ends, with the application
  return *drawing;
}

// Every iteration draws every object again, as after a change of the drawing.
void Repaint(benchmark::State& state, gui::CQUORVELView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    view.InvalidateContent();
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["zoom"] = view.zoom();
}

void BM_RepaintAtFit(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.view->OnCommand(gui::kCmdFit);
  Repaint(state, *d.view);
}

// The first paint at a zoom: the outlines kept for the last zoom are no longer of use.
void BM_RepaintAtFitAfterAZoom(benchmark::State& state) {
  Drawing& d = TheDrawing();
  QImage image(d.view->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    d.view->OnCommand(gui::kCmdZoomIn);
    d.view->OnCommand(gui::kCmdFit);
    d.view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The first paint at fit after a zoom, alone: the paint at the other zoom is not timed.
void BM_FirstPaintAtFit(benchmark::State& state) {
  Drawing& d = TheDrawing();
  for (auto _ : state) {
    state.PauseTiming();
    d.view->OnCommand(gui::kCmdZoomIn);
    state.ResumeTiming();
    d.view->OnCommand(gui::kCmdFit);  // paints
  }
}

// The first paint at the highest zoom, coming from the step before it.
void BM_FirstPaintAtHighZoom(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.view->OnCommand(gui::kCmdFit);
  gui::CommandState enabled;
  while (d.view->OnUpdateCommand(gui::kCmdZoomIn, enabled) && enabled.enabled) {
    d.view->OnCommand(gui::kCmdZoomIn);
  }
  for (auto _ : state) {
    state.PauseTiming();
    d.view->OnCommand(gui::kCmdZoomOut);
    state.ResumeTiming();
    d.view->OnCommand(gui::kCmdZoomIn);  // paints
  }
}

void BM_RepaintAtHighZoom(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.view->OnCommand(gui::kCmdFit);
  gui::CommandState enabled;
  while (d.view->OnUpdateCommand(gui::kCmdZoomIn, enabled) && enabled.enabled) {
    d.view->OnCommand(gui::kCmdZoomIn);
  }
  Repaint(state, *d.view);
}

// A few steps in from fit, where the curves of the sheet's parts are tens to hundreds of
// pixels across and their chords, not their dots, make the picture.
void BM_RepaintAtMiddleZoom(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.view->OnCommand(gui::kCmdFit);
  for (int i = 0; i < 4; ++i) d.view->OnCommand(gui::kCmdZoomIn);
  // On the sheet, not on the far-away construction geometry around it.
  DrawContext context(d.document.Objects().Mapping());
  context.zoom = d.view->zoom();
  const DevicePoint sheet = context.MapToDevice(Point{600, 400});
  d.view->CentreOnDevicePoint(gui::IntPoint{sheet.x, sheet.y});
  Repaint(state, *d.view);
  if (std::getenv("MORVIK_BENCH_PICTURE") != nullptr) {
    QImage image(d.view->viewport()->size(), QImage::Format_RGB32);
    d.view->viewport()->render(&image);
    image.save(QString::fromLocal8Bit(std::getenv("MORVIK_BENCH_PICTURE")));
  }
}

void BM_RepaintStraightAtFit(benchmark::State& state) {
  StraightDrawing& d = TheStraightDrawing();
  d.view->OnCommand(gui::kCmdFit);
  Repaint(state, *d.view);
}

// A repaint that finds the drawing unchanged (the window uncovered, a zoom band dragged over
// it) copies the last picture.
void BM_RepaintUnchangedAtFit(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.view->OnCommand(gui::kCmdFit);
  QImage image(d.view->viewport()->size(), QImage::Format_RGB32);
  d.view->viewport()->render(&image);
  for (auto _ : state) {
    d.view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The objects alone: stepping, mapping and clipping into a canvas that only counts.
struct CountingCanvas final : Canvas {
  void SelectPen(PenStyle, Rgb) override {}
  void DrawSegments(const DeviceSegment*, std::size_t n) override { segments += n; }
  void RestorePen() override {}
  std::size_t segments = 0;
};

void BM_ObjectsAloneAtFit(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.view->OnCommand(gui::kCmdFit);
  const CutObjectList& objects = d.document.Objects();
  CountingCanvas canvas;
  for (auto _ : state) {
    canvas.segments = 0;
    DrawContext context(objects.Mapping());
    context.zoom = d.view->zoom();
    context.SetClipRect(DeviceRect{0, 0, 1280, 800});
    objects.DrawAll(canvas, context);
    benchmark::DoNotOptimize(canvas.segments);
  }
  state.counters["segments"] = static_cast<double>(canvas.segments);
}

BENCHMARK(BM_RepaintAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtFitAfterAZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintAtHighZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtHighZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtMiddleZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintStraightAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintUnchangedAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectsAloneAtFit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Each timed paint draws the whole picture, as one slice.
  morvik::gui::CQUORVELView::sliceWork = std::numeric_limits<std::size_t>::max();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
