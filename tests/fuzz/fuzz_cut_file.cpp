// Fuzzes the CUT reader: any bytes end in a result code; what loads is sound and saves and
// loads back to the same bytes.
#include <unistd.h>  // getpid

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/cut_file.h"

namespace {

// Goes through a real file because SaveCut takes a path. A failed save aborts, so anything that
// loaded must also be savable.
std::string SaveToBytes(const morvik::LayerList& layers, const morvik::CutObjectList& objects,
                        const morvik::DocumentSettings& settings) {
  // The process id keeps fuzzers running side by side from writing over each other's file. Within
  // one process the name is reused, and the file is removed before the bytes are returned.
  const auto path = std::filesystem::temp_directory_path() /
                    ("morvik_fuzz_cut_" + std::to_string(::getpid()) + ".cut");
  morvik::NullProgress progress;
  morvik::LoadControl control(progress);
  if (morvik::SaveCut(path.string(), layers, objects, settings, progress) !=
      morvik::FileResult::Ok) {
    std::abort();
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvik::LayerList layers;
  morvik::CutObjectList objects;
  morvik::DocumentSettings settings;
  morvik::NullProgress progress;
  morvik::LoadControl control(progress);
  const morvik::FileResult result =
      morvik::LoadCutFromMemory(data, size, "fuzz.cut", layers, objects, settings, control);
  if (result != morvik::FileResult::Ok) {
    // InvalidContents is the only refusal accepted here; another code for bytes already in memory
    // is a finding.
    if (result != morvik::FileResult::InvalidContents) std::abort();
    return 0;
  }
  if (layers.Count() == 0 || objects.Count() == 0) std::abort();
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const morvik::Bounds& b = objects.At(n).bounds;
    // Written as a negation so that NaN is caught: a comparison with NaN is false, so testing minX
    // > maxX would let it pass.
    if (!(b.minX <= b.maxX && b.minY <= b.maxY) || !std::isfinite(b.minX) ||
        !std::isfinite(b.maxY)) {
      std::abort();
    }
  }
  for (const morvik::CutGroup& group : settings.cutOrder.groups) {
    if (group.items.empty()) std::abort();
    for (const morvik::CutItem& item : group.items) {
      if (item.objectIndex < 0 || static_cast<std::size_t>(item.objectIndex) >= objects.Count())
        std::abort();
    }
  }
  const std::string bytes = SaveToBytes(layers, objects, settings);
  morvik::LayerList layers2;
  morvik::CutObjectList objects2;
  morvik::DocumentSettings settings2;
  if (morvik::LoadCutFromMemory(bytes.data(), bytes.size(), "again.cut", layers2, objects2,
                                settings2, control) != morvik::FileResult::Ok) {
    std::abort();
  }
  // The two saves are compared with each other, not with the input, which may be laid out
  // differently and still load.
  if (SaveToBytes(layers2, objects2, settings2) != bytes) std::abort();
  return 0;
}
