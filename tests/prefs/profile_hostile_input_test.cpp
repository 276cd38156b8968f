// Damaged and hostile profile files: bounded reading, defaults for what cannot be read, and
// nothing of the file lost by a later write.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "prefs/ini_profile.h"
#include "temp_folder.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Feeds IniProfile files that are random, overlong, oversized or not files at all. Two promises
// are checked together: reading stays within fixed limits and gives defaults for what it cannot
// use, and a later write either keeps the bytes it did not understand or is refused. The state set
// at construction decides this, since a profile read only in part, or not at all, must not replace
// what is on the disc. The size limits come from IniProfile's own constants, so the cases follow
// them when they change.
TEST(IniProfileHostile, BinaryGarbageLoadsAndSurvivesAWrite) {
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  // A fixed seed gives the same files on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // At most 19999 bytes, far below the read limit, so each round must end as Loaded and not
    // TooLarge.
    std::string bytes(random() % 20000, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    // With a line end in place the write has only to append, which lets the old bytes be compared
    // as a prefix.
    bytes += '\n';
    WriteBytes(path, bytes);

    IniProfile profile(path);
    ASSERT_EQ(profile.State(), IniProfile::LoadState::Loaded);
    // The results do not matter here; the lookups only have to cope with the bytes.
    profile.GetString("Option", "Step Size Name", "");
    profile.GetInt("Option", "Step Size Name", 0);
    for (const std::string& section : profile.Sections()) profile.Keys(section);

    ASSERT_TRUE(profile.WriteInt("Morvik Test", "Written", round));
    EXPECT_EQ(IniProfile(path).GetInt("Morvik Test", "Written", -1), round);
    EXPECT_EQ(ReadBytes(path).substr(0, bytes.size()), bytes);  // every old byte kept
  }
}

TEST(IniProfileHostile, OverlongAndNulLinesReadAsMissingAndAreKept) {
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  // The value alone fills the limit, so the five bytes of "Long=" put the line over it.
  const std::string overlong = "Long=" + std::string(IniProfile::kMaxLineBytes, 'x');
  // The length 10 counts the NUL: six bytes before it and three after.
  const std::string withNul("Nul=va\0lue", 10);
  const std::string bytes = "[S]\n" + overlong + "\n" + withNul + "\nNext=1\n";
  WriteBytes(path, bytes);

  IniProfile profile(path);
  EXPECT_EQ(profile.GetString("S", "Long", "dflt"), "dflt");
  EXPECT_EQ(profile.GetString("S", "Nul", "dflt"), "dflt");
  EXPECT_EQ(profile.GetInt("S", "Next", 0), 1);
  EXPECT_EQ(profile.Keys("S"), std::vector<std::string>{"Next"});

  ASSERT_TRUE(profile.WriteInt("S", "Next", 2));
  // The overlong line does not count as this key, so a new line is added at the end of the section
  // instead of replacing it.
  ASSERT_TRUE(profile.WriteString("S", "Long", "short"));
  EXPECT_EQ(ReadBytes(path), "[S]\n" + overlong + "\n" + withNul + "\nNext=2\nLong=short\n");
}

TEST(IniProfileHostile, AnOversizedFileIsReadInPartAndNeverWritten) {
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  // "First" lies inside the part that is read and "Last" beyond it, so the two lookups show where
  // reading stops.
  std::string bytes = "[S]\nFirst=1\n";
  while (bytes.size() <= IniProfile::kMaxFileBytes) bytes += "; padding padding padding\n";
  bytes += "Last=1\n";
  WriteBytes(path, bytes);

  IniProfile profile(path);
  EXPECT_EQ(profile.State(), IniProfile::LoadState::TooLarge);
  EXPECT_EQ(profile.GetInt("S", "First", 0), 1);
  EXPECT_EQ(profile.GetInt("S", "Last", 0), 0);
  EXPECT_FALSE(profile.WriteInt("S", "First", 2));  // would drop the unread tail
  EXPECT_EQ(ReadBytes(path), bytes);
  // The operator is told that the preferences will not be saved.
  EXPECT_EQ(UnsavedProfileText(profile),
            "The preferences file " + path.string() +
                " is larger than 256 KiB: only its beginning was read, and changes to the "
                "preferences cannot be saved.");
  EXPECT_EQ(UnsavedProfileText(IniProfile(folder / "missing.ini")), "");
  EXPECT_EQ(UnsavedProfileText(IniProfile(folder.Path())),
            "The preferences file " + folder.Path().string() +
                " cannot be read: the defaults are used, and changes to the preferences cannot "
                "be saved.");

  // One huge line without a line end: nothing whole to read.
  WriteBytes(path, "[S]" + std::string(IniProfile::kMaxFileBytes * 2, 'k'));
  IniProfile oneLine(path);
  // The cut falls inside the only line, so even the "[S]" at its start does not count as a
  // section.
  EXPECT_EQ(oneLine.State(), IniProfile::LoadState::TooLarge);
  EXPECT_TRUE(oneLine.Sections().empty());
}

TEST(IniProfileHostile, WritesNeverGrowAFilePastTheReadLimit) {
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  IniProfile profile(path);
  // The 20 spare bytes leave room for "Key N=", so the loop ends at the file limit and not at the
  // line limit.
  const std::string value(IniProfile::kMaxLineBytes - 20, 'v');
  int written = 0;
  while (profile.WriteString("S", "Key " + std::to_string(written), value)) ++written;
  EXPECT_GT(written, 0);
  EXPECT_LE(fs::file_size(path), IniProfile::kMaxFileBytes);
  IniProfile reread(path);
  EXPECT_EQ(reread.State(), IniProfile::LoadState::Loaded);
  // The refused write must not have cost any of the keys accepted before it.
  EXPECT_EQ(reread.Keys("S").size(), static_cast<std::size_t>(written));
}

TEST(IniProfileHostile, WhatIsNotAFileIsNeitherReadNorReplaced) {
  TempFolder folder;
  fs::create_directory(folder / "Morvik.ini");
  IniProfile directory(folder / "Morvik.ini");
  EXPECT_EQ(directory.State(), IniProfile::LoadState::Unreadable);
  EXPECT_EQ(directory.GetInt("S", "K", 3), 3);
  EXPECT_FALSE(directory.WriteInt("S", "K", 1));
  EXPECT_TRUE(fs::is_directory(folder / "Morvik.ini"));

  // Braces are needed: with parentheses this would declare a function.
  IniProfile unnamed{fs::path()};
  EXPECT_EQ(unnamed.State(), IniProfile::LoadState::NoFile);
  EXPECT_FALSE(unnamed.WriteInt("S", "K", 1));
}

}  // namespace
}  // namespace morvik
