// Test helpers for plotter commands: a sink that records every write, and shorthand for ETX.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/cut_object_list.h"
#include "output/command_sink.h"
#include "output/output_context.h"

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
inline void SetContext(OutputContext& context, double zoom, std::int32_t rotation = 0,
                       std::int32_t joinDistance = 0) {
  context.zoom = zoom;
  context.rotation = rotation;
  context.origin = {0, 0};
  context.lastPoint = kFarAwayPoint;
  context.joined = 0;
  context.joinDistance = joinDistance;
}

// The context of a drawing's output: its extents, with the mapping values given.
inline OutputContext ContextOf(const CutObjectList& list, double zoom, std::int32_t rotation = 0,
                               std::int32_t joinDistance = 0) {
  OutputContext context;
  context.extMin = list.extMin;
  context.extMax = list.extMax;
  SetContext(context, zoom, rotation, joinDistance);
  return context;
}

// The flags the object carries, as a test sets them on it.
inline CutFlags OwnFlags(const CutObject& object) { return {object.reversed, object.divided}; }

}  // namespace morvik::test
