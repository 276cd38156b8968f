// Test helpers for plotter commands: a sink that records every write, and shorthand for ETX.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/cut_object_list.h"
#include "output/command_sink.h"

namespace morvik::test {

// Records each write as one text; answers with `result`.
class RecordingSink : public CommandSink {
 public:
  int Write(const char* bytes, std::size_t length) override {
    writes.emplace_back(bytes, length);
    return result;
  }
  std::string All() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
  std::vector<std::string> writes;
  int result = 1;
};

// An output context: no rotation, origin 0,0, nothing cut before.
inline void SetContext(CutObjectList& list, double zoom, std::int32_t rotation = 0,
                       std::int32_t joinDistance = 0) {
  list.zoom = zoom;
  list.rotation = rotation;
  list.origin = {0, 0};
  list.lastPoint = kFarAwayPoint;
  list.joined = 0;
  list.joinDistance = joinDistance;
}

}  // namespace morvik::test
