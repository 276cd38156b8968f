// The preferences: defaults, profile keys and text, user media sizes, step and unit tables.
#include "prefs/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "prefs/ini_profile.h"
#include "prefs/profile_paths.h"
#include "temp_folder.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Checks the layer that turns an INI profile into a Preferences value and back. Loading takes each
// field from its key and falls back to a default when the text is missing or unusable; saving
// writes fields under fixed keys and leaves the other content of the file alone. The tests compare
// loaded structs, the exact saved text, and a save followed by a load through a new profile. The
// rest covers the helpers behind this: the text of user media sizes, the step and unit tables, and
// the paths of the profile and the program.
TEST(Preferences, DefaultsWhenTheProfileDoesNotExist) {
  TempFolder folder;
  IniProfile profile(folder / "Korvanta" / "Morvik.ini");
  const Preferences p = LoadPreferences(profile, "/opt/morvik");

  // User sizes are numbered from 1 in names and keys, but from 0 in the array.
  for (int n = 1; n <= 16; ++n) {
    EXPECT_EQ(p.userMediaSizes[n - 1],
              (MediaSize{"User-specified Sizes " + std::to_string(n), 210.0, 297.0}));
  }
  EXPECT_EQ(p.defaultCutMethod, 1);
  // The default name is a single blank, not an empty text.
  EXPECT_EQ(p.defaultSettingName, " ");
  EXPECT_EQ(p.programFolder, "/opt/morvik");
  EXPECT_EQ(p.selectionColour, MakeRgb(0, 120, 215));
  for (Rgb colour : p.customColours) EXPECT_EQ(colour, 0u);
  EXPECT_EQ(p.stepSize, 0);
  EXPECT_EQ(p.unit, 0);
  EXPECT_EQ(p.headerCommands, "");
  EXPECT_EQ(p.footerCommands, "M0,0,");
  // The three working folders fall back to the program folder passed to the load.
  EXPECT_EQ(p.dxfFolder, "/opt/morvik");
  EXPECT_EQ(p.cutFolder, "/opt/morvik");
  EXPECT_EQ(p.browseFolder, "/opt/morvik");
  EXPECT_EQ(p.browseTree, "");
  EXPECT_EQ(p.sortNoneDisable, 0);
  EXPECT_EQ(p.simulationInterval, 10);
  EXPECT_EQ(p.recentFileCount, 4);
  EXPECT_EQ(p.StepMicrometres(), 100);
  EXPECT_FALSE(fs::exists(folder / "Korvanta"));
}

