// libFuzzer target: arbitrary bytes through the DXF reader, checking what a loaded drawing
// promises, and that a read shared among threads gives the same result and drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "drawing_invariants.h"
#include "files/dxf_reader.h"
#include "files/file_result.h"
#include "files/object_records.h"
#include "files/tag_stream.h"
#include "model/load_control.h"
#include "model/progress.h"

using namespace morvik;
using morvik::fuzz::Fail;

namespace {

// An object's record as a CUT file holds it, with its layer name and its bounds by their bits.
std::string Record(const CutObject& object) {
  TagStream out;
  out.OpenMemoryForWrite();
  WriteObjectRecord(out, object);
  out.WriteRaw(&object.bounds, sizeof object.bounds);
  out.WriteRaw(object.layerName.c_str(), object.layerName.size() + 1);
  out.Close();
  return out.Buffer();
}

// The ENTITIES section cut at every few bytes among three threads.
void CheckSharedRead(const std::uint8_t* data, std::size_t size, FileResult result,
                     const LayerList& layers, const CutObjectList& objects) {
  LayerList sharedLayers;
  CutObjectList shared;
  LoadControl control;
  const FileResult sharedResult = LoadDxfFromMemory(data, size, "fuzz.dxf", sharedLayers, shared,
                                                    control, DxfLoadThreads{3, 1});
  if (sharedResult != result) Fail("the shared read gives another result", 0);
  if (result != FileResult::Ok) return;
  if (!(sharedLayers.Records() == layers.Records())) Fail("the shared read's layers differ", 0);
  if (shared.Count() != objects.Count()) Fail("the shared read's objects differ in number", 0);
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    if (Record(shared.At(n)) != Record(objects.At(n))) Fail("a shared read's object differs", n);
  }
  const Point mine[] = {objects.extMin, objects.extMax, objects.limMin, objects.limMax};
  const Point theirs[] = {shared.extMin, shared.extMax, shared.limMin, shared.limMax};
  if (std::memcmp(mine, theirs, sizeof mine) != 0 ||
      objects.angleDirection != shared.angleDirection) {
    Fail("the shared read's header values differ", 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LayerList layers;
  CutObjectList objects;
  NullProgress progress;
  LoadControl control(progress);
  const FileResult result = LoadDxfFromMemory(data, size, "fuzz.dxf", layers, objects, control,
                                              DxfLoadThreads{1});
  switch (result) {
    case FileResult::Ok: morvik::fuzz::CheckDrawing(layers, objects); break;
    case FileResult::InvalidContents:
    case FileResult::NoValidData: break;
    default:
      // Bytes in memory can neither be missing nor fail to read, nobody cancels, and a small
      // input must never run out of memory.
      Fail("unexpected result code", static_cast<std::size_t>(result));
  }
  CheckSharedRead(data, size, result, layers, objects);
  return 0;
}
