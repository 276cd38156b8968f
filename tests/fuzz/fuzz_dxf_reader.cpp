// libFuzzer target: arbitrary bytes through the DXF reader, checking what a loaded drawing
// promises.
#include <cstddef>
#include <cstdint>

#include "drawing_invariants.h"
#include "files/dxf_reader.h"
#include "files/file_result.h"
#include "model/load_control.h"
#include "model/progress.h"

using namespace morvik;
using morvik::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LayerList layers;
  CutObjectList objects;
  NullProgress progress;
  LoadControl control(progress);
  const FileResult result = LoadDxfFromMemory(data, size, "fuzz.dxf", layers, objects, control);
  switch (result) {
    case FileResult::Ok: morvik::fuzz::CheckDrawing(layers, objects); break;
    case FileResult::InvalidContents:
    case FileResult::NoValidData: break;
    default:
      // Bytes in memory can neither be missing nor fail to read, nobody cancels, and a small
      // input must never run out of memory.
      Fail("unexpected result code", static_cast<std::size_t>(result));
  }
  return 0;
}
