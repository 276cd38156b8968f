// libFuzzer target: arbitrary bytes as a DXF or a CUT drawing through the thumbnail
// rendering of the browser and of morvik-thumbnailer. The first byte picks the reader and the
// picture's size; a drawing that loads must give a picture of exactly that size.
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "browser/thumbnail_render.h"
#include "drawing_invariants.h"
#include "files/cut_file.h"
#include "files/dxf_reader.h"
#include "model/load_control.h"
#include "model/progress.h"
#include "output/document_settings.h"

using namespace morvik;
using morvik::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool cut = (data[0] & 0x80u) != 0;
  const int side = 1 + (data[0] & 0x7Fu);
  ++data;
  --size;
  LayerList layers;
  CutObjectList objects;
  NullProgress progress;
  LoadControl control(progress);
  DocumentSettings settings;
  const FileResult result =
      cut ? LoadCutFromMemory(data, size, "fuzz.cut", layers, objects, settings, control)
          : LoadDxfFromMemory(data, size, "fuzz.dxf", layers, objects, control);
  if (result != FileResult::Ok) return 0;
  const std::optional<QImage> picture = gui::RenderObjects(objects, side, side);
  if (!picture || picture->size() != QSize(side, side)) Fail("no picture of the size asked", 0);
  return 0;
}
