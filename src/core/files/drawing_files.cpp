// Dispatch of drawing files by their extension.
#include "files/drawing_files.h"

#include <cctype>
#include <filesystem>

#include "files/dxf_reader.h"
#include "files/hpgl_reader.h"
#include "files/svg_reader.h"

namespace morvik {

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

FileResult ImportDrawing(DrawingKind kind, const std::string& path, LayerList& layers,
                         CutObjectList& objects, Progress& progress, ImportNotes* notes) {
  switch (kind) {
    case DrawingKind::Dxf: return LoadDxf(path, layers, objects, progress);
    case DrawingKind::Svg: return LoadSvg(path, layers, objects, progress, notes);
    case DrawingKind::Hpgl: return LoadHpgl(path, layers, objects, progress, notes);
    default: return FileResult::FileError;
  }
}

}  // namespace morvik
