// Layer, sort settings and cutting order records of CUT files.
#include "files/cut_records.h"

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/tag_reader.h"

namespace morvik {

namespace {

// A count item: a 32-bit integer that may not be negative.
std::int32_t ReadCount(TagStream& stream, const Tag& tag) {
  // Kind and count are checked before the value is read, so the payload of some other tag is never
  // taken for a count.
  if (tag.kind != kTagU32 || tag.count != 1) throw FormatError("count of the wrong kind");
  const std::int32_t count = stream.ReadI32();
  if (count < 0) throw FormatError("negative count");
  return count;
}

// Folds a stored value to exactly 0 or 1: both 1 and 255 come back as 1, so a flag read from a
// file never holds anything else.
std::int32_t Flag(std::int32_t value) { return value != 0 ? 1 : 0; }

// The 4 in the group tag is the number of items behind it, and ReadItem loops exactly that often.
// A new field needs the number raised here and a case there, since ReadItem throws on a tag it
// does not know.
void WriteItem(TagStream& stream, const CutItem& item) {
  stream.WriteTag(kTagItem, kTagGroup, 4);
  WriteI32Item(stream, kTagObjectIndex, item.objectIndex);
  WriteByteItem(stream, kTagItemReversed, item.reversed);
  WriteByteItem(stream, kTagItemJoined, item.joined);
  WriteByteItem(stream, kTagItemDivided, item.divided);
}

// Takes the items in the order the file has them; a repeated tag overwrites the earlier value, and
// a missing flag keeps the default of CutItem. Only the object index must be present.
CutItem ReadItem(TagStream& stream, std::size_t objectCount) {
  const Tag header = ExpectGroupTag(stream, kTagItem);
  CutItem item;
  bool haveObject = false;
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagObjectIndex:
        item.objectIndex = ReadIntegerValue(stream, tag);
        haveObject = true;
        break;
      case kTagItemReversed: item.reversed = Flag(ReadIntegerValue(stream, tag)); break;
      case kTagItemJoined: item.joined = Flag(ReadIntegerValue(stream, tag)); break;
      case kTagItemDivided: item.divided = Flag(ReadIntegerValue(stream, tag)); break;
      default: throw FormatError("unexpected item in a cutting order item");
    }
  }
  // Checked after the loop, because only then is it known that no index item came; haveObject
  // tells that apart from the default index. With an objectCount of 3 the indexes 0 to 2 pass,
  // while 3 and -1 throw.
  if (!haveObject || item.objectIndex < 0 ||
      static_cast<std::size_t>(item.objectIndex) >= objectCount) {
    throw FormatError("cutting order names an object the file does not hold");
  }
  return item;
}

// The group tag counts 1 because only the count item belongs to it. The item records follow that
// count directly, and ReadGroup takes as many of them as the count says.
void WriteGroup(TagStream& stream, const CutGroup& group) {
  stream.WriteTag(kTagOrderGroup, kTagGroup, 1);
  WriteI32Item(stream, kTagItemCount, static_cast<std::int32_t>(group.items.size()));
  for (const CutItem& item : group.items) WriteItem(stream, item);
}

// The selection mark is not stored: a read group is unselected.
CutGroup ReadGroup(TagStream& stream, std::size_t objectCount) {
  const Tag header = ExpectGroupTag(stream, kTagOrderGroup);
  CutGroup group;
  // The items hang on the count item, not on the header: a header count of 0 gives an empty group,
  // and a second count item would append its items behind the first ones.
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    if (tag.id != kTagItemCount) throw FormatError("unexpected item in a cutting order group");
    const std::int32_t count = ReadCount(stream, tag);
    // One item at a time: a count far larger than the data ends at the data's end.
    for (std::int32_t n = 0; n < count; ++n) group.items.push_back(ReadItem(stream, objectCount));
  }
  return group;
}

}  // namespace

void WriteLayerRecord(TagStream& stream, const LayerRecord& layer) {
  stream.WriteTag(kTagLayer, kTagGroup, 4);
  stream.WriteTextItem(kTagLayerName, layer.name);
  WriteI32Item(stream, kTagLayerColourIndex, layer.colourIndex);
  WriteI32Item(stream, kTagLayerColour, static_cast<std::int32_t>(layer.colour));
  WriteByteItem(stream, kTagLayerOn, layer.on);
}

