// The OutputSettings record in the tagged stream, and what makes two records differ.
#include "output/output_settings.h"

#include <cstddef>

#include "files/cut_tags.h"
#include "files/file_result.h"
#include "files/tag_reader.h"
#include "files/tag_stream.h"

namespace morvik {

namespace {

constexpr std::uint8_t kStoredItemCount = 24;

std::string ReadTextValue(TagStream& stream, const Tag& tag) {
  if (tag.kind != kTagText) throw FormatError("text item of a non-text kind");
  return stream.ReadText(tag.count);
}

bool ReadFlagValue(TagStream& stream, const Tag& tag) { return ReadIntegerValue(stream, tag) != 0; }

// Older writers stored lengths as 32-bit integers; `unit` is the millimetres per integer step.
double ReadLengthValue(TagStream& stream, const Tag& tag, double unit) {
  if (tag.count != 1) throw FormatError("length item with a count other than 1");
  if (tag.kind == kTagDouble) return stream.ReadDouble();
  if (tag.kind == kTagU32) return stream.ReadI32() * unit;
  throw FormatError("length item of a kind other than real or 32-bit");
}

void ReadMediaSize(TagStream& stream, const Tag& tag, MediaSize& media) {
  if (tag.count != 2) throw FormatError("media size item with a count other than 2");
  if (tag.kind == kTagDouble) {
    media.width = stream.ReadDouble();
    media.length = stream.ReadDouble();
  } else if (tag.kind == kTagU32) {
    media.width = stream.ReadI32() * 0.01;
    media.length = stream.ReadI32() * 0.01;
  } else {
    throw FormatError("media size item of a kind other than real or 32-bit");
  }
}

// Skips the values of an item this reader accepts but ignores.
void SkipValue(TagStream& stream, const Tag& tag) {
  std::size_t width = 0;
  switch (tag.kind) {
    case kTagByte: width = 1; break;
    case kTagU16: width = 2; break;
    case kTagU32: width = 4; break;
    case kTagDouble: width = 8; break;
    case kTagText: width = 1; break;
    default: throw FormatError("group where a value was expected");
  }
  (void)stream.ReadText(width * tag.count);
}

}  // namespace

void OutputSettings::Save(TagStream& stream) const {
  stream.WriteTag(kTagOutputRecord, kTagGroup, kStoredItemCount);
  stream.WriteTextItem(kTagPrinterName, printerName);
  stream.WriteTextItem(kTagDriverName, driverName);
  stream.WriteTextItem(kTagMediaName, media.name);
  stream.WriteTag(kTagMediaSize, kTagDouble, 2);
  stream.WriteDouble(media.width);
  stream.WriteDouble(media.length);
  WriteI32Item(stream, kTagCopies, copies);
  stream.WriteTag(kTagScalePercent, kTagU16, 1);
  stream.WriteU16(scalePercent);
  stream.WriteTag(kTagRotation, kTagU16, 1);
  stream.WriteU16(rotation);
  WriteByteItem(stream, kTagOffsetOn, offsetOn ? 1 : 0);
  WriteDoubleItem(stream, kTagOffsetX, offsetX);
  WriteDoubleItem(stream, kTagOffsetY, offsetY);
  WriteByteItem(stream, kTagCutFrameOn, cutFrameOn ? 1 : 0);
  WriteDoubleItem(stream, kTagCutFrameDistance, cutFrameDistance);
  WriteByteItem(stream, kTagFeedOn, feedOn ? 1 : 0);
  WriteByteItem(stream, kTagFeedFromEnd, feedFromEnd);
  WriteDoubleItem(stream, kTagFeedLength, feedLength);
  WriteByteItem(stream, kTagTilingOn, tilingOn ? 1 : 0);
  WriteI32Item(stream, kTagFirstPage, firstPage);
  WriteI32Item(stream, kTagLastPage, lastPage);  // -1 goes out as FFFFFFFF
  WriteDoubleItem(stream, kTagOverlap, overlap);
  WriteByteItem(stream, kTagMatrixOn, matrixOn ? 1 : 0);
  WriteI32Item(stream, kTagVerticalLines, verticalLines);
  WriteDoubleItem(stream, kTagVerticalMargin, verticalMargin);
  WriteI32Item(stream, kTagHorizontalRows, horizontalRows);
  WriteDoubleItem(stream, kTagHorizontalMargin, horizontalMargin);
}

void OutputSettings::Load(TagStream& stream) {
  const Tag group = stream.ReadTag();
  if (group.kind != kTagGroup) throw FormatError("output settings without their group");
  for (int i = 0; i < group.count; ++i) {
    const Tag tag = stream.ReadTag();
    switch (tag.id) {
      case kTagPrinterName: printerName = ReadTextValue(stream, tag); break;
      case kTagDriverName: driverName = ReadTextValue(stream, tag); break;
      case kTagPortName: portName = ReadTextValue(stream, tag); break;
      case kTagMediaName: media.name = ReadTextValue(stream, tag); break;
      case kTagMediaSize: ReadMediaSize(stream, tag, media); break;
      case kTagCopies: copies = ReadIntegerValue(stream, tag); break;
      // The size mode is chosen anew in every Output dialog session.
      case kTagDataSizeMode: SkipValue(stream, tag); break;
      case kTagScalePercent: scalePercent = ReadIntegerValue(stream, tag); break;
      case kTagRotation: rotation = ReadIntegerValue(stream, tag); break;
      case kTagOffsetOn: offsetOn = ReadFlagValue(stream, tag); break;
      case kTagOffsetX: offsetX = ReadLengthValue(stream, tag, 0.01); break;
      case kTagOffsetY: offsetY = ReadLengthValue(stream, tag, 0.01); break;
      case kTagCutFrameOn: cutFrameOn = ReadFlagValue(stream, tag); break;
      case kTagCutFrameDistance: cutFrameDistance = ReadLengthValue(stream, tag, 0.01); break;
      case kTagFeedOn: feedOn = ReadFlagValue(stream, tag); break;
      case kTagFeedFromEnd: feedFromEnd = ReadIntegerValue(stream, tag); break;
      case kTagFeedLength: feedLength = ReadLengthValue(stream, tag, 0.01); break;
      case kTagTilingOn: tilingOn = ReadFlagValue(stream, tag); break;
      case kTagFirstPage: firstPage = ReadIntegerValue(stream, tag); break;
      case kTagLastPage: lastPage = ReadIntegerValue(stream, tag); break;
      // The overlap was once kept in whole millimetres.
      case kTagOverlap: overlap = ReadLengthValue(stream, tag, 1.0); break;
      case kTagMatrixOn: matrixOn = ReadFlagValue(stream, tag); break;
      case kTagVerticalLines: verticalLines = ReadIntegerValue(stream, tag); break;
      case kTagVerticalMargin: verticalMargin = ReadLengthValue(stream, tag, 0.01); break;
      case kTagHorizontalRows: horizontalRows = ReadIntegerValue(stream, tag); break;
      case kTagHorizontalMargin: horizontalMargin = ReadLengthValue(stream, tag, 0.01); break;
      default: throw FormatError("unexpected item in the output settings");
    }
  }
}

bool operator==(const OutputSettings& a, const OutputSettings& b) {
  return a.printerName == b.printerName && a.driverName == b.driverName &&
         a.portName == b.portName && a.media == b.media && a.copies == b.copies &&
         a.scalePercent == b.scalePercent && a.rotation == b.rotation && a.offsetOn == b.offsetOn &&
         a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.cutFrameOn == b.cutFrameOn &&
         a.cutFrameDistance == b.cutFrameDistance && a.feedOn == b.feedOn &&
         a.feedFromEnd == b.feedFromEnd && a.feedLength == b.feedLength &&
         a.tilingOn == b.tilingOn && a.firstPage == b.firstPage && a.lastPage == b.lastPage &&
         a.overlap == b.overlap && a.matrixOn == b.matrixOn && a.verticalLines == b.verticalLines &&
         a.verticalMargin == b.verticalMargin && a.horizontalRows == b.horizontalRows &&
         a.horizontalMargin == b.horizontalMargin;
}

}  // namespace morvik
