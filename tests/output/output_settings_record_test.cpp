// The OutputSettings record: golden bytes of the writer, the reader's older kinds and its
// refusals, and which fields make two records differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>  // snprintf
#include <fstream>
#include <sstream>
#include <string>

#include "files/file_result.h"
#include "files/settings_records.h"
#include "files/tag_stream.h"
#include "output/output_settings.h"

namespace morvik {
namespace {

// Bytes from a hex fixture: pairs of hex digits, "#" starts a comment to the end of a line.
std::string ReadHexFixture(const std::string& name) {
  // A fixture that cannot be opened is reported here without stopping the test; the loop then
  // finds no lines and an empty string is returned.
  std::ifstream in(std::string(MORVIK_TEST_DATA) + "/layout/" + name);
  EXPECT_TRUE(in) << name;
  std::string bytes;
  std::string line;
  while (std::getline(in, line)) {
    // Without a "#" find gives npos and the whole line is kept; a line that is only a comment
    // yields no words and adds no bytes.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
  }
  return bytes;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (const char c : bytes) {
    // The buffer's four chars hold two digits, the space and the terminating zero. Without the
    // cast, a byte such as FF would be sign-extended where char is signed and would not print as
    // two digits.
    std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(c));
    out += buffer;
  }
  return out;
}

std::string Write(const OutputSettings& settings) {
  TagStream stream;
  stream.OpenMemoryForWrite();
  WriteSettingsRecord(stream, settings);
  return stream.Buffer();
}

// Reads into a fresh OutputSettings, so a field the bytes do not carry keeps its default. The
// position check fails any test using this helper if the reader stops before the last byte.
OutputSettings Read(const std::string& bytes) {
  TagStream stream;
  stream.OpenMemory(bytes.data(), bytes.size());
  OutputSettings settings;
  ReadSettingsRecord(stream, settings);
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(bytes.size())) << "bytes left over";
  return settings;
}

TEST(OutputSettingsRecord, DefaultRecordMatchesGoldenBytes) {
  const std::string expected = ReadHexFixture("output_settings_default.hex");
  const std::string written = Write(OutputSettings{});
  // On a mismatch the written bytes go to a file beside the fixture, in the same hex pairs
  // ReadHexFixture accepts, so the two can be compared as text.
  if (written != expected) {
    std::ofstream(std::string(MORVIK_TEST_DATA) + "/layout/output_settings_default.out.hex")
        << Hex(written) << "\n";
  }
  EXPECT_EQ(Hex(written), Hex(expected));
}

