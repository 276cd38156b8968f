// The CutSpecification and its rows in CUT files: exact bytes, round trips, the reader's checks.
#include "conditions/condition_assignment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/settings_records.h"
#include "files/tag_stream.h"

namespace morvik {
namespace {

// Writes the record into a stream held in memory and returns the raw bytes. As a template it
// serves both a single CutSpecRow and a whole CutSpecification.
template <typename Record>
std::string Saved(const Record& record) {
  TagStream out;
  out.OpenMemoryForWrite();
  WriteSettingsRecord(out, record);
  return out.Buffer();
}

// Reads one record and checks that it used every byte.
template <typename Record>
Record Loaded(const std::string& bytes) {
  TagStream in;
  in.OpenMemory(bytes.data(), bytes.size());
  Record record;
  ReadSettingsRecord(in, record);
  // This is the type the damaged-record test expects, so bytes left over there count as a refusal
  // too.
  if (in.Position() != in.Length()) throw FormatError("bytes left over");
  return record;
}

// Each byte becomes two digits and a blank, so an expected string must end with a blank as well.
// The loop variable is unsigned because a negative char would widen to int and print as FFFFFFFE
// instead of FE; the buffer holds exactly the two digits, the blank and the closing zero.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

// Takes ints so that values above 0x7F and letters can stand in one braced list without a
// narrowing error; the cast keeps the low byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

CutSpecRow Row(std::int32_t key, std::string name, Rgb colour, std::int32_t checked,
               std::vector<std::string> slots) {
  CutSpecRow row;
  row.key = key;
  row.name = std::move(name);
  row.colour = colour;
  row.checked = checked;
  row.mediaSlots = std::move(slots);
  return row;
}

TEST(CutSpecRecord, RowIsWrittenByteForByte) {
  // An item starts with a 16-bit tag, low byte first (00 0B is 0x0B00, or 2816), then a kind byte
  // and a count byte. Key -2 is 0xFFFFFFFE and so comes out as FE FF FF FF. The slot item holds a
  // single byte, the number of slots, and the texts follow it, each behind its own length byte: "
  // " is 01 20, while "" is just 00.
  const CutSpecRow row = Row(-2, "L0", 0x0000FF, 1, {"A", " ", ""});
  EXPECT_EQ(Hex(Saved(row)),
            "00 0B 00 05 "                      // 2816 group of 5
            "01 0B 03 01 FE FF FF FF "          // key -2
            "02 0B 05 02 4C 30 "                // name "L0"
            "03 0B 03 01 FF 00 00 00 "          // colour
            "04 0B 01 01 01 "                   // checked
            "05 0B 01 01 03 01 41 01 20 00 ");  // 3 slots: "A", " ", ""
}

TEST(CutSpecRecord, SpecificationIsWrittenByteForByte) {
  CutSpecification cutSpecification;
  cutSpecification.cutMethod = kCutMethodColor;
  // The row follows its 32-bit row count directly and brings its own 2816 group. The outer group
  // count stays 4, since it counts the specification's items and not the rows nested in them.
  cutSpecification.colourRows = {Row(7, "C", 0, 0, {})};
  cutSpecification.defaultSettingName = "";
  EXPECT_EQ(Hex(Saved(cutSpecification)),
            "00 07 00 04 "              // 1792 group of 4
            "01 07 01 01 02 "           // method 2
            "02 07 03 01 01 00 00 00 "  // one colour row
            "00 0B 00 05 01 0B 03 01 07 00 00 00 02 0B 05 01 43 "
            "03 0B 03 01 00 00 00 00 04 0B 01 01 00 05 0B 01 01 00 "
            "03 07 03 01 00 00 00 00 "  // no layer rows
            "04 07 05 00 ");            // empty default name, count 0
}

TEST(CutSpecRecord, RoundTrips) {
  CutSpecification cutSpecification;
  cutSpecification.cutMethod = kCutMethodColor;
  cutSpecification.colourRows = {
      Row(1, ColourRowName(0x0000FF), 0x0000FF, 1, {"Vinyl", " ", "Film"}),
      Row(255, ColourRowName(0xFFFFFF), 0xFFFFFF, 0, {"Default Settings"})};
  // The layer rows cover the uneven shapes: blank slots only, no slots at all, and nine slots. The
  // lone byte C4 in a name must come back unchanged.
  cutSpecification.layerRows = {Row(0, "0", 0xFFFFFF, 1, {" ", " ", " ", " ", " "}),
                                Row(1, "Cut \xC4", 0x00FF00, 1, {}),
                                Row(2, "Many", 0, 1, std::vector<std::string>(9, "M"))};
  cutSpecification.defaultSettingName = "Paper";
  EXPECT_EQ(Loaded<CutSpecification>(Saved(cutSpecification)), cutSpecification);
  EXPECT_EQ(Loaded<CutSpecification>(Saved(CutSpecification{})), CutSpecification{});

  // The empty default name reads back empty, not as the " " of a fresh cutSpecification.
  cutSpecification.defaultSettingName = "";
  EXPECT_EQ(Loaded<CutSpecification>(Saved(cutSpecification)).defaultSettingName, "");
}

TEST(CutSpecRecord, LongTextsAreCutTo255Bytes) {
  // A length byte holds at most 255. Were 300 merely truncated to a byte, it would read 44 (300 -
  // 256) and the rest of the text would be taken for the next items. The "B" after the long slot
  // shows that the reader is still in step.
  const std::string longText(300, 'x');
  const CutSpecRow row = Row(0, longText, 0, 1, {longText, "B"});
  const CutSpecRow back = Loaded<CutSpecRow>(Saved(row));
  EXPECT_EQ(back.name, longText.substr(0, 255));
  EXPECT_EQ(back.mediaSlots, (std::vector<std::string>{longText.substr(0, 255), "B"}));
}

TEST(CutSpecRecord, ReaderTakesItemsInAnyOrderAndAnyIntegerKind) {
  // Items reversed; key as a 16-bit item, checked as a non-zero byte other than 1.
  const std::string row =
      Bytes({0x00, 0x0B, 0x00, 0x05}) + Bytes({0x05, 0x0B, 0x01, 0x01, 0x01, 0x02, 'A', 'B'}) +
      Bytes({0x04, 0x0B, 0x01, 0x01, 0x07}) + Bytes({0x03, 0x0B, 0x03, 0x01, 1, 2, 3, 0}) +
      Bytes({0x02, 0x0B, 0x05, 0x01, 'N'}) + Bytes({0x01, 0x0B, 0x02, 0x01, 0x34, 0x12});
  // The key bytes 34 12 give 0x1234 and the colour bytes 1, 2, 3, 0 give 0x030201. The checked
  // byte 7 is read as 1, so rows compare equal whichever non-zero value was stored.
  EXPECT_EQ(Loaded<CutSpecRow>(row), Row(0x1234, "N", 0x030201, 1, {"AB"}));

  // The group count is 3 because the colour rows item is left out; the reader accepts that and the
  // list stays empty.
  const std::string cutSpecification =
      Bytes({0x00, 0x07, 0x00, 0x03}) + Bytes({0x04, 0x07, 0x05, 0x01, 'D'}) +
      Bytes({0x03, 0x07, 0x03, 0x01, 1, 0, 0, 0}) + row + Bytes({0x01, 0x07, 0x01, 0x01, 0x02});
  CutSpecification expected;
  expected.cutMethod = 2;
  expected.layerRows = {Row(0x1234, "N", 0x030201, 1, {"AB"})};
  expected.defaultSettingName = "D";
  EXPECT_EQ(Loaded<CutSpecification>(cutSpecification), expected);
}

TEST(CutSpecRecord, ReaderRejectsDamagedRecords) {
  // A valid row, placed behind damaged row counts so that the refusal comes from the count and not
  // from the row.
  const std::string goodRow = Saved(Row(0, "L", 0, 1, {"A"}));
  const std::string head = Bytes({0x00, 0x07, 0x00, 0x01});  // a cutSpecification of one item
  struct Case {
    const char* what;
    std::string bytes;
  } const cases[] = {
      {"row name of count 0", Bytes({0x00, 0x0B, 0x00, 0x01, 0x02, 0x0B, 0x05, 0x00})},
      // It would be saved with an empty name, which the reader above refuses.
      {"row without a name item", Bytes({0x00, 0x0B, 0x00, 0x00})},
      {"unknown row item", Bytes({0x00, 0x0B, 0x00, 0x01, 0x06, 0x0B, 0x01, 0x01, 0x00})},
      {"row name of a number kind",
       Bytes({0x00, 0x0B, 0x00, 0x01, 0x02, 0x0B, 0x03, 0x01, 1, 0, 0, 0})},
      {"slot list of a 32-bit kind",
       Bytes({0x00, 0x0B, 0x00, 0x01, 0x05, 0x0B, 0x03, 0x01, 0, 0, 0, 0})},
      {"slot cut short",
       Bytes({0x00, 0x0B, 0x00, 0x01, 0x05, 0x0B, 0x01, 0x01, 0x02, 0x01, 'A', 0x05, 'B'})},
      {"row under the wrong group tag", Bytes({0x01, 0x0B, 0x00, 0x00})},
      {"key of a real kind",
       Bytes({0x00, 0x0B, 0x00, 0x01, 0x01, 0x0B, 0x04, 0x01, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(Loaded<CutSpecRow>(c.bytes), FormatError) << c.what;
  }

  // Most cases put one bad item behind the head; the last two bring a group tag of their own, the
  // final one promising two items and holding one. The case with a bad row inside borrows
  // cases[0], so the first entry of the array above must remain a row that the reader refuses.
  const Case specificationCases[] = {
      {"unknown item", head + Bytes({0x05, 0x07, 0x01, 0x01, 0x00})},
      {"negative row count", head + Bytes({0x02, 0x07, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"row count as a byte", head + Bytes({0x02, 0x07, 0x01, 0x01, 0x01}) + goodRow},
      // A huge count ends at the end of the data, not in an allocation of that size.
      {"more rows than data",
       head + Bytes({0x03, 0x07, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0x7F}) + goodRow},
      {"default name of a number kind", head + Bytes({0x04, 0x07, 0x01, 0x01, 0x00})},
      {"a bad row inside", head + Bytes({0x03, 0x07, 0x03, 0x01, 0x01, 0, 0, 0}) + cases[0].bytes},
      {"wrong group tag", Bytes({0x00, 0x0B, 0x00, 0x00})},
      {"items cut short", Bytes({0x00, 0x07, 0x00, 0x02, 0x01, 0x07, 0x01, 0x01, 0x01})},
  };
  for (const Case& c : specificationCases) {
    EXPECT_THROW(Loaded<CutSpecification>(c.bytes), FormatError) << c.what;
  }
}

// Each component is padded with blanks to three places, which makes every name 18 characters long.
TEST(CutSpecRecord, ColourRowNames) {
  EXPECT_EQ(ColourRowName(MakeRgb(255, 0, 0)), "RGB(255,   0,   0)");
  EXPECT_EQ(ColourRowName(MakeRgb(1, 22, 133)), "RGB(  1,  22, 133)");
}

}  // namespace
}  // namespace morvik