TEST(Preferences, SavedProfileText) {
  TempFolder folder;
  const fs::path path = folder / "Korvanta" / "Morvik.ini";
  IniProfile profile(path, {.createFolder = true, .writeFault = {}});
  // Loading from a missing file gives pure defaults, so the saved text lists the keys that a save
  // writes, in their order. The cut method, setting name and recent file count are absent because
  // a save leaves them out.
  ASSERT_TRUE(SavePreferences(LoadPreferences(profile, "/opt/morvik"), profile));

  std::string expected = "[Option]\n";
  for (int i = 0; i < 16; ++i) expected += "Custom Color " + std::to_string(i) + "=0\n";
  // A colour is stored as a decimal number with red in the lowest byte: RGB 0, 120, 215 gives 120
  // * 256 + 215 * 65536 = 14120960.
  expected +=
      "Select Color=14120960\n"
      "Step Size Name=0\n"
      "Setting Unit=0\n"
      "Add Plot Headder=\n"
      "Add Plot Futter=M0,0,\n"
      "DXF Folder=/opt/morvik\n"
      "CUT Folder=/opt/morvik\n"
      "SortNoneDisable=0\n"
      "\n"
      "[Browse]\n"
      "Browse Folder=/opt/morvik\n"
      "Browse Tree=\n"
      "\n"
      "[Simulate]\n"
      "Simulate Time=10\n"
      "\n"
      "[UserPaper]\n";
  for (int n = 1; n <= 16; ++n) {
    expected += "UserSize " + std::to_string(n) + "=User-specified Sizes " + std::to_string(n) +
                ",210.000000,297.000000\n";
  }
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(Preferences, EveryFieldRoundTripsAndOthersKeysStay) {
  TempFolder folder;
  const fs::path path = folder / "Morvik.ini";
  // These keys are not written by a save, though some share the section [Option] with keys that
  // are. They must come through unchanged.
  const std::string others =
      "[Option]\n"
      "Recent File List=6\n"
      "[CutSpecify]\n"
      "SettingType=2\n"
      "DefaultSetting=Vinyl\n"
      "Left=-9999\n"
      "[Frame]\n"
      "ShowCmd=1\n"
      "[Recent File List]\n"
      "File1=/home/op/sign.cut\n";
  WriteBytes(path, others);
  IniProfile profile(path);

  Preferences p = LoadPreferences(profile, "/opt/morvik");
  EXPECT_EQ(p.recentFileCount, 6);
  EXPECT_EQ(p.defaultCutMethod, 2);
  EXPECT_EQ(p.defaultSettingName, "Vinyl");

  // The comma in the name is kept because the two sizes are taken from the end of the text.
  p.userMediaSizes[0] = {"Roll, 610 wide", 610.0, 15240.0};
  // The outer blanks of the name must survive the trimming of values. Both sizes are exact in six
  // decimals, so they can be compared for equality.
  p.userMediaSizes[15] = {"  A3  ", 297.25, 420.125};
  p.selectionColour = MakeRgb(255, 0, 0x80);
  // Above the signed 32-bit range: the text reads back as -1, which has to turn into the same
  // unsigned value again.
  p.customColours[0] = 0xFFFFFFFFu;
  p.customColours[15] = MakeRgb(1, 2, 3);
  p.stepSize = 3;
  p.unit = 1;
  p.headerCommands = " FS1, ";
  p.footerCommands = "";
  p.dxfFolder = "/home/op/dxf";
  p.cutFolder = "/home/op/cut files";
  // An empty folder is a stored value and must not turn into the program folder on the next load.
  p.browseFolder = "";
  p.browseTree = "/home/op;/media";
  p.sortNoneDisable = 1;
  p.simulationInterval = 25;
  p.defaultCutMethod = 1;  // neither of these two is saved here
  p.defaultSettingName = "Paper";
  p.recentFileCount = 9;  // read only
  ASSERT_TRUE(SavePreferences(p, profile));

  IniProfile reread(path);
  // A different program folder makes a lost folder key visible, as its default would be
  // "/elsewhere".
  const Preferences back = LoadPreferences(reread, "/elsewhere");
  Preferences expected = p;
  expected.programFolder = "/elsewhere";
  // These three fields come back as the file had them, not as set in the struct above.
  expected.defaultCutMethod = 2;
  expected.defaultSettingName = "Vinyl";
  expected.recentFileCount = 6;
  EXPECT_EQ(back, expected);
  EXPECT_EQ(reread.GetString("Option", "Add Plot Futter", "dflt"), "");  // empty, not default
  EXPECT_EQ(reread.GetString("CutSpecify", "Left", ""), "-9999");
  EXPECT_EQ(reread.Keys("Frame"), std::vector<std::string>{"ShowCmd"});
  EXPECT_EQ(reread.GetString("Recent File List", "File1", ""), "/home/op/sign.cut");
}

TEST(Preferences, SaveGoesOnAfterAFailedWrite) {
  TempFolder folder;
  IniProfile profile(folder / "Morvik.ini");
  Preferences p = LoadPreferences(profile, "/opt/morvik");
  p.headerCommands = "two\nlines";  // a profile value cannot hold a line end
  p.simulationInterval = 30;
  // The result reports the one refused value, although the others are written. The simulation
  // interval comes after the header commands in the save order, so its new value shows that the
  // save went on.
  EXPECT_FALSE(SavePreferences(p, profile));
  const Preferences back = LoadPreferences(IniProfile(folder / "Morvik.ini"), "/opt/morvik");
  EXPECT_EQ(back.headerCommands, "");
  EXPECT_EQ(back.simulationInterval, 30);
  EXPECT_EQ(back.footerCommands, "M0,0,");
}

TEST(Preferences, UnreadableValuesLoadAsDefaults) {
  TempFolder folder;
  const fs::path path = folder / "Morvik.ini";
  // Covers codes outside their tables, an empty number, a number followed by words, and media
  // sizes with missing or unreadable parts.
  WriteBytes(path,
             "[Option]\n"
             "Step Size Name=7\n"
             "Setting Unit=9\n"
             "Select Color=\n"
             "Custom Color 3=  255 blue\n"
             "[UserPaper]\n"
             "UserSize 1=no commas at all\n"
             "UserSize 2=\n"
             "UserSize 3=\x01\xFF,\x02,\x03\n"
             "UserSize 4=Sign,600.5,abc\n");
  const Preferences p = LoadPreferences(IniProfile(path), "/opt/morvik");
  EXPECT_EQ(p.stepSize, 0);
  EXPECT_EQ(p.unit, 0);
  EXPECT_EQ(p.selectionColour, MakeRgb(0, 120, 215));
  // The leading digits are enough, so "255 blue" is a valid colour number.
  EXPECT_EQ(p.customColours[3], 255u);
  EXPECT_EQ(p.userMediaSizes[0], DefaultUserMediaSize(1));
  EXPECT_EQ(p.userMediaSizes[1], DefaultUserMediaSize(2));
  EXPECT_EQ(p.userMediaSizes[2], (MediaSize{"\x01\xFF", 210.0, 297.0}));
  // Each part falls back alone: the width 600.5 is kept while "abc" becomes the default height
  // 297.
  EXPECT_EQ(p.userMediaSizes[3], (MediaSize{"Sign", 600.5, 297.0}));
}

TEST(Preferences, EstimatePaceFromTheProfileWithinRange) {
  struct Case {
    const char* travel;
    const char* lift;
    std::int32_t travelSpeed;
    std::int32_t liftTime;
  };
  // Travel speed runs from 1 to 1000 and lift time from 0 to 10000, both ends included. A value
  // outside gives the default rather than the nearest limit: 1001 becomes 50, not 1000. "fast"
  // reads as 0, which is below the smallest speed.
  const Case kCases[] = {
      {"80", "250", 80, 250},    {"1", "0", 1, 0},          {"1000", "10000", 1000, 10000},
      {"0", "-1", 50, 100},      {"1001", "10001", 50, 100}, {"fast", "", 50, 100},
  };
  for (const Case& c : kCases) {
    TempFolder folder;
    const fs::path path = folder / "Morvik.ini";
    WriteBytes(path, std::string("[Option]\nTravel Speed=") + c.travel + "\nLift Time=" + c.lift +
                         "\n");
    const Preferences p = LoadPreferences(IniProfile(path), "/opt/morvik");
    EXPECT_EQ(p.travelSpeed, c.travelSpeed) << c.travel;
    EXPECT_EQ(p.liftTime, c.liftTime) << c.lift;
  }
}

TEST(Preferences, UserMediaSizeText) {
  struct Case {
    std::string_view text;
    MediaSize media;  // read as user size 5
  };
  // The last two commas split the text, so "a,b,100,200" gives the name "a,b". Blanks before a
  // number and a unit after it are ignored. Width may reach 16000 and height 15240; anything
  // beyond, or not finite, gives 210 or 297 for that part alone. An empty name and the reserved
  // "Use Data-specified Size" are replaced by the numbered default, yet their sizes are kept. With
  // fewer than two commas nothing is used.
  const Case kCases[] = {
      {"A3,297.000000,420.000000", {"A3", 297.0, 420.0}},
      {"Roll 610,610.5,5000", {"Roll 610", 610.5, 5000.0}},
      {"a,b,100,200", {"a,b", 100.0, 200.0}},  // a name with commas
      {"  Padded  , 100 ,+200mm", {"  Padded  ", 100.0, 200.0}},
      {"Wide,16000,15240", {"Wide", 16000.0, 15240.0}},
      {"Too wide,16000.01,15240.01", {"Too wide", 210.0, 297.0}},
      {"Too small,49.99,-300", {"Too small", 210.0, 297.0}},
      {"Huge,1e999,nan", {"Huge", 210.0, 297.0}},
      {"Infinite,inf,0x100", {"Infinite", 210.0, 297.0}},
      {",100,200", {"User-specified Sizes 5", 100.0, 200.0}},
      {"Use Data-specified Size,100,200", {"User-specified Sizes 5", 100.0, 200.0}},
      {"only,one comma", {"User-specified Sizes 5", 210.0, 297.0}},
      {",", {"User-specified Sizes 5", 210.0, 297.0}},
      {",,", {"User-specified Sizes 5", 210.0, 297.0}},
      {"", {"User-specified Sizes 5", 210.0, 297.0}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseUserMediaSize(c.text, 5), c.media) << c.text;
  }
  EXPECT_EQ(UserMediaSizeText({"A4", 210.0, 297.0}), "A4,210.000000,297.000000");
  // Six decimals are written, so 0.1234567 is rounded to 0.123457. Writing does not apply the size
  // limits of reading.
  EXPECT_EQ(UserMediaSizeText({"x", 1234.5, 0.1234567}), "x,1234.500000,0.123457");
}

TEST(Preferences, StepAndUnitTables) {
  struct Case {
    std::int32_t code;
    std::int32_t micrometres;
    std::string_view millimetres;
    std::string_view inches;
  };
  // Points per inch are 25400 micrometres divided by the step: 25400 / 25 = 1016.
  constexpr Case kCases[] = {
      {0, 100, "0.1mm", "254 points/inch"},   {1, 50, "0.05mm", "508 points/inch"},
      {2, 25, "0.025mm", "1016 points/inch"}, {3, 10, "0.01mm", "2540 points/inch"},
      {7, 100, "0.1mm", "254 points/inch"},  // outside the table: code 0
      {-1, 100, "0.1mm", "254 points/inch"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    Preferences p;
    p.stepSize = c.code;
    // The unit affects only the displayed text, not the step itself.
    for (std::int32_t unit : {0, 1}) {
      p.unit = unit;
      EXPECT_EQ(p.StepMicrometres(), c.micrometres);
    }
    EXPECT_EQ(StepText(c.code, 0), c.millimetres);
    EXPECT_EQ(StepText(c.code, 1), c.inches);
    // An unknown unit code is shown in millimetres, like code 0.
    EXPECT_EQ(StepText(c.code, 9), c.millimetres);
  }
  EXPECT_EQ(UnitText(0), "mm");
  EXPECT_EQ(UnitText(1), "inch");
  EXPECT_EQ(UnitText(9), "mm");
}

TEST(ProfilePaths, UserProfileFollowsXdgConfigHomeThenHome) {
  struct Case {
    std::string_view xdg;
    std::string_view home;
    std::string_view path;
  };
  // A relative XDG_CONFIG_HOME is ignored as if unset, and a relative home is not used either.
  // With no usable folder the path is empty, which IniProfile treats as no file.
  constexpr Case kCases[] = {
      {"/xdg", "/home/op", "/xdg/Korvanta/Morvik.ini"},
      {"", "/home/op", "/home/op/.config/Korvanta/Morvik.ini"},
      {"relative/xdg", "/home/op", "/home/op/.config/Korvanta/Morvik.ini"},
      {"", "", ""},
      {"", "relative", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(UserProfilePath(c.xdg, c.home), fs::path(c.path)) << c.xdg << " " << c.home;
  }
}

TEST(ProfilePaths, ProgramFolderHoldsTheRunningProgram) {
  const fs::path folder = ProgramFolder();
  EXPECT_TRUE(folder.is_absolute());
  // This ties the test to the name of its own executable: renaming the build target breaks it.
  EXPECT_TRUE(fs::exists(folder / "preferences_test"));
  // Without a second argument the load uses the folder of the running program.
  EXPECT_EQ(LoadPreferences(IniProfile(fs::path())).programFolder, folder.string());
}

}  // namespace
}  // namespace morvik
