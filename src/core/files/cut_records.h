// The records of a CUT file that belong to the containers: layers, the object list, the
// sort settings and the cutting order.
#pragma once

#include <cstdint>

#include "files/tag_stream.h"
#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/layer_list.h"
#include "sort/sort_settings.h"

namespace morvik {

// Each writer writes its whole record, group tag included; each reader reads one from its
// group tag on. Readers take items in any order where the format allows it and throw
// FormatError for anything else (an unknown tag, a wrong kind, a missing name).

void WriteLayerRecord(TagStream& stream, const LayerRecord& layer);
LayerRecord ReadLayerRecord(TagStream& stream);

void WriteSortSettings(TagStream& stream, const SortSettings& settings);
void ReadSortSettings(TagStream& stream, SortSettings& settings);

// `objectCount` bounds the object numbers a read order may name: a number outside
// 0..objectCount-1 is an error of the file (nothing could cut or draw it).
void WriteCutOrder(TagStream& stream, const CutOrder& order);
void ReadCutOrder(TagStream& stream, CutOrder& order, std::size_t objectCount);

}  // namespace morvik
