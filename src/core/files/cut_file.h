// Reads and writes CUT files: a drawing with its layers, objects and settings bundle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"
#include "model/progress.h"
#include "output/document_settings.h"

namespace morvik {

// Writes the drawing to `path` through a ReplacementFile (what it refuses and keeps is said
// there). Results: Ok, CannotCreate (the target may not be replaced or the new file cannot be
// made), OutOfMemory, CannotWrite.
FileResult SaveCut(const std::string& path, const LayerList& layers, const CutObjectList& objects,
                   const DocumentSettings& settings, Progress& progress);
// The same with a fault seam for tests (see TagStream::SetWriteFault).
FileResult SaveCut(const std::string& path, const LayerList& layers, const CutObjectList& objects,
                   const DocumentSettings& settings, Progress& progress,
                   std::function<bool(std::int64_t)> writeFault);
// The same, with the path and the system's reason in `reason` when the save fails.
FileResult SaveCut(const std::string& path, const LayerList& layers, const CutObjectList& objects,
                   const DocumentSettings& settings, Progress& progress, std::string& reason,
                   std::function<bool(std::int64_t)> writeFault = nullptr);

// Reads a CUT file into the empty `layers` and `objects` and resets `settings` before
// reading it. Results: Ok, OutOfMemory, FileNotFound, FileError, InvalidContents (including
// no layer or no object), Cancelled. On failure the containers keep what was read; the
// caller discards them.
FileResult LoadCut(const std::string& path, LayerList& layers, CutObjectList& objects,
                   DocumentSettings& settings, LoadControl& control);

// The same from bytes in memory; `name` only fills the progress message.
FileResult LoadCutFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, DocumentSettings& settings,
                             LoadControl& control);

// The 128-byte header every CUT file starts with: the signature, version 1, zeros.
std::string CutFileHeader();

}  // namespace morvik
