// The kinds of drawing file Morvik opens, told by their extension.
#pragma once

#include <string>
#include <string_view>

#include "files/drawing_import.h"
#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"
#include "output/document_settings.h"

namespace morvik {

enum class DrawingKind { Unsupported, Dxf, Svg, Hpgl, Cut };

// By the extension, in any case: .DXF, .SVG, .PLT and .HPGL (also .HPG, .HGL), .CUT.
DrawingKind DrawingKindOf(const std::string& path);

// True for the kinds that are imported into a fresh drawing (and saved as CUT): DXF, SVG, HPGL.
inline bool IsImported(DrawingKind kind) {
  return kind == DrawingKind::Dxf || kind == DrawingKind::Svg || kind == DrawingKind::Hpgl;
}

// What the operator reads when a file's extension names no kind Morvik opens.
inline constexpr std::string_view kUnsupportedFormatMessage = "This file format is not supported.";

struct DrawingLoad {
  DrawingKind kind = DrawingKind::Unsupported;
  // Ok, or the reader's result; FileError for an unsupported kind, which no reader saw.
  FileResult result = FileResult::FileError;
};

// The one load of a drawing by its extension, for the document and the command line alike:
// an imported kind through its reader into `layers` and `objects`, a CUT file also with its
// settings and cutting order into `settings` (untouched for the other kinds). `notes` (may be
// null) gets what an SVG or HPGL import left out.
DrawingLoad LoadDrawing(const std::string& path, LayerList& layers, CutObjectList& objects,
                        DocumentSettings& settings, LoadControl& control, ImportNotes* notes);

}  // namespace morvik
