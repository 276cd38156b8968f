// Drawing 100,000 objects through the canvas port, against producing the same device
// segments without it: the port's own cost should vanish beside the segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "model/arc.h"
#include "model/circle.h"
#include "model/cut_object_list.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/object_index.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace {

using namespace morvik;

// A canvas that only touches what it is given, as a cheap real device would.
struct SummingCanvas final : Canvas {
  void SelectPen(PenStyle, Rgb colour) override { sum += colour; }
  void DrawSegments(const DeviceSegment* s, std::size_t n) override {
    // Mixing an end and a start coordinate of each segment into the public sum makes the canvas
    // really read its input.
    for (std::size_t i = 0; i < n; ++i) sum += s[i].to.x ^ s[i].from.y;
  }
  void RestorePen() override { ++sum; }
  std::uint64_t sum = 0;
};

// Builds the same drawing on each call with the same count, since the random numbers start from a
// fixed seed; this is what makes the benchmarks below comparable. The kinds take turns by i % 6,
// so of 100,000 objects the first four kinds get 16,667 each, the ellipses and splines 16,666.
CutObjectList MakeDrawing(std::size_t count) {
  CutObjectList list;
  std::mt19937 random(42);
  std::uniform_real_distribution<double> at(0, 2000);
  std::uniform_real_distribution<double> size(1, 40);
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<CutObject> object;
    const Point p{at(random), at(random)};
    switch (i % 6) {
      case 0: {
        auto line = std::make_unique<Line>();
        line->start = p;
        line->end = {p.x + size(random), p.y + size(random)};
        object = std::move(line);
        break;
      }
      case 1: {
        auto polyline = std::make_unique<Polyline>();
        polyline->polylineFlags = 1;
        const double s = size(random);
        polyline->vertices = {
            {p.x, p.y, 0}, {p.x + s, p.y, 0.4}, {p.x + s, p.y + s, 0}, {p.x, p.y + s, 0}};
        object = std::move(polyline);
        break;
      }
      case 2: {
        auto arc = std::make_unique<Arc>();
        arc->centre = p;
        arc->radius = size(random);
        arc->startAngle = 30;
        arc->endAngle = 250;
        object = std::move(arc);
        break;
      }
      case 3: {
        auto circle = std::make_unique<Circle>();
        circle->centre = p;
        circle->radius = size(random);
        object = std::move(circle);
        break;
      }
      case 4: {
        auto ellipse = std::make_unique<Ellipse>();
        ellipse->centre = p;
        ellipse->majorAxis = {size(random), 0};
        ellipse->axisRatio = 0.5;
        ellipse->endParam = 2 * kPi;
        object = std::move(ellipse);
        break;
      }
      default: {
        auto spline = std::make_unique<Spline>();
        spline->degree = 3;
        const double s = size(random);
        spline->controlPoints = {p, {p.x + s, p.y + s}, {p.x + 2 * s, p.y - s}, {p.x + 3 * s, p.y}};
        // Four control points at degree 3 need 4 + 3 + 1 = 8 knots; four zeros and four ones make
        // a single span that starts at the first control point and ends at the last.
        spline->knots = {0, 0, 0, 0, 1, 1, 1, 1};
        object = std::move(spline);
        break;
      }
    }
    object->colour = static_cast<Rgb>(i);
    // The bounds depend on the shape just filled in, and after the move below `object` is null, so
    // the call belongs between the two.
    object->RecalcBounds();
    list.Append(std::move(object));
  }
  list.extMax = {2050, 2050};
  return list;
}

// Fits the 2 m drawing into about 1000 device units, a full-screen view.
constexpr double kZoom = 1000.0 / 2050.0 / 1000.0;

// The drawing and the context are built outside the timed loop, so only DrawAll and the canvas
// calls it makes are measured.
void BM_DrawAllThroughCanvas(benchmark::State& state) {
  CutObjectList list = MakeDrawing(static_cast<std::size_t>(state.range(0)));
  DrawContext context(list.Mapping());
  context.zoom = kZoom;
  SummingCanvas canvas;
  for (auto _ : state) {
    list.DrawAll(canvas, context);
    benchmark::DoNotOptimize(canvas.sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same outlines mapped to the same device points, handed to nobody.
void BM_SegmentsWithoutCanvas(benchmark::State& state) {
  CutObjectList list = MakeDrawing(static_cast<std::size_t>(state.range(0)));
  DrawContext context(list.Mapping());
  context.zoom = kZoom;
  // Shared by all objects: clear() keeps the capacity, so once the longest outline has been met
  // this vector no longer has to grow.
  std::vector<Point> outline;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (std::size_t n = 0; n < list.Count(); ++n) {
      outline.clear();
      list.At(n).AppendOutline(outline, CurveStep::ForZoom(kZoom));
      DevicePoint previous{};
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const DevicePoint d = context.MapToDevice(outline[i]);
        // The same mix of end x and start y as in SummingCanvas::DrawSegments, so both loops do
        // like work per segment. An outline of n points has n - 1 segments, hence the first point
        // only sets `previous`.
        if (i > 0) sum += d.x ^ previous.y;
        previous = d;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The spatial index a view builds on its first paint of a drawing, and one query of a window
// a fiftieth of the drawing across.
void BM_ObjectIndexBuild(benchmark::State& state) {
  const CutObjectList list = MakeDrawing(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The index is built and destroyed within the loop, so its destruction counts in the time too.
    ObjectIndex index(list);
    benchmark::DoNotOptimize(index.Count());
  }
}

void BM_ObjectIndexQuery(benchmark::State& state) {
  const CutObjectList list = MakeDrawing(static_cast<std::size_t>(state.range(0)));
  const ObjectIndex index(list);
  std::vector<std::uint32_t> found;
  for (auto _ : state) {
    // The window is 40 units wide where positions spread over 2000: 40 / 2000 = 1/50.
    index.Query(Bounds{1000, 1000, 1040, 1040}, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}

// Arg is what the functions read back as state.range(0); Unit changes only how the time is
// printed.
BENCHMARK(BM_ObjectIndexBuild)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectIndexQuery)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAllThroughCanvas)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentsWithoutCanvas)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