// Reads the record WriteLayerRecord writes, in any item order. The name is required; a colour or
// on item that is absent leaves the default of LayerRecord.
LayerRecord ReadLayerRecord(TagStream& stream) {
  const Tag header = ExpectGroupTag(stream, kTagLayer);
  LayerRecord layer;
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagLayerName:
        if (tag.kind != kTagText || tag.count == 0) throw FormatError("layer without a name");
        layer.name = stream.ReadText(tag.count);
        break;
      case kTagLayerColourIndex: layer.colourIndex = ReadIntegerValue(stream, tag); break;
      case kTagLayerColour: layer.colour = static_cast<Rgb>(ReadIntegerValue(stream, tag)); break;
      case kTagLayerOn: layer.on = Flag(ReadIntegerValue(stream, tag)); break;
      default: throw FormatError("unexpected item in a layer record");
    }
  }
  // Catches a record that holds no name item at all, which the check inside the loop cannot see.
  if (layer.name.empty()) throw FormatError("layer without a name");
  return layer;
}

void WriteSortSettings(TagStream& stream, const SortSettings& settings) {
  stream.WriteTag(kTagSort, kTagGroup, 4);
  WriteByteItem(stream, kTagSortMode, settings.sortMode);
  WriteByteItem(stream, kTagSpacing, settings.spacing);
  WriteByteItem(stream, kTagChainLine, settings.chainLine);
  WriteByteItem(stream, kTagGroupPriority, settings.groupPriority);
}

// Fills the caller's settings in place: a field whose item is absent keeps the value it had, and a
// throw midway leaves the items read so far stored. The values are not folded by Flag, so a sort
// mode of 2 stays 2.
void ReadSortSettings(TagStream& stream, SortSettings& settings) {
  const Tag header = ExpectGroupTag(stream, kTagSort);
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagSortMode: settings.sortMode = ReadIntegerValue(stream, tag); break;
      case kTagSpacing: settings.spacing = ReadIntegerValue(stream, tag); break;
      case kTagChainLine: settings.chainLine = ReadIntegerValue(stream, tag); break;
      case kTagGroupPriority: settings.groupPriority = ReadIntegerValue(stream, tag); break;
      default: throw FormatError("unexpected item in the sort settings");
    }
  }
}

// The 2 counts the group count item and the removed marker; the group records that follow each of
// them are not counted.
void WriteCutOrder(TagStream& stream, const CutOrder& order) {
  stream.WriteTag(kTagOrder, kTagGroup, 2);
  WriteI32Item(stream, kTagGroupCount, static_cast<std::int32_t>(order.groups.size()));
  for (const CutGroup& group : order.groups) WriteGroup(stream, group);
  // The marker carries no data and only announces the group behind it. That group is written even
  // when it is empty, because ReadCutOrder always reads one after the marker.
  stream.WriteTag(kTagRemoved, kTagGroup, 0);
  WriteGroup(stream, order.removed);
}

// The groups are replaced only when a group count item comes and the removed group only when its
// marker does; without them the caller's values stay.
void ReadCutOrder(TagStream& stream, CutOrder& order, std::size_t objectCount) {
  const Tag header = ExpectGroupTag(stream, kTagOrder);
  for (int i = 0; i < header.count; ++i) {
    const Tag tag = stream.ReadTag();
    if (tag.id == kTagGroupCount) {
      const std::int32_t count = ReadCount(stream, tag);
      order.groups.clear();
      for (std::int32_t g = 0; g < count; ++g) {
        CutGroup group = ReadGroup(stream, objectCount);
        // A group never stays empty; one in a file (no Morvik writes it) is dropped.
        if (!group.items.empty()) order.groups.push_back(std::move(group));
      }
    } else if (tag.id == kTagRemoved && tag.kind == kTagGroup && tag.count == 0) {
      order.removed = ReadGroup(stream, objectCount);
    } else {
      throw FormatError("unexpected item in the cutting order");
    }
  }
}

}  // namespace morvik
