// The JSON and text forms of a loaded drawing that `dump` and `info` print.
#pragma once

#include <string>

#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/layer_list.h"
#include "model/left_out_objects.h"
#include "output/document_settings.h"

namespace morvik::cli {

// Every field of the drawing, as `morvik-cli dump` prints it; with `settings` (drawings read
// from CUT files) also the settings bundle and the cutting order.
std::string DrawingJson(const LayerList& layers, const CutObjectList& objects,
                        const DocumentSettings* settings = nullptr);

// A short human-readable summary: layers, object counts by kind, how many objects that are
// to be cut the cutting order `order` leaves out (with the reasons of the sort that made it,
// `leftOut`, when it ran as the drawing opened), extents and limits.
std::string DrawingSummary(const std::string& path, const LayerList& layers,
                           const CutObjectList& objects, const CutOrder& order,
                           const LeftOutObjects& leftOut);

}  // namespace morvik::cli
