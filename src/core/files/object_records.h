// The object records of a CUT file: the items every kind shares, then each kind's own, chosen
// by the object's kind.
#pragma once

#include <cstdint>

#include "files/tag_stream.h"
#include "model/cut_object.h"

namespace morvik {

// Number of kind-specific items in the record of `kind` (the value of item 1032); 0 for a kind
// that has no record.
std::int32_t ObjectItemNumber(std::int32_t kind);

// Reads the rest of an object record whose kind tag (1025) was read already into `object`, made
// for that kind; `itemCount` is the group tag's count minus one. Throws FormatError. The reader
// of the whole file pumps and tests its task's cancel between records.
void ReadObjectRecord(TagStream& stream, CutObject& object, int itemCount);

// Writes the whole object record, group tag included. Throws on write errors.
void WriteObjectRecord(TagStream& stream, const CutObject& object);

}  // namespace morvik
