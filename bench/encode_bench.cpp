// Encoding speed: a drawing of 1,000,000 objects of every kind turned into plotter command
// text, in bytes of text per second (the target is 100 MB/s or more).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <random>

#include "model/arc.h"
#include "model/circle.h"
#include "model/cut_object_list.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "output/command_sink.h"

namespace {

using namespace morvik;

// Counts the bytes and looks at one of them, so that the text must really be built.
class CountingSink : public CommandSink {
 public:
  int Write(const char* bytes, std::size_t length) override {
    total += length;
    if (length != 0) checksum += static_cast<unsigned char>(bytes[length / 2]);
    return 1;
  }
  std::size_t total = 0;
  std::size_t checksum = 0;
};

// A shop drawing's mix: mostly lines and polylines, then arcs, circles, ellipses and a few
// splines, spread over 2 x 1 m, about a third of them reversed and a tenth divided.
CutObjectList& Drawing() {
  static CutObjectList list = [] {
    CutObjectList l;
    constexpr int kCount = 1'000'000;
    l.Reserve(kCount);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 2000);
    std::uniform_real_distribution<double> y(0, 1000);
    std::uniform_real_distribution<double> size(0.5, 30);
    for (int i = 0; i < kCount; ++i) {
      const Point at{x(random), y(random)};
      const double s = size(random);
      std::unique_ptr<CutObject> object;
      const int kind = i % 20;
      if (kind < 8) {
        auto line = std::make_unique<Line>();
        line->start = at;
        line->end = {at.x + s, at.y + s / 3};
        object = std::move(line);
      } else if (kind < 12) {
        auto polyline = std::make_unique<Polyline>();
        polyline->polylineFlags = i % 2;
        polyline->vertices = {{at.x, at.y, 0}, {at.x + s, at.y, 0.4}, {at.x + s, at.y + s, 0},
                              {at.x, at.y + s, -0.2}};
        object = std::move(polyline);
      } else if (kind < 15) {
        auto arc = std::make_unique<Arc>();
        arc->centre = at;
        arc->radius = s;
        arc->startAngle = 10.0 * (i % 36);
        arc->endAngle = arc->startAngle + 135;
        object = std::move(arc);
      } else if (kind < 17) {
        auto circle = std::make_unique<Circle>();
        circle->centre = at;
        circle->radius = s;
        object = std::move(circle);
      } else if (kind < 19) {
        auto ellipse = std::make_unique<Ellipse>();
        ellipse->centre = at;
        ellipse->majorAxis = {s, s / 2};
        ellipse->axisRatio = 0.6;
        ellipse->startParam = 0.5;
        ellipse->endParam = 5.5;
        object = std::move(ellipse);
      } else {
        auto spline = std::make_unique<Spline>();
        spline->degree = 3;
        spline->controlPoints = {at, {at.x + s, at.y + s}, {at.x + 2 * s, at.y},
                                 {at.x + 3 * s, at.y + s}, {at.x + 4 * s, at.y}};
        spline->knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
        object = std::move(spline);
      }
      object->reversed = i % 3 == 0 ? 1 : 0;
      object->divided = i % 10 == 0 ? 1 : 0;
      l.Append(std::move(object));
    }
    l.extMin = {0, 0};
    l.extMax = {2130, 1030};
    return l;
  }();
  return list;
}

void EncodeDrawing(benchmark::State& state) {
  CutObjectList& list = Drawing();
  list.zoom = 40.0;  // 0.025 mm steps
  list.rotation = static_cast<std::int32_t>(state.range(0));
  list.origin = {0, 0};
  list.joinDistance = 5;
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    list.lastPoint = kFarAwayPoint;
    for (std::size_t i = 0; i < list.Count(); ++i) {
      list.joined = 0;
      list.At(i).Output(sink, list);
    }
    bytes += sink.total;
    benchmark::DoNotOptimize(sink.checksum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["objects"] = static_cast<double>(list.Count());
}
BENCHMARK(EncodeDrawing)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
