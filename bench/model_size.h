// The memory a loaded drawing itself holds, counted object by object.
#pragma once

#include <cstdint>

#include "model/cut_object_list.h"
#include "model/layer_list.h"

namespace morvik::bench {

struct ModelSize {
  std::int64_t objects = 0;       // sizeof of each object's own class
  std::int64_t arrays = 0;        // heap capacity of vertices, points and knots
  std::int64_t names = 0;         // heap capacity of layer names not held inline
  std::int64_t pointerArray = 0;  // the list's array of object pointers
  std::int64_t layers = 0;        // the layer list's records and their names
  std::int64_t Total() const { return objects + arrays + names + pointerArray + layers; }
};

// Walks the model. Allocator overhead per block is not counted: it is the allocator's, not
// the model's, and shows in the process's resident size instead.
ModelSize MeasureModel(const LayerList& layers, const CutObjectList& objects);

}  // namespace morvik::bench
