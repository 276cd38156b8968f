// Dispatch of drawing files by their extension.
#include "files/drawing_files.h"

#include <cctype>
#include <filesystem>

#include "files/cut_file.h"
#include "files/dxf_reader.h"
#include "files/hpgl_reader.h"
#include "files/svg_reader.h"

namespace morvik {

// Only the last extension counts, dot included: "a.dxf.plt" is HPGL, and a file named just ".cut"
// has no extension and is unsupported. The cast to unsigned char is needed because toupper is
// undefined for negative char values, which bytes of non-ASCII names can be.
DrawingKind DrawingKindOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == ".DXF") return DrawingKind::Dxf;
  if (extension == ".SVG") return DrawingKind::Svg;
  if (extension == ".PLT" || extension == ".HPGL" || extension == ".HPG" || extension == ".HGL") {
    return DrawingKind::Hpgl;
  }
  if (extension == ".CUT") return DrawingKind::Cut;
  return DrawingKind::Unsupported;
}

// Picks the reader by name alone, without looking at the file's contents. A DXF import never
// touches `notes`, so the caller sees there what it passed in.
DrawingLoad LoadDrawing(const std::string& path, LayerList& layers, CutObjectList& objects,
                        DocumentSettings& settings, LoadControl& control, ImportNotes* notes) {
  DrawingLoad load;
  load.kind = DrawingKindOf(path);
  switch (load.kind) {
    case DrawingKind::Dxf: load.result = LoadDxf(path, layers, objects, control); break;
    case DrawingKind::Svg: load.result = LoadSvg(path, layers, objects, control, notes); break;
    case DrawingKind::Hpgl: load.result = LoadHpgl(path, layers, objects, control, notes); break;
    case DrawingKind::Cut: load.result = LoadCut(path, layers, objects, settings, control); break;
    // The result keeps its initial FileError, and the path is never opened.
    case DrawingKind::Unsupported: break;
  }
  return load;
}

}  // namespace morvik
