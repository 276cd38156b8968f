// libFuzzer target: arbitrary bytes through the SVG reader, checking what a loaded drawing
// promises.
#include <cstddef>
#include <cstdint>

#include "drawing_invariants.h"
#include "files/file_result.h"
#include "files/svg_reader.h"
#include "model/load_control.h"
#include "model/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvik::LayerList layers;
  morvik::CutObjectList objects;
  morvik::NullProgress progress;
  morvik::LoadControl control(progress);
  morvik::ImportNotes notes;
  const morvik::FileResult result =
      morvik::LoadSvgFromMemory(data, size, "fuzz.svg", layers, objects, control, &notes);
  switch (result) {
    case morvik::FileResult::Ok: morvik::fuzz::CheckDrawing(layers, objects); break;
    case morvik::FileResult::InvalidContents:
    case morvik::FileResult::NoValidData: break;
    default:
      // Bytes in memory can neither be missing nor fail to read, nobody cancels, and a small
      // input must never run out of memory.
      morvik::fuzz::Fail("unexpected result code", static_cast<std::size_t>(result));
  }
  return 0;
}
