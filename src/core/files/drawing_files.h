// The kinds of drawing file Morvik opens, told by their extension.
#pragma once

#include <string>

#include "files/drawing_import.h"
#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/progress.h"

namespace morvik {

enum class DrawingKind { Unsupported, Dxf, Svg, Hpgl, Cut };

// By the extension, in any case: .DXF, .SVG, .PLT and .HPGL (also .HPG, .HGL), .CUT.
DrawingKind DrawingKindOf(const std::string& path);

// True for the kinds that are imported into a fresh drawing (and saved as CUT): DXF, SVG, HPGL.
inline bool IsImported(DrawingKind kind) {
  return kind == DrawingKind::Dxf || kind == DrawingKind::Svg || kind == DrawingKind::Hpgl;
}

// Runs the reader of an imported kind. `notes` may be null.
FileResult ImportDrawing(DrawingKind kind, const std::string& path, LayerList& layers,
                         CutObjectList& objects, Progress& progress, ImportNotes* notes);

}  // namespace morvik
