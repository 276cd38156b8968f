// Reads HPGL plot files (.plt) into layers and cut objects.
#pragma once

#include <cstddef>
#include <string>

#include "files/drawing_import.h"
#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"

namespace morvik {

// Loads the HPGL file at `path` into the empty `layers` and `objects`: pen-down runs become
// polylines (arcs as bulges), circles and edge shapes outlines, each on the layer "Pen N" of
// its pen with the pen's number as colour number. Results as LoadDxf gives them; `notes`
// (may be null) counts the instructions skipped.
FileResult LoadHpgl(const std::string& path, LayerList& layers, CutObjectList& objects,
                    LoadControl& control, ImportNotes* notes = nullptr);

// The same from bytes in memory; `name` is only shown in the progress message.
FileResult LoadHpglFromMemory(const void* data, std::size_t size, const std::string& name,
                              LayerList& layers, CutObjectList& objects, LoadControl& control,
                              ImportNotes* notes = nullptr);

}  // namespace morvik
