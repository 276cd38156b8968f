// The records of a CUT file that belong to the settings the conditions and the output own:
// a CutSpecification with its rows, and the OutputSettings.
#pragma once

#include "conditions/condition_assignment.h"
#include "conditions/layer_colour_row.h"
#include "files/tag_stream.h"
#include "output/output_settings.h"
#include "sort/sort_settings.h"

namespace morvik {

// Each writer writes the whole record, group tag included, and throws on write errors. Each
// reader reads a whole record, group tag included, into the one it is given: items may come
// in any order and a missing one leaves its field as it was. Readers throw FormatError for
// an unknown tag or an item of the wrong kind; fields read before the faulty item keep their
// new values then, and the reader of the whole file discards the document.

// A text longer than 255 bytes is cut to 255, and no more than 255 slots are written (their
// count is one byte). The reader also refuses a row without a name.
void WriteSettingsRecord(TagStream& stream, const CutSpecRow& row);
void ReadSettingsRecord(TagStream& stream, CutSpecRow& row);

// The method is stored as one byte, the default name cut to 255 bytes. The reader also
// refuses a negative row count or a bad row.
void WriteSettingsRecord(TagStream& stream, const CutSpecification& specification);
void ReadSettingsRecord(TagStream& stream, CutSpecification& specification);

// The group tag and the 24 stored items (portName is not written, dataSizeMode and the
// computed fields neither); the CUT reader resets the bundle before it reads one.
void WriteSettingsRecord(TagStream& stream, const OutputSettings& settings);
void ReadSettingsRecord(TagStream& stream, OutputSettings& settings);

// The job options of the OutputSettings (overcut and weeding), a record of their own after
// the settings bundle. The reader takes the items of the record whose group tag `group` was
// read; items it does not know are skipped by their kind, so that a later writer may add
// some. It throws FormatError for a broken item or a length that is not a finite number.
void WriteJobOptionsRecord(TagStream& stream, const OutputSettings& settings);
void ReadJobOptionsRecord(TagStream& stream, const Tag& group, OutputSettings& settings);

// The travel search options of the SortSettings (optimiseTravel, travelSeconds), a record of
// their own after the settings bundle, read like the job options: the items of the record
// whose group tag `group` was read, unknown ones skipped by their kind.
void WriteTravelOptionsRecord(TagStream& stream, const SortSettings& settings);
void ReadTravelOptionsRecord(TagStream& stream, const Tag& group, SortSettings& settings);

}  // namespace morvik
