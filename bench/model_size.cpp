// Counting the bytes of a loaded drawing.
#include "model_size.h"

#include <bit>
#include <string>

#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik::bench {

namespace {

// Bytes a string holds outside itself: none while its text fits the inline buffer.
std::int64_t HeapBytes(const std::string& text) {
  const char* data = text.data();
  const char* self = reinterpret_cast<const char*>(&text);
  if (data >= self && data < self + sizeof(std::string)) return 0;
  return static_cast<std::int64_t>(text.capacity()) + 1;  // the terminator
}

template <typename T>
std::int64_t HeapBytes(const std::vector<T>& items) {
  return static_cast<std::int64_t>(items.capacity() * sizeof(T));
}

std::int64_t ClassSize(const CutObject& object) {
  switch (object.Kind()) {
    case kKindLine: return sizeof(Line);
    case kKindPolyline: return sizeof(Polyline);
    case kKindArc: return sizeof(Arc);
    case kKindCircle: return sizeof(Circle);
    case kKindEllipse: return sizeof(Ellipse);
    case kKindSpline: return sizeof(Spline);
    default: return sizeof(CutObject);
  }
}

}  // namespace

ModelSize MeasureModel(const LayerList& layers, const CutObjectList& objects) {
  ModelSize size;
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const CutObject& object = objects.At(n);
    size.objects += ClassSize(object);
    size.names += HeapBytes(object.layerName);
    if (object.Kind() == kKindPolyline) {
      size.arrays += HeapBytes(static_cast<const Polyline&>(object).vertices);
    } else if (object.Kind() == kKindSpline) {
      const auto& spline = static_cast<const Spline&>(object);
      size.arrays +=
          HeapBytes(spline.controlPoints) + HeapBytes(spline.fitPoints) + HeapBytes(spline.knots);
    }
  }
  // The list does not tell its capacity. It grows by appending one object at a time, and
  // libstdc++ doubles a vector's capacity from 1, so the array is the next power of two.
  const std::size_t count = objects.Count();
  size.pointerArray = static_cast<std::int64_t>((count == 0 ? 0 : std::bit_ceil(count)) *
                                                sizeof(std::unique_ptr<CutObject>));
  size.layers = HeapBytes(layers.Records());
  for (const LayerRecord& layer : layers.Records()) size.layers += HeapBytes(layer.name);
  return size;
}

}  // namespace morvik::bench
