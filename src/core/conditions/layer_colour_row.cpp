// The record of a CutSpecification row in CUT files.
#include "conditions/layer_colour_row.h"

#include <algorithm>
#include <cstdio>  // std::snprintf

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/tag_reader.h"
#include "files/tag_stream.h"

namespace morvik {
namespace {

constexpr std::size_t kMaxText = 255;

}  // namespace

void CutSpecRow::Save(TagStream& stream) const {
  stream.WriteTag(kTagRow, kTagGroup, 5);
  WriteI32Item(stream, kTagRowKey, key);
  stream.WriteTextItem(kTagRowName, name);
  WriteI32Item(stream, kTagRowColour, static_cast<std::int32_t>(colour));
  WriteByteItem(stream, kTagRowChecked, checked);
  // The slot list breaks the framing: its tag announces one byte (the slot count), and the
  // slots follow it as a length byte and that many bytes each.
  const std::size_t slotCount = std::min<std::size_t>(mediaSlots.size(), 255);
  WriteByteItem(stream, kTagRowSlots, static_cast<std::int32_t>(slotCount));
  for (std::size_t i = 0; i < slotCount; ++i) {
    const std::size_t length = std::min(mediaSlots[i].size(), kMaxText);
    stream.WriteByte(static_cast<std::int64_t>(length));
    stream.WriteText(mediaSlots[i], length);
  }
}

void CutSpecRow::Load(TagStream& stream) {
  const Tag header = stream.ReadTag();
  if (header.id != kTagRow || header.kind != kTagGroup) {
    throw FormatError("expected a CutSpecification row");
  }
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagRowKey: key = ReadIntegerValue(stream, tag); break;
      case kTagRowName:
        if (tag.kind != kTagText) throw FormatError("row name of a non-text kind");
        if (tag.count == 0) throw FormatError("row without a name");
        name = stream.ReadText(tag.count);
        break;
      case kTagRowColour: colour = static_cast<Rgb>(ReadIntegerValue(stream, tag)); break;
      // Any non-zero value reads as checked, as the object flags do, so that a loaded row
      // saves and reloads the same.
      case kTagRowChecked: checked = ReadIntegerValue(stream, tag) != 0 ? 1 : 0; break;
      case kTagRowSlots: {
        if (tag.kind != kTagByte || tag.count != 1) throw FormatError("malformed slot list");
        const std::uint8_t slotCount = stream.ReadByte();
        std::vector<std::string> slots;
        slots.reserve(slotCount);
        for (int s = 0; s < slotCount; ++s) slots.push_back(stream.ReadText(stream.ReadByte()));
        mediaSlots = std::move(slots);
        break;
      }
      default: throw FormatError("unexpected item in a CutSpecification row");
    }
  }
  // A row without its name item would be saved with an empty name, which no reader takes.
  if (name.empty()) throw FormatError("row without a name");
}

std::string ColourRowName(Rgb colour) {
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%3u, %3u, %3u)", colour & 0xFFu, (colour >> 8) & 0xFFu,
                (colour >> 16) & 0xFFu);
  return text;
}

}  // namespace morvik
