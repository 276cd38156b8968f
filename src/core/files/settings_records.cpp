// The records of the settings that the conditions and the output own, in CUT files: a
// CutSpecification with its rows, and the OutputSettings.
#include "files/settings_records.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/tag_reader.h"

namespace morvik {
namespace {

// The length of a slot text goes out as a single byte, so 255 is the largest that fits; a text of
// 300 bytes is written as length 255 and its first 255 bytes.
constexpr std::size_t kMaxText = 255;

// A row list is one counted item holding the number of rows, followed by that many complete row
// groups. The rows are not counted in the enclosing group: with three colour rows the
// specification still announces four items, and the reader learns of the rows from the value 3
// alone.
void SaveRows(TagStream& stream, std::uint16_t id, const std::vector<CutSpecRow>& rows) {
  WriteI32Item(stream, id, static_cast<std::int32_t>(rows.size()));
  for (const CutSpecRow& row : rows) WriteSettingsRecord(stream, row);
}

// The count comes from the file: rows are read one at a time, never reserved ahead, so a
// huge count ends at the end of the data instead of in a huge allocation.
std::vector<CutSpecRow> LoadRows(TagStream& stream, const Tag& tag) {
  // Only a single 32-bit value is accepted, because the four bytes read next are taken as the row
  // count and anything else would put the stream out of step with the rows.
  if (tag.kind != kTagU32 || tag.count != 1) throw FormatError("malformed row count");
  const std::int32_t count = stream.ReadI32();
  // Without this test the loop would not run for a negative count, and a broken file would pass as
  // one with an empty list. Zero is valid and gives an empty list.
  if (count < 0) throw FormatError("negative row count");
  std::vector<CutSpecRow> rows;
  for (std::int32_t i = 0; i < count; ++i) {
    CutSpecRow row;
    // The row overload reads one whole group, its tag included, so the stream stands at the next
    // row or, after the last one, at the next item of the specification.
    ReadSettingsRecord(stream, row);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Must equal the number of items the OutputSettings writer puts out, as the reader loops exactly
// that often. The media size counts as one item although it holds two numbers. Adding or dropping
// an item there means changing this number too.
constexpr std::uint8_t kStoredItemCount = 24;

// For a text item the tag's count is its length in bytes, so the kind has to be checked before the
// count is used as a length.
std::string ReadTextValue(TagStream& stream, const Tag& tag) {
  if (tag.kind != kTagText) throw FormatError("text item of a non-text kind");
  return stream.ReadText(tag.count);
}

bool ReadFlagValue(TagStream& stream, const Tag& tag) { return ReadIntegerValue(stream, tag) != 0; }

// Older writers stored lengths as 32-bit integers; `unit` is the millimetres per integer step.
double ReadLengthValue(TagStream& stream, const Tag& tag, double unit) {
  if (tag.count != 1) throw FormatError("length item with a count other than 1");
  if (tag.kind == kTagDouble) return stream.ReadDouble();
  // The integer is signed and scaled to millimetres: with a unit of 0.01 a stored 1250 becomes
  // 12.5, with a unit of 1.0 a stored 5 stays 5.
  if (tag.kind == kTagU32) return stream.ReadI32() * unit;
  throw FormatError("length item of a kind other than real or 32-bit");
}

void ReadMediaSize(TagStream& stream, const Tag& tag, MediaSize& media) {
  // Width and length share one item, so the count must be 2 here where the other lengths require
  // 1. Both forms hold the width first, the order in which the writer puts them.
  if (tag.count != 2) throw FormatError("media size item with a count other than 2");
  if (tag.kind == kTagDouble) {
    media.width = stream.ReadDouble();
    media.length = stream.ReadDouble();
  } else if (tag.kind == kTagU32) {
    // The integer form counts hundredths of a millimetre: 61000 reads as 610.
    media.width = stream.ReadI32() * 0.01;
    media.length = stream.ReadI32() * 0.01;
  } else {
    throw FormatError("media size item of a kind other than real or 32-bit");
  }
}

// Skips the values of an item this reader accepts but ignores.
void SkipValue(TagStream& stream, const Tag& tag) {
  // The bytes to pass over are the width of one value times the tag's count, so two 32-bit values
  // take 8 bytes. They are read and dropped, which leaves the stream at the next tag.
  std::size_t width = 0;
  switch (tag.kind) {
    case kTagByte: width = 1; break;
    case kTagU16: width = 2; break;
    case kTagU32: width = 4; break;
    case kTagDouble: width = 8; break;
    case kTagText: width = 1; break;
    // The count of a group gives its items, not its bytes, so its size can't be worked out from
    // the tag and the item is refused.
    default: throw FormatError("group where a value was expected");
  }
  (void)stream.ReadText(width * tag.count);
}

}  // namespace

// The 5 in the group tag counts the items below it; the reader takes exactly that many, so the two
// must change together. The slot texts after the last item are not part of the count.
void WriteSettingsRecord(TagStream& stream, const CutSpecRow& row) {
  stream.WriteTag(kTagRow, kTagGroup, 5);
  WriteI32Item(stream, kTagRowKey, row.key);
  stream.WriteTextItem(kTagRowName, row.name);
  WriteI32Item(stream, kTagRowColour, static_cast<std::int32_t>(row.colour));
  WriteByteItem(stream, kTagRowChecked, row.checked);
  // The slot list breaks the framing: its tag announces one byte (the slot count), and the
  // slots follow it as a length byte and that many bytes each.
  const std::size_t slotCount = std::min<std::size_t>(row.mediaSlots.size(), 255);
  WriteByteItem(stream, kTagRowSlots, static_cast<std::int32_t>(slotCount));
  for (std::size_t i = 0; i < slotCount; ++i) {
    // The length byte and the number of bytes written come from the same clamped value; if they
    // differed, the reader would take the rest of one slot for the start of the next.
    const std::size_t length = std::min(row.mediaSlots[i].size(), kMaxText);
    stream.WriteByte(static_cast<std::int64_t>(length));
    stream.WriteText(row.mediaSlots[i], length);
  }
}

void ReadSettingsRecord(TagStream& stream, CutSpecRow& row) {
  const Tag header = stream.ReadTag();
  if (header.id != kTagRow || header.kind != kTagGroup) {
    throw FormatError("expected a CutSpecification row");
  }
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagRowKey: row.key = ReadIntegerValue(stream, tag); break;
      case kTagRowName:
        if (tag.kind != kTagText) throw FormatError("row name of a non-text kind");
        // An empty name is refused here at once; the test after the loop also catches a record in
        // which the name item is absent and the row had no name before.
        if (tag.count == 0) throw FormatError("row without a name");
        row.name = stream.ReadText(tag.count);
        break;
      case kTagRowColour: row.colour = static_cast<Rgb>(ReadIntegerValue(stream, tag)); break;
      // Any non-zero value reads as checked, as the object flags do, so that a loaded row
      // saves and reloads the same.
      case kTagRowChecked: row.checked = ReadIntegerValue(stream, tag) != 0 ? 1 : 0; break;
      case kTagRowSlots: {
        // The announced count covers only the byte with the number of slots, so it is 1 however
        // many slots follow.
        if (tag.kind != kTagByte || tag.count != 1) throw FormatError("malformed slot list");
        const std::uint8_t slotCount = stream.ReadByte();
        std::vector<std::string> slots;
        // Reserving ahead is harmless here, unlike for the rows, since a one-byte count can't
        // exceed 255.
        slots.reserve(slotCount);
        // The inner read takes the slot's length byte, the outer one that many bytes of text. A
        // length of 0 stands for an empty slot text and keeps its place in the list.
        for (int s = 0; s < slotCount; ++s) slots.push_back(stream.ReadText(stream.ReadByte()));
        // The row gets the new list only when every slot was read; a failure part-way leaves its
        // old slots in place.
        row.mediaSlots = std::move(slots);
        break;
      }
      default: throw FormatError("unexpected item in a CutSpecification row");
    }
  }
  // A row without its name item would be saved with an empty name, which no reader takes.
  if (row.name.empty()) throw FormatError("row without a name");
}

// The group counts four items: the method, the two row lists and the default name. The rows
// themselves follow their list's count item and are left out of the 4.
void WriteSettingsRecord(TagStream& stream, const CutSpecification& specification) {
  stream.WriteTag(kTagSpecification, kTagGroup, 4);
  WriteByteItem(stream, kTagCutMethod, specification.cutMethod);
  SaveRows(stream, kTagColourRows, specification.colourRows);
  SaveRows(stream, kTagLayerRows, specification.layerRows);
  stream.WriteTextItem(kTagDefaultSettingName, specification.defaultSettingName);
}

void ReadSettingsRecord(TagStream& stream, CutSpecification& specification) {
  const Tag header = stream.ReadTag();
  if (header.id != kTagSpecification || header.kind != kTagGroup) {
    throw FormatError("expected a CutSpecification");
  }
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagCutMethod: specification.cutMethod = ReadIntegerValue(stream, tag); break;
      // LoadRows also consumes the rows behind the count item. Were they left in the stream, the
      // next turn of this loop would meet a row's group tag and refuse it as unexpected.
      case kTagColourRows: specification.colourRows = LoadRows(stream, tag); break;
      case kTagLayerRows: specification.layerRows = LoadRows(stream, tag); break;
      case kTagDefaultSettingName:
        if (tag.kind != kTagText) throw FormatError("default setting name of a non-text kind");
        specification.defaultSettingName = stream.ReadText(tag.count);
        break;
      // Unknown items are refused rather than skipped: a tag need not announce all that follows
      // it, as the row lists show, so its count would not be enough to find the next item.
      default: throw FormatError("unexpected item in a CutSpecification");
    }
  }
}

