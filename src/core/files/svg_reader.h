// Reads SVG drawings into layers and cut objects.
#pragma once

#include <cstddef>
#include <string>

#include "files/drawing_import.h"
#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"

namespace morvik {

// Loads the SVG file at `path` into the empty `layers` and `objects`, in millimetres with the
// y axis up (the page's bottom left corner at 0, 0; the limits are the page). Results as
// LoadDxf gives them: Ok, OutOfMemory, FileNotFound, FileError, InvalidContents (not
// well-formed XML, no svg root, a value that is no finite number, more nesting or reuse than
// a drawing needs), NoValidData (nothing to cut), Cancelled. `notes` (may be null) counts
// what was left out.
FileResult LoadSvg(const std::string& path, LayerList& layers, CutObjectList& objects,
                   LoadControl& control, ImportNotes* notes = nullptr);

// The same from bytes in memory; `name` is only shown in the progress message.
FileResult LoadSvgFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, LoadControl& control,
                             ImportNotes* notes = nullptr);

// The same, a large drawing walked on at most `threads` threads (0: as many as pay; 1: the
// loading thread alone). The model is the same however many walk it.
FileResult LoadSvgFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, LoadControl& control,
                             ImportNotes* notes, unsigned threads);

}  // namespace morvik
