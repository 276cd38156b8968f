// Object records through the tagged stream: exact bytes, round trips and the reader's checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/every_kind.h"
#include "files/file_result.h"
#include "files/object_records.h"
#include "files/tag_stream.h"
#include "model/cut_object_list.h"

namespace morvik {
namespace {

std::string SaveRecord(const CutObject& object) {
  TagStream out;
  out.OpenMemoryForWrite();
  WriteObjectRecord(out, object);
  return out.Buffer();
}

// Reads one record the way the CUT reader does: group tag, kind tag, then the object itself.
std::unique_ptr<CutObject> LoadRecord(const std::string& bytes) {
  TagStream in;
  in.OpenMemory(bytes.data(), bytes.size());
  const Tag group = in.ReadTag();
  const Tag kindTag = in.ReadTag();
  if (group.id != 1024 || kindTag.id != 1025) throw FormatError("not an object record");
  auto object = CutObjectList::CreateObject(in.ReadI32());
  if (!object) throw FormatError("unknown kind");
  ReadObjectRecord(in, *object, group.count - 1);
  if (in.Position() != in.Length()) throw FormatError("bytes left over");
  return object;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

TEST(ObjectRecord, LineIsWrittenByteForByte) {
  Line line;
  line.start = {1.0, 2.0};
  line.end = {-1.0, 0.5};
  line.colourNumber = 7;
  line.layerIndex = 1;
  line.colour = 0xFF;
  const std::string expected =
      "00 04 00 09 01 04 03 01 00 00 00 00 "                          // 1024 group, kind 0
      "02 04 03 01 01 00 00 00 03 04 03 01 07 00 00 00 "              // layer 1, colour number 7
      "04 04 03 01 FF 00 00 00 "                                      // RGB red
      "05 04 01 01 01 06 04 01 01 00 07 04 01 01 00 19 04 01 01 00 "  // enabled..divided
      "08 04 03 01 02 00 00 00 "                                      // two own items
      "0A 04 04 02 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 "
      "0A 04 04 02 00 00 00 00 00 00 F0 BF 00 00 00 00 00 00 E0 3F ";
  EXPECT_EQ(Hex(SaveRecord(line)), expected);
}

// Every kind's record against the golden file; a mismatch writes the new bytes beside it.
TEST(ObjectRecord, EveryKindMatchesGoldenBytes) {
  std::string bytes;
  for (const auto& object : test::EveryKind()) bytes += SaveRecord(*object);
  const std::string golden = std::string(MORVIK_TEST_DATA) + "/every_kind.objects";
  std::ifstream in(golden, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (bytes != expected) {
    std::ofstream(golden + ".out", std::ios::binary) << bytes;
    FAIL() << "object records differ from " << golden << "; new bytes in " << golden << ".out";
  }
}

TEST(ObjectRecord, RoundTripKeepsEveryStoredField) {
  for (const auto& original : test::EveryKind()) {
    original->layerName = "lost on purpose";
    original->selected = 1;
    auto copy = LoadRecord(SaveRecord(*original));
    copy->RecalcBounds();
    SCOPED_TRACE(original->Kind());
    // Layer name and selection are not stored: they come back as their defaults.
    EXPECT_EQ(copy->layerName, "");
    EXPECT_EQ(copy->selected, 0);
    copy->layerName = original->layerName;
    copy->selected = original->selected;
    // Saving the copy gives the same bytes: every stored field survived.
    EXPECT_EQ(SaveRecord(*copy), SaveRecord(*original));
    EXPECT_EQ(copy->bounds, original->bounds);
  }
}

TEST(ObjectRecord, BaseItemsMayComeInAnyOrder) {
  Circle circle;
  circle.colourNumber = 3;
  circle.deleted = 1;
  std::string bytes = SaveRecord(circle);
  // Swap the colour number item (1027, 8 bytes at offset 20) with the layer item (offset 12).
  std::string swapped =
      bytes.substr(0, 12) + bytes.substr(20, 8) + bytes.substr(12, 8) + bytes.substr(28);
  auto copy = LoadRecord(swapped);
  EXPECT_EQ(copy->colourNumber, 3);
  EXPECT_EQ(copy->deleted, 1);
}

std::string WithItemNumber(std::string bytes, std::int32_t p) {
  // 1032's value sits after the group, kind and seven base items: 4 + 8 + 3 * 8 + 4 * 5 + 4.
  const std::size_t at = 4 + 8 + 24 + 20 + 4;
  std::memcpy(bytes.data() + at, &p, 4);
  return bytes;
}

TEST(ObjectRecord, ReaderRejectsMalformedRecords) {
  Line line;
  EXPECT_THROW(LoadRecord(WithItemNumber(SaveRecord(line), 3)), FormatError);

  Polyline empty;  // no vertices
  EXPECT_THROW(LoadRecord(SaveRecord(empty)), FormatError);

  std::string unknownTag = SaveRecord(line);
  unknownTag[12] = 0x7F;  // 1026 becomes an id no base item has
  EXPECT_THROW(LoadRecord(unknownTag), FormatError);

  Spline spline;
  spline.controlPoints = {{0, 0}, {1, 1}};
  std::string truncated = SaveRecord(spline);
  truncated.resize(truncated.size() - 10);
  EXPECT_THROW(LoadRecord(truncated), FormatError);

  // A count far larger than the data must fail on the data, not allocate for the count.
  Polyline one;
  one.vertices = {{1, 2, 0}};
  std::string huge = SaveRecord(one);
  const std::int32_t count = 0x7FFFFFFF;
  std::memcpy(huge.data() + huge.size() - 28 - 4, &count, 4);
  EXPECT_THROW(LoadRecord(huge), FormatError);
}

}  // namespace
}  // namespace morvik