void WriteSettingsRecord(TagStream& stream, const OutputSettings& settings) {
  stream.WriteTag(kTagOutputRecord, kTagGroup, kStoredItemCount);
  stream.WriteTextItem(kTagPrinterName, settings.printerName);
  stream.WriteTextItem(kTagDriverName, settings.driverName);
  stream.WriteTextItem(kTagMediaName, settings.media.name);
  // One tag announces two doubles, which must follow directly, width before length.
  stream.WriteTag(kTagMediaSize, kTagDouble, 2);
  stream.WriteDouble(settings.media.width);
  stream.WriteDouble(settings.media.length);
  WriteI32Item(stream, kTagCopies, settings.copies);
  // The tag is written apart from its value, so its kind and the call that writes the value have
  // to agree: the kind tells the reader how many bytes to take.
  stream.WriteTag(kTagScalePercent, kTagU16, 1);
  stream.WriteU16(settings.scalePercent);
  stream.WriteTag(kTagRotation, kTagU16, 1);
  stream.WriteU16(settings.rotation);
  WriteByteItem(stream, kTagOffsetOn, settings.offsetOn ? 1 : 0);
  WriteDoubleItem(stream, kTagOffsetX, settings.offsetX);
  WriteDoubleItem(stream, kTagOffsetY, settings.offsetY);
  WriteByteItem(stream, kTagCutFrameOn, settings.cutFrameOn ? 1 : 0);
  WriteDoubleItem(stream, kTagCutFrameDistance, settings.cutFrameDistance);
  WriteByteItem(stream, kTagFeedOn, settings.feedOn ? 1 : 0);
  // Stored as a number, not reduced to 0 or 1 like the switches around it, and read back through
  // the integer reader for the same reason.
  WriteByteItem(stream, kTagFeedFromEnd, settings.feedFromEnd);
  WriteDoubleItem(stream, kTagFeedLength, settings.feedLength);
  WriteByteItem(stream, kTagTilingOn, settings.tilingOn ? 1 : 0);
  WriteI32Item(stream, kTagFirstPage, settings.firstPage);
  WriteI32Item(stream, kTagLastPage, settings.lastPage);  // -1 goes out as FFFFFFFF
  WriteDoubleItem(stream, kTagOverlap, settings.overlap);
  WriteByteItem(stream, kTagMatrixOn, settings.matrixOn ? 1 : 0);
  WriteI32Item(stream, kTagVerticalLines, settings.verticalLines);
  WriteDoubleItem(stream, kTagVerticalMargin, settings.verticalMargin);
  WriteI32Item(stream, kTagHorizontalRows, settings.horizontalRows);
  WriteDoubleItem(stream, kTagHorizontalMargin, settings.horizontalMargin);
}

