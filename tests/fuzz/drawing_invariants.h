// What a successful load of any drawing reader promises, checked by the reader fuzzers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>   // fprintf
#include <cstdlib>  // abort

#include "model/cut_object.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/polyline.h"

namespace morvik::fuzz {

// A broken promise is reported as a crash so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, std::size_t index) {
  std::fprintf(stderr, "invariant broken: %s (item %zu)\n", what, index);
  std::abort();
}

// Ordered also rules out NaN: every comparison with NaN is false.
inline bool Ordered(double low, double high) { return low <= high; }

inline void CheckDrawing(const LayerList& layers, const CutObjectList& objects) {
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
    if (object.Kind() == kKindPolyline && static_cast<const Polyline&>(object).vertices.empty()) {
      Fail("polyline without vertices", n);
    }
  }
  if (!Ordered(objects.extMin.x, objects.extMax.x) ||
      !Ordered(objects.extMin.y, objects.extMax.y)) {
    Fail("extents not ordered", 0);
  }
}

}  // namespace morvik::fuzz
