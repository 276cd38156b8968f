// Setting files: reading with defaults, the exact text written, listing rules and folders.
#include "conditions/condition_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../prefs/temp_folder.h"
#include "conditions/media_name.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const fs::path kFixtures = fs::path(MORVIK_TEST_DATA) / "conditions";

ConditionFile FileIn(const fs::path& settings, std::string_view media) {
  return ConditionFile(ConditionFolders{settings, settings / "factory"}, media);
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

struct LoadCase {
  std::string_view media;  // fixture title
  bool loads;
  CutCondition expected;
};

TEST(ConditionFile, LoadsFixturesWithDefaultsForMissingKeys) {
  const CutCondition untouched{7, 77, 77, 7};
  const LoadCase cases[] = {
      {"speed_only", true, {1, 30, 0, 0}},
      // Sections and keys in any case, blanks around values, CRLF lines.
      {"all_values_crlf", true, {8, 100, 55, 10}},
      // "%u" of -1 reads back as -1; digits up to the first other character; an empty value
      // counts as missing; of two "Settings" sections the first counts; signs are read.
      {"odd_values", true, {-1, 12, 0, -3}},
      {"no_such_media", false, untouched},
  };
  for (const LoadCase& c : cases) {
    CutCondition out = untouched;
    EXPECT_EQ(FileIn(kFixtures, c.media).Load(out), c.loads) << c.media;
    EXPECT_EQ(out, c.expected) << c.media;
  }
}

TEST(ConditionFile, LoadRefusesWhatIsNoReadableFile) {
  TempFolder folder;
  fs::create_directory(folder / "Folder.qcn");
  ASSERT_EQ(mkfifo((folder / "Pipe.qcn").c_str(), 0600), 0);  // opening it would block
  WriteBytes(folder.Path().parent_path() / "Outside.qcn", "[Settings]\nSpeed=9\n");
  const CutCondition untouched{3, 3, 3, 3};
  for (std::string_view media : {"Folder", "Pipe", "../Outside", ""}) {
    CutCondition out = untouched;
    EXPECT_FALSE(FileIn(folder.Path(), media).Load(out)) << media;
    EXPECT_EQ(out, untouched) << media;
  }
  fs::remove(folder.Path().parent_path() / "Outside.qcn");
  // With no settings folder nothing is read, not even from the current folder.
  CutCondition out;
  EXPECT_FALSE(ConditionFile(ConditionFolders{}, "speed_only").Load(out));
}

TEST(ConditionFile, SaveWritesTheProfileTextAndReadsBack) {
  TempFolder folder;
  ConditionFile file = FileIn(folder.Path(), "Vinyl");
  ASSERT_TRUE(file.Save({3, 40, 120, 7}));
  EXPECT_EQ(ReadBytes(folder / "Vinyl.qcn"),
            "[Generic]\nProduct=Morvik Version 2.12\n\n"
            "[Settings]\nConditionNumber=3\nSpeed=40\nForce=120\nQuality=7\n");
  // Every value goes out as unsigned, and reads back as written.
  ASSERT_TRUE(file.Save({-1, 0, 0, 0}));
  EXPECT_NE(ReadBytes(folder / "Vinyl.qcn").find("ConditionNumber=4294967295\n"),
            std::string::npos);
  CutCondition back;
  ASSERT_TRUE(file.Load(back));
  EXPECT_EQ(back, (CutCondition{-1, 0, 0, 0}));
}

TEST(ConditionFile, SaveKeepsWhatElseTheFileHolds) {
  TempFolder folder;
  WriteBytes(folder / "Paper.qcn",
             "; notes\r\n[Settings]\r\nSpeed=5\r\nColour=blue\r\n[Other]\r\nX=1\r\n");
  ASSERT_TRUE(FileIn(folder.Path(), "Paper").Save({2, 6, 7, 8}));
  EXPECT_EQ(ReadBytes(folder / "Paper.qcn"),
            "; notes\r\n[Settings]\r\nSpeed=6\r\nColour=blue\r\nConditionNumber=2\r\n"
            "Force=7\r\nQuality=8\r\n[Other]\r\nX=1\r\n\r\n"
            "[Generic]\r\nProduct=Morvik Version 2.12\r\n");
}

TEST(ConditionFile, SaveNeverCreatesAFolderOrWritesOutsideIt) {
  TempFolder folder;
  const fs::path missing = folder / "missing";
  EXPECT_FALSE(FileIn(missing, "Vinyl").Save({}));
  EXPECT_FALSE(fs::exists(missing));

  const fs::path settings = folder / "Settings";
  fs::create_directory(settings);
  for (std::string_view media : {"../Escaped", "sub/Inner", ".Hidden", "a\nb", ""}) {
    EXPECT_FALSE(FileIn(settings, media).Save({})) << media;
  }
  EXPECT_TRUE(fs::is_empty(settings));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Settings"});
}

TEST(ConditionFile, SaveFailsWithoutTouchingAFileItCannotRewrite) {
  TempFolder folder;
  // A file larger than the profile reads whole is never rewritten: the rest would be lost.
  const std::string big = "[Settings]\nSpeed=1\n" + std::string(300 * 1024, ';') + "\n";
  WriteBytes(folder / "Big.qcn", big);
  EXPECT_FALSE(FileIn(folder.Path(), "Big").Save({2, 2, 2, 2}));
  EXPECT_EQ(ReadBytes(folder / "Big.qcn"), big);
  // A folder in the file's place.
  fs::create_directory(folder / "Dir.qcn");
  EXPECT_FALSE(FileIn(folder.Path(), "Dir").Save({}));
}

TEST(ConditionFile, NameAndDefaultFilePath) {
  ConditionFile file(ConditionFolders{"/data/Settings/", "/opt/DefSettings"}, "");
  EXPECT_EQ(file.Name(), "");
  file.SetName("Film");
  EXPECT_EQ(file.Name(), "Film.qcn");
  EXPECT_EQ(file.PathIn("/x"), fs::path("/x/Film.qcn"));
  EXPECT_EQ(file.DefaultFilePath(false), fs::path("/data/Settings/Default.qcn"));
  EXPECT_EQ(file.DefaultFilePath(true), fs::path("/opt/DefSettings/Default.qcn"));
  file.SetName("");
  EXPECT_EQ(file.Name(), "");
  EXPECT_EQ(file.PathIn("/x"), fs::path());
}

TEST(ConditionFile, ListLeavesOutReservedExcludedAndForeignEntries) {
  TempFolder folder;
  for (std::string_view name :
       {"Vinyl.qcn", "Paper.qcn", "Film.qcn", "Default Settings.qcn", "DEFAULT SETTINGS.qcn",
        "default\xE3\x80\x80settings.qcn",
        "\xEF\xBC\xA4\xEF\xBD\x85\xEF\xBD\x86"
        "ault Settings.qcn",
        "Upper.QCN", "notes.txt", "Vinyl.qcn.bak", ".qcn", ".Hidden.qcn", "Dot..dot.qcn"}) {
    WriteBytes(folder / name, "[Settings]\n");
  }
  fs::create_directory(folder / "Directory.qcn");
  ASSERT_EQ(mkfifo((folder / "Pipe.qcn").c_str(), 0600), 0);

  const ConditionFile file = FileIn(folder.Path(), "");
  EXPECT_EQ(Sorted(file.List(folder.Path())), (std::vector<std::string>{"Film", "Paper", "Vinyl"}));
  EXPECT_EQ(Sorted(file.List(folder.Path(), {"PAPER", "\xEF\xBD\x86ilm"})),
            std::vector<std::string>{"Vinyl"});
  // Without a folder the settings folder is listed.
  EXPECT_EQ(Sorted(file.List(std::vector<std::string>{"vinyl"})),
            (std::vector<std::string>{"Film", "Paper"}));
  EXPECT_TRUE(file.List(folder / "missing").empty());
  EXPECT_TRUE(ConditionFile(ConditionFolders{}, "").List().empty());
}

// A folder whose text, with the trailing "/", is exactly `length` bytes long.
fs::path FolderOfLength(const fs::path& base, std::size_t length) {
  std::string text = base.string() + "/";
  while (text.size() + 1 < length) {
    const std::size_t part = std::min<std::size_t>(length - text.size() - 1, 200);
    text += std::string(part, 'd') + "/";
  }
  fs::create_directories(text);
  return text;
}

TEST(ConditionFile, ListAndMaxNameLengthAgreeOnThePathLimit) {
  TempFolder folder;
  const fs::path deep = FolderOfLength(folder.Path(), 200);
  ASSERT_EQ(FolderText(deep).size(), 200u);
  const int longest = ConditionFile::MaxNameLength(deep);
  EXPECT_EQ(longest, 259 - 200 - 4);
  const std::string fits(static_cast<std::size_t>(longest), 'f');
  const std::string tooLong(static_cast<std::size_t>(longest) + 1, 'g');
  ConditionFile file(ConditionFolders{deep, {}}, fits);
  ASSERT_TRUE(file.Save({}));  // a path of 259 bytes
  file.SetName(tooLong);
  ASSERT_TRUE(file.Save({}));  // 260 bytes: the file system takes it, the list does not
  EXPECT_EQ(file.List(), std::vector<std::string>{fits});
}

TEST(ConditionFile, MaxNameLength) {
  struct Case {
    std::size_t folderLength;  // with the trailing "/"
    int expected;
  } const cases[] = {
      {20, 235},
      {200, 55},
      {254, 1},
      {255, -1},
      {259, -1},
      {300, -1},
      // A file name holds at most 255 bytes, whatever the path limit would allow.
      {1, 251},
      {4, 251},
      {5, 250},
  };
  for (const Case& c : cases) {
    std::string folder = "/";
    if (c.folderLength > 1) folder.append(c.folderLength - 2, 'x').append("/");
    ASSERT_EQ(FolderText(folder).size(), c.folderLength);
    EXPECT_EQ(ConditionFile::MaxNameLength(folder), c.expected) << c.folderLength;
  }
  // The folder counts the same with or without its trailing "/".
  EXPECT_EQ(ConditionFile::MaxNameLength("/home/op/Settings"),
            ConditionFile::MaxNameLength("/home/op/Settings/"));
}

TEST(ConditionFolders, SettingsFolderFollowsXdgDataHome) {
  EXPECT_EQ(SettingsFolderFor("/xdg", "/home/op"), fs::path("/xdg/Morvik/Settings/"));
  EXPECT_EQ(SettingsFolderFor("", "/home/op"), fs::path("/home/op/.local/share/Morvik/Settings/"));
  EXPECT_EQ(SettingsFolderFor("relative", "/home/op"),
            fs::path("/home/op/.local/share/Morvik/Settings/"));
  EXPECT_EQ(SettingsFolderFor("", "relative"), fs::path());
  EXPECT_EQ(SettingsFolderFor("", ""), fs::path());
}

TEST(ConditionFolders, FactoryFolderBesideTheProgramElseUnderShare) {
  TempFolder folder;
  const fs::path bin = folder / "bin";
  fs::create_directory(bin);
  EXPECT_EQ(FactoryFolderFor(bin), folder / "share" / "morvik" / "DefSettings" / "");
  fs::create_directory(bin / "DefSettings");
  EXPECT_EQ(FactoryFolderFor(bin), bin / "DefSettings" / "");
}

}  // namespace
}  // namespace morvik