void ReadSettingsRecord(TagStream& stream, OutputSettings& settings) {
  const Tag group = stream.ReadTag();
  if (group.kind != kTagGroup) throw FormatError("output settings without their group");
  for (int i = 0; i < group.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagPrinterName: settings.printerName = ReadTextValue(stream, tag); break;
      case kTagDriverName: settings.driverName = ReadTextValue(stream, tag); break;
      // Taken when a file has it, but the writer leaves it out, so a port name read here does not
      // survive the next save.
      case kTagPortName: settings.portName = ReadTextValue(stream, tag); break;
      case kTagMediaName: settings.media.name = ReadTextValue(stream, tag); break;
      case kTagMediaSize: ReadMediaSize(stream, tag, settings.media); break;
      case kTagCopies: settings.copies = ReadIntegerValue(stream, tag); break;
      // The size mode is chosen anew in every Output dialog session.
      case kTagDataSizeMode: SkipValue(stream, tag); break;
      case kTagScalePercent: settings.scalePercent = ReadIntegerValue(stream, tag); break;
      case kTagRotation: settings.rotation = ReadIntegerValue(stream, tag); break;
      case kTagOffsetOn: settings.offsetOn = ReadFlagValue(stream, tag); break;
      // The last argument matters only for the integer form: a stored 250 becomes 2.5 mm, while a
      // real is taken as it is.
      case kTagOffsetX: settings.offsetX = ReadLengthValue(stream, tag, 0.01); break;
      case kTagOffsetY: settings.offsetY = ReadLengthValue(stream, tag, 0.01); break;
      case kTagCutFrameOn: settings.cutFrameOn = ReadFlagValue(stream, tag); break;
      case kTagCutFrameDistance:
        settings.cutFrameDistance = ReadLengthValue(stream, tag, 0.01);
        break;
      case kTagFeedOn: settings.feedOn = ReadFlagValue(stream, tag); break;
      case kTagFeedFromEnd: settings.feedFromEnd = ReadIntegerValue(stream, tag); break;
      case kTagFeedLength: settings.feedLength = ReadLengthValue(stream, tag, 0.01); break;
      case kTagTilingOn: settings.tilingOn = ReadFlagValue(stream, tag); break;
      case kTagFirstPage: settings.firstPage = ReadIntegerValue(stream, tag); break;
      case kTagLastPage: settings.lastPage = ReadIntegerValue(stream, tag); break;
      // The overlap was once kept in whole millimetres.
      case kTagOverlap: settings.overlap = ReadLengthValue(stream, tag, 1.0); break;
      case kTagMatrixOn: settings.matrixOn = ReadFlagValue(stream, tag); break;
      case kTagVerticalLines: settings.verticalLines = ReadIntegerValue(stream, tag); break;
      case kTagVerticalMargin: settings.verticalMargin = ReadLengthValue(stream, tag, 0.01); break;
      case kTagHorizontalRows: settings.horizontalRows = ReadIntegerValue(stream, tag); break;
      case kTagHorizontalMargin:
        settings.horizontalMargin = ReadLengthValue(stream, tag, 0.01);
        break;
      default: throw FormatError("unexpected item in the output settings");
    }
  }
}