TEST(OutputSettingsRecord, LastPageMinusOneAndEmptyNamesSurvive) {
  OutputSettings settings;
  settings.lastPage = -1;
  settings.driverName = "KORVANTA CX-24";
  settings.portName = "usb://plotter";  // read from files, never written
  const std::string bytes = Write(settings);
  // An item starts with its tag, low byte first, then a kind byte and a count byte: 13 08 is
  // 0x0813, or 2067, followed by kind 3, count 1 and -1 as four FF bytes. In the next pattern the
  // count 0E is the 14 characters of "KORVANTA CX-24". The explicit length 8 is needed there,
  // because a plain literal would end at its zero byte.
  EXPECT_NE(bytes.find(std::string("\x13\x08\x03\x01\xFF\xFF\xFF\xFF", 8)), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x01\x08\x05\x00\x02\x08\x05\x0E", 8)), std::string::npos)
      << "an empty printer name is count 0 with no text bytes";
  EXPECT_EQ(bytes.find("usb://"), std::string::npos);

  const OutputSettings back = Read(bytes);
  EXPECT_EQ(back.lastPage, -1);
  EXPECT_EQ(back.printerName, "");
  EXPECT_EQ(back.driverName, "KORVANTA CX-24");
  EXPECT_EQ(back.portName, "");
}

// portName is left at its default here: the writer drops it but operator== compares it, so a value
// set here would make the final comparison fail.
TEST(OutputSettingsRecord, EveryStoredFieldRoundTrips) {
  OutputSettings settings;
  settings.printerName = "Plotter A";
  settings.media = {"A3", 297.0, 420.0};
  settings.copies = 999;
  settings.scalePercent = 400;
  settings.rotation = 270;
  settings.offsetOn = true;
  settings.offsetX = -12.345;
  settings.offsetY = 9999.99;
  settings.cutFrameOn = true;
  settings.cutFrameDistance = 2.5;
  settings.feedOn = true;
  settings.feedFromEnd = 0;
  settings.feedLength = 16000.0;
  settings.tilingOn = true;
  settings.firstPage = 3;
  settings.lastPage = 7;
  settings.overlap = 12.7;
  settings.matrixOn = true;
  settings.verticalLines = 100;
  settings.verticalMargin = 0.25;
  settings.horizontalRows = 42;
  settings.horizontalMargin = 99.5;
  const OutputSettings back = Read(Write(settings));
  EXPECT_EQ(back, settings);
  EXPECT_EQ(back.scalePercent, 400);
  EXPECT_EQ(back.rotation, 270);
  EXPECT_EQ(back.feedFromEnd, 0);
}

TEST(OutputSettingsRecord, ReaderAcceptsOlderKindsAndSkipsTheSizeMode) {
  const OutputSettings s = Read(ReadHexFixture("output_settings_older_kinds.hex"));
  EXPECT_EQ(s.portName, "LPT1:");
  EXPECT_EQ(s.dataSizeMode, kSizeModeMedia);
  EXPECT_EQ(s.media.name, "Use Data-specified Size");  // not in the record: kept
  // EXPECT_DOUBLE_EQ allows only 4 units in the last place, so a value that had passed through a
  // 32-bit float, as 210.08 might, would fail.
  EXPECT_DOUBLE_EQ(s.media.width, 210.08);
  EXPECT_DOUBLE_EQ(s.media.length, 296.98);
  EXPECT_DOUBLE_EQ(s.offsetX, 10.0);
  EXPECT_DOUBLE_EQ(s.offsetY, -5.0);
  EXPECT_DOUBLE_EQ(s.cutFrameDistance, 5.0);
  EXPECT_DOUBLE_EQ(s.feedLength, 100.0);
  EXPECT_DOUBLE_EQ(s.overlap, 15.0);
  EXPECT_DOUBLE_EQ(s.verticalMargin, 25.0);
  EXPECT_DOUBLE_EQ(s.horizontalMargin, 0.75);
  EXPECT_EQ(s.lastPage, -1);
  EXPECT_EQ(s.firstPage, 2);
  EXPECT_EQ(s.scalePercent, 200);
  EXPECT_EQ(s.printerName, "P1");
  EXPECT_TRUE(s.offsetOn);
}

TEST(OutputSettingsRecord, ReaderRefusesWhatItDoesNotKnow) {
  const std::string good = ReadHexFixture("output_settings_default.hex");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Bytes 0 to 3 are the group tag and the first item starts at byte 4: tag in bytes 4 and 5, kind
  // in byte 6, count in byte 7. Each case spoils one aspect of an otherwise good record.
  std::string unknownTag = good;
  unknownTag[4] = '\x00';  // 2049 becomes 2048
  std::string textAsNumber = good;
  textAsNumber[6] = '\x03';  // printer name announced as 32-bit values
  std::string copiesAsReal = good;
  const std::size_t copies = good.find(std::string("\x06\x08\x03\x01", 4));
  // The search matches tag 2054, kind 3, count 1, so two bytes past its start is the kind.
  copiesAsReal[copies + 2] = '\x04';
  std::string groupInsideRecord = good;
  groupInsideRecord[4] = '\x07';  // the 2055 item, announced as a group
  groupInsideRecord[6] = '\x00';
  const Case cases[] = {
      {"unknown tag", unknownTag},
      {"text of the wrong kind", textAsNumber},
      {"integer of the wrong kind", copiesAsReal},
      {"skipped item announced as a group", groupInsideRecord},
      {"record cut short", good.substr(0, good.size() - 3)},
      {"group tag only", good.substr(0, 4)},
  };
  for (const Case& c : cases) {
    TagStream stream;
    stream.OpenMemory(c.bytes.data(), c.bytes.size());
    OutputSettings settings;
    EXPECT_THROW(ReadSettingsRecord(stream, settings), FormatError) << c.what;
  }
}

TEST(OutputSettingsRecord, OnlyStoredFieldsMakeRecordsDiffer) {
  const OutputSettings base;
  // These are results of the layout or figures taken from the drawing, so changing them must leave
  // two records equal.
  OutputSettings computed = base;
  computed.dataSizeMode = kSizeModeObjectArea;
  computed.dataRect = {1, 2, 3, 4};
  computed.pagesX = 4;
  computed.coveredWidth = 1140.0;
  computed.copyExtra = {1000, 1000};
  computed.dataMediaWidth = 500.0;
  computed.dataExtents = {0, 0, 5, 5};
  computed.copyRects.push_back({0, 0, 1, 1});
  EXPECT_EQ(computed, base);

  OutputSettings port = base;
  // The port name counts in the comparison even though the writer leaves it out.
  port.portName = "FILE:";
  EXPECT_NE(port, base);
  OutputSettings mediaLength = base;
  mediaLength.media.length = 297.0000001;
  EXPECT_NE(mediaLength, base);
  OutputSettings margin = base;
  margin.horizontalMargin = 10.5;
  EXPECT_NE(margin, base);
}

}  // namespace
}  // namespace morvik
