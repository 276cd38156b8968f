// libFuzzer target: arbitrary bytes through the DXF reader, checking what a loaded drawing promises.
#include <cstddef>
#include <cstdint>
#include <cstdio>   // fprintf
#include <cstdlib>  // abort

#include "files/dxf_reader.h"
#include "files/file_result.h"
#include "model/cut_object.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/polyline.h"
#include "model/progress.h"

namespace {

using namespace morvik;

// A broken promise is reported as a crash so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, std::size_t index) {
  std::fprintf(stderr, "invariant broken: %s (item %zu)\n", what, index);
  std::abort();
}

// Ordered also rules out NaN: every comparison with NaN is false.
bool Ordered(double low, double high) { return low <= high; }

void CheckDrawing(const LayerList& layers, const CutObjectList& objects) {
  if (layers.Count() == 0) Fail("no layer after a successful load", 0);
  for (std::size_t i = 0; i < layers.Count(); ++i) {
    const LayerRecord& layer = *layers.At(static_cast<std::int64_t>(i));
    if (layer.name.empty()) Fail("layer with an empty name", i);
    if (layer.colourIndex < 0 || layer.colourIndex > 255) Fail("layer colour out of range", i);
  }
  if (objects.Count() == 0) Fail("successful load without objects", 0);
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const CutObject& object = objects.At(n);
    if (object.Kind() < kKindLine || object.Kind() > kKindSpline) Fail("unknown kind", n);
    const Bounds& b = object.bounds;
    if (!Ordered(b.minX, b.maxX) || !Ordered(b.minY, b.maxY)) Fail("bounds not ordered", n);
    if (object.layerIndex < 0 || static_cast<std::size_t>(object.layerIndex) >= layers.Count()) {
      Fail("layer index out of range", n);
    }
    if (object.enabled != 0 && object.enabled != 1) Fail("enabled is neither 0 nor 1", n);
    if (object.Kind() == kKindPolyline &&
        static_cast<const Polyline&>(object).vertices.empty()) {
      Fail("polyline without vertices", n);
    }
  }
  if (!Ordered(objects.extMin.x, objects.extMax.x) || !Ordered(objects.extMin.y, objects.extMax.y)) {
    Fail("extents not ordered", 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LayerList layers;
  CutObjectList objects;
  NullProgress progress;
  const FileResult result = LoadDxfFromMemory(data, size, "fuzz.dxf", layers, objects, progress);
  switch (result) {
    case FileResult::Ok:
      CheckDrawing(layers, objects);
      break;
    case FileResult::InvalidContents:
    case FileResult::NoValidData:
      break;
    default:
      // Bytes in memory can neither be missing nor fail to read, nobody cancels, and a small
      // input must never run out of memory.
      Fail("unexpected result code", static_cast<std::size_t>(result));
  }
  return 0;
}
