// Byte layout of the tagged stream: tags, value kinds, texts, errors at the end of data.
#include "files/tag_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "prefs/replacement_file.h"

namespace morvik {
namespace {

// Each test drives a TagStream over a memory buffer or a real file and compares exact bytes or
// values. Expected bytes are spelled out where the layout matters, while the round-trip tests
// write a sequence and read it back in the same order, since a plain value carries no kind of its
// own. A tag takes four bytes: a 16-bit id with the low byte first, then the kind and the count.
// Running out of data must raise FormatError in both modes.
std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(TagStream, WritesEachPrimitiveLittleEndian) {
  TagStream out;
  out.OpenMemoryForWrite();
  // 1025 is 0x0401, so the id is stored as 01 04, followed by kind 3 and count 1.
  out.WriteTag(1025, kTagU32, 1);
  out.WriteI32(-2);
  out.WriteByte(-1);
  out.WriteU16(0x12345);  // only the low 16 bits survive
  out.WriteDouble(1.0);
  out.WriteTextItem(513, "0");
  EXPECT_EQ(Bytes(out.Buffer()),
            (std::vector<unsigned char>{0x01, 0x04, 0x03, 0x01,                     //
                                        0xFE, 0xFF, 0xFF, 0xFF,                     //
                                        0xFF,                                       //
                                        0x45, 0x23,                                 //
                                        0,    0,    0,    0,    0,  0, 0xF0, 0x3F,  //
                                        0x01, 0x02, 0x05, 0x01, '0'}));
}

TEST(TagStream, ReadsBackWhatItWrote) {
  TagStream out;
  out.OpenMemoryForWrite();
  out.WriteTag(1025, kTagU32, 1);
  out.WriteI32(-1);
  out.WriteByte(-1);
  out.WriteU16(-1);
  out.WriteDouble(-0.0);
  const std::string text = "Layer \xE4";
  out.WriteTextItem(513, text);
  const std::string bytes = out.Buffer();

  TagStream in;
  in.OpenMemory(bytes.data(), bytes.size());
  EXPECT_EQ(in.ReadTag(), (Tag{1025, kTagU32, 1}));
  EXPECT_EQ(in.ReadI32(), -1);    // kind 3 keeps the sign
  EXPECT_EQ(in.ReadByte(), 255);  // kind 1 reads back zero-extended
  EXPECT_EQ(in.ReadU16(), 65535);
  // -0.0 == 0.0 holds, so only the sign bit shows that the double came back unchanged.
  EXPECT_TRUE(std::signbit(in.ReadDouble()));
  const Tag textTag = in.ReadTag();
  EXPECT_EQ(textTag, (Tag{513, kTagText, static_cast<std::uint8_t>(text.size())}));
  EXPECT_EQ(in.ReadText(textTag.count), text);
  EXPECT_EQ(in.Position(), in.Length());
}

TEST(TagStream, CutsLongTextsTo255Bytes) {
  TagStream out;
  out.OpenMemoryForWrite();
  std::string text(300, 'a');
  // Index 254 is the 255th byte, the last one kept, so the marker must end the stored text.
  text[254] = 'b';
  out.WriteTextItem(2049, text);
  const std::string& bytes = out.Buffer();
  // Must stop the test on failure, because the checks below index and slice past the four tag
  // bytes.
  ASSERT_EQ(bytes.size(), 4u + 255u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 255);
  EXPECT_EQ(bytes.substr(4), text.substr(0, 255));
}

TEST(TagStream, EmptyTextHasCountZeroAndNoBytes) {
  TagStream out;
  out.OpenMemoryForWrite();
  out.WriteRaw(nullptr, 0);
  out.WriteTextItem(2049, "");
  out.WriteRaw("", 0);
  EXPECT_EQ(Bytes(out.Buffer()), (std::vector<unsigned char>{0x01, 0x08, 0x05, 0x00}));
}

TEST(TagStream, ReadingPastTheEndIsAnError) {
  // One byte short of a tag: the count is missing.
  const unsigned char three[] = {0x01, 0x04, 0x03};
  TagStream in;
  in.OpenMemory(three, sizeof three);
  EXPECT_THROW(in.ReadTag(), FormatError);

  // The tag is complete here, but only one of the four value bytes follows, so ReadTag must
  // succeed and ReadU32 must throw.
  const unsigned char tagOnly[] = {0x01, 0x04, 0x03, 0x01, 0x07};
  in.OpenMemory(tagOnly, sizeof tagOnly);
  in.ReadTag();
  EXPECT_THROW(in.ReadU32(), FormatError);
}

TEST(TagStream, FilesRoundTripAndReportMissingFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "morvik_tag_stream_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "t.bin").string();
  {
    ReplacementFile file;
    std::string error;
    ASSERT_TRUE(file.Start(path, error)) << error;
    TagStream out;
    out.OpenForWrite(file);
    out.WriteTag(256, kTagGroup, 1);
    out.WriteRaw("KORVANTA CUTTING", 16);
    // The stream is closed before Finish, and the file is read only after that.
    out.Close();
    ASSERT_TRUE(file.Finish(error)) << error;
  }
  TagStream in;
  ASSERT_TRUE(in.OpenForRead(path));
  // Four tag bytes plus 16 raw bytes; the literal's terminating zero is not written.
  EXPECT_EQ(in.Length(), 20);
  EXPECT_EQ(in.ReadTag(), (Tag{256, kTagGroup, 1}));
  char header[16];
  in.ReadRaw(header, 16);
  EXPECT_EQ(std::string(header, 16), "KORVANTA CUTTING");
  EXPECT_THROW(in.ReadByte(), FormatError);

  // Reuses the stream that has just read a file, so the failed open must be reported despite the
  // earlier success.
  EXPECT_FALSE(in.OpenForRead((dir / "missing.bin").string()));
  EXPECT_TRUE(in.LastOpenFailedNotFound());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace morvik