void WriteJobOptionsRecord(TagStream& stream, const OutputSettings& settings) {
  // The 7 is the number of items written below. Three switches and four lengths make it up, and a
  // new option has to raise it.
  stream.WriteTag(kTagJobOptions, kTagGroup, 7);
  WriteByteItem(stream, kTagOvercutOn, settings.overcutOn ? 1 : 0);
  WriteDoubleItem(stream, kTagOvercutLength, settings.overcutLength);
  WriteByteItem(stream, kTagWeedBorderOn, settings.weedBorderOn ? 1 : 0);
  WriteDoubleItem(stream, kTagWeedBorderDistance, settings.weedBorderDistance);
  WriteByteItem(stream, kTagWeedLinesOn, settings.weedLinesOn ? 1 : 0);
  WriteDoubleItem(stream, kTagWeedLineSpacing, settings.weedLineSpacing);
  WriteDoubleItem(stream, kTagWeedClearance, settings.weedClearance);
}

void ReadJobOptionsRecord(TagStream& stream, const Tag& group, OutputSettings& settings) {
  // Reads one length of the record. Unlike ReadLengthValue it takes no integer form, and it
  // refuses infinity and NaN before the caller assigns the result, so the field keeps its earlier
  // value when it throws.
  const auto length = [&](const Tag& tag) {
    if (tag.kind != kTagDouble || tag.count != 1) throw FormatError("job option length kind");
    const double value = stream.ReadDouble();
    if (!std::isfinite(value)) throw FormatError("job option length not finite");
    return value;
  };
  for (int i = 0; i < group.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagOvercutOn: settings.overcutOn = ReadFlagValue(stream, tag); break;
      case kTagOvercutLength: settings.overcutLength = length(tag); break;
      case kTagWeedBorderOn: settings.weedBorderOn = ReadFlagValue(stream, tag); break;
      case kTagWeedBorderDistance: settings.weedBorderDistance = length(tag); break;
      case kTagWeedLinesOn: settings.weedLinesOn = ReadFlagValue(stream, tag); break;
      case kTagWeedLineSpacing: settings.weedLineSpacing = length(tag); break;
      case kTagWeedClearance: settings.weedClearance = length(tag); break;
      // The item's kind and count tell how many bytes to pass over, so the items after an unknown
      // one are still read. A nested group can't be measured that way and ends the read with an
      // error.
      default: SkipValue(stream, tag); break;
    }
  }
}

void WriteTravelOptionsRecord(TagStream& stream, const SortSettings& settings) {
  stream.WriteTag(kTagTravelOptions, kTagGroup, 2);
  WriteByteItem(stream, kTagOptimiseTravel, settings.optimiseTravel != 0 ? 1 : 0);
  // The seconds pass through TravelSecondsInRange first, as the item has only one byte for them.
  WriteByteItem(stream, kTagTravelSeconds, TravelSecondsInRange(settings.travelSeconds));
}

void ReadTravelOptionsRecord(TagStream& stream, const Tag& group, SortSettings& settings) {
  // The caller has read the group tag already, so the loop starts at the first item; reading
  // another header here would swallow that item's tag.
  for (int i = 0; i < group.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      // Any non-zero value turns the option on, and the writer puts out only 0 or 1, so a stored 2
      // is saved again as 1.
      case kTagOptimiseTravel: settings.optimiseTravel = ReadFlagValue(stream, tag); break;
      case kTagTravelSeconds: settings.travelSeconds = ReadIntegerValue(stream, tag); break;
      default: SkipValue(stream, tag); break;
    }
  }
}

}  // namespace morvik
