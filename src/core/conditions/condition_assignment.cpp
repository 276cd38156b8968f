// The record of a CutSpecification in CUT files.
#include "conditions/condition_assignment.h"

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/tag_reader.h"
#include "files/tag_stream.h"

namespace morvik {
namespace {

void SaveRows(TagStream& stream, std::uint16_t id, const std::vector<CutSpecRow>& rows) {
  WriteI32Item(stream, id, static_cast<std::int32_t>(rows.size()));
  for (const CutSpecRow& row : rows) row.Save(stream);
}

// The count comes from the file: rows are read one at a time, never reserved ahead, so a
// huge count ends at the end of the data instead of in a huge allocation.
std::vector<CutSpecRow> LoadRows(TagStream& stream, const Tag& tag) {
  if (tag.kind != kTagU32 || tag.count != 1) throw FormatError("malformed row count");
  const std::int32_t count = stream.ReadI32();
  if (count < 0) throw FormatError("negative row count");
  std::vector<CutSpecRow> rows;
  for (std::int32_t i = 0; i < count; ++i) {
    CutSpecRow row;
    row.Load(stream);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

void CutSpecification::Save(TagStream& stream) const {
  stream.WriteTag(kTagSpecification, kTagGroup, 4);
  WriteByteItem(stream, kTagCutMethod, cutMethod);
  SaveRows(stream, kTagColourRows, colourRows);
  SaveRows(stream, kTagLayerRows, layerRows);
  stream.WriteTextItem(kTagDefaultSettingName, defaultSettingName);
}

void CutSpecification::Load(TagStream& stream) {
  const Tag header = stream.ReadTag();
  if (header.id != kTagSpecification || header.kind != kTagGroup) {
    throw FormatError("expected a CutSpecification");
  }
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagCutMethod: cutMethod = ReadIntegerValue(stream, tag); break;
      case kTagColourRows: colourRows = LoadRows(stream, tag); break;
      case kTagLayerRows: layerRows = LoadRows(stream, tag); break;
      case kTagDefaultSettingName:
        if (tag.kind != kTagText) throw FormatError("default setting name of a non-text kind");
        defaultSettingName = stream.ReadText(tag.count);
        break;
      default: throw FormatError("unexpected item in a CutSpecification");
    }
  }
}

}  // namespace morvik
