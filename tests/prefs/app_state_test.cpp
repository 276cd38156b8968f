// The shell's profile state without Qt: the window placement of "Frame", the recent-file list
// and the Preferences dialog's form.
#include <gtest/gtest.h>

#include <string>

#include "prefs/ini_profile.h"
#include "prefs/preferences_form.h"
#include "prefs/recent_file_list.h"
#include "prefs/window_placement.h"
#include "temp_folder.h"

namespace morvik {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TEST(WindowPlacement, FitsTheStoredRectangleOntoTheScreen) {
  struct Case {
    WindowPlacement stored;
    std::int32_t screenWidth, screenHeight;
    WindowPlacement expected;
  };
  const Case cases[] = {
      // Off the left edge: moved right to 0 with its width kept.
      {{-50, 10, 750, 510, 1}, 1024, 768, {0, 10, 800, 510, 1, true}},
      // Off the top and left: both axes move.
      {{-10, -20, 400, 300, 3}, 1024, 768, {0, 0, 410, 320, 3, true}},
      // Past the right edge with room on the left: moved left by the excess.
      {{300, 100, 1100, 600, 1}, 1024, 768, {224, 100, 1024, 600, 1, true}},
      // The excess is larger than the left edge: moved to 0, then cut at the screen.
      {{100, 100, 1300, 600, 1}, 1024, 768, {0, 100, 1024, 600, 1, true}},
      // Past the bottom edge.
      {{0, 500, 800, 900, 1}, 1024, 768, {0, 368, 800, 768, 1, true}},
      // Larger than the screen from a negative edge: moved to 0, then cut.
      {{-100, 0, 1200, 500, 1}, 1024, 768, {0, 0, 1024, 500, 1, true}},
      // Minimised: kept minimised and not restored to maximised.
      {{10, 10, 650, 410, 2}, 1024, 768, {10, 10, 650, 410, 2, false}},
      // Inside the screen: unchanged.
      {{10, 20, 650, 420, 1}, 1024, 768, {10, 20, 650, 420, 1, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitWindowPlacement(c.stored, c.screenWidth, c.screenHeight), c.expected)
        << c.stored.left << "," << c.stored.top << "," << c.stored.right << "," << c.stored.bottom;
  }
}

TEST(WindowPlacement, ExtremeStoredValuesDoNotWrap) {
  const WindowPlacement fitted =
      FitWindowPlacement({INT32_MIN + 1, 0, INT32_MAX, 100, 1}, 1024, 768);
  EXPECT_EQ(fitted.left, 0);
  EXPECT_EQ(fitted.right, 1024);
}

TEST(WindowPlacement, ReadsAndWritesTheFrameKeys) {
  TempFolder folder;
  IniProfile profile(folder / "Morvik.ini");
  EXPECT_FALSE(ReadWindowPlacement(profile).has_value());

  ASSERT_TRUE(WriteWindowPlacement(profile, {-50, 10, 750, 510, 3}));
  EXPECT_EQ(ReadBytes(folder / "Morvik.ini"),
            "[Frame]\nLeft=-50\nTop=10\nRight=750\nBottom=510\nShowCmd=3\n");
  const auto read = ReadWindowPlacement(IniProfile(folder / "Morvik.ini"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, (WindowPlacement{-50, 10, 750, 510, 3}));
}

TEST(WindowPlacement, IncompleteOrEmptyPlacementsGiveTheDefault) {
  const char* profiles[] = {
      "[Frame]\nLeft=0\nTop=0\nRight=800\nBottom=600\n",                 // no ShowCmd
      "[Frame]\nLeft=-9999\nTop=0\nRight=800\nBottom=600\nShowCmd=1\n",  // marked missing
      "[Frame]\nLeft=800\nTop=0\nRight=800\nBottom=600\nShowCmd=1\n",    // no width
      "[Frame]\nLeft=0\nTop=600\nRight=800\nBottom=10\nShowCmd=1\n",     // inside out
  };
  for (const char* text : profiles) {
    TempFolder folder;
    WriteBytes(folder / "Morvik.ini", text);
    EXPECT_FALSE(ReadWindowPlacement(IniProfile(folder / "Morvik.ini")).has_value()) << text;
  }
}

TEST(RecentFileList, AddsToTheFrontWithoutDuplicatesUpToItsCapacity) {
  RecentFileList list(3);
  list.Add("/a.dxf");
  list.Add("/b.dxf");
  list.Add("/c.cut");
  list.Add("/a.dxf");
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/a.dxf", "/c.cut", "/b.dxf"}));
  list.Add("/d.dxf");
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d.dxf", "/a.dxf", "/c.cut"}));
  list.Remove("/a.dxf");
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d.dxf", "/c.cut"}));

  RecentFileList none(0);
  none.Add("/a.dxf");
  EXPECT_TRUE(none.Entries().empty());
  EXPECT_EQ(RecentFileList(500).Capacity(), 16u);
  EXPECT_EQ(RecentFileList(-3).Capacity(), 0u);
}

TEST(RecentFileList, RoundTripsThroughTheProfile) {
  TempFolder folder;
  IniProfile profile(folder / "Morvik.ini");
  RecentFileList list(4);
  list.Add("/w/one.dxf");
  list.Add("/w/two.cut");
  ASSERT_TRUE(list.Save(profile));
  EXPECT_EQ(ReadBytes(folder / "Morvik.ini"),
            "[Recent File List]\nFile1=/w/two.cut\nFile2=/w/one.dxf\nFile3=\nFile4=\n");

  // A shorter list reads only its slots; gaps and repeats in a hand-edited file are skipped.
  WriteBytes(folder / "Other.ini",
             "[Recent File List]\nFile1=/x.dxf\nFile2=\nFile3=/x.dxf\nFile4=/y.dxf\n");
  RecentFileList read(3);
  read.Load(IniProfile(folder / "Other.ini"));
  EXPECT_EQ(read.Entries(), (std::vector<std::string>{"/x.dxf"}));
  RecentFileList wider(4);
  wider.Load(IniProfile(folder / "Other.ini"));
  EXPECT_EQ(wider.Entries(), (std::vector<std::string>{"/x.dxf", "/y.dxf"}));
}

TEST(PreferencesForm, SwitchingTheUnitKeepsTheStepCode) {
  Preferences preferences;
  preferences.unit = 1;
  preferences.stepSize = 2;
  PreferencesForm form(preferences);
  auto choices = form.StepChoices();
  ASSERT_EQ(choices.size(), 4u);
  EXPECT_EQ(choices[2].text, "1016 points/inch");
  EXPECT_EQ(choices[3].text, "2540 points/inch");

  form.SetUnit(0);
  choices = form.StepChoices();
  EXPECT_EQ(form.StepCode(), 2);
  EXPECT_EQ(choices[static_cast<std::size_t>(form.StepCode())].text, "0.025mm");
  EXPECT_EQ(choices[0].text, "0.1mm");
  EXPECT_EQ(PreferencesForm::UnitTexts(), (std::vector<std::string>{"mm", "inch"}));

  // Values outside the lists show and save as their first entries.
  preferences.unit = 7;
  preferences.stepSize = -1;
  PreferencesForm odd(preferences);
  EXPECT_EQ(odd.Unit(), 0);
  EXPECT_EQ(odd.StepCode(), 0);
}

TEST(PreferencesForm, OkTrimsTheCommandsAndCopiesOnlyItsFields) {
  Preferences preferences;
  preferences.dxfFolder = "/drawings";
  PreferencesForm form(preferences);
  form.SetUnit(1);
  form.SetStepCode(3);
  form.SetSelectionColour(MakeRgb(7, 128, 255));
  EXPECT_EQ(form.ColourTexts(), (std::array<std::string, 3>{"  7", "128", "255"}));
  form.Accept("  \tIN; PA0,0;  ", "   ");

  Preferences changed = preferences;
  form.ApplyTo(changed);
  EXPECT_EQ(changed.headerCommands, "IN; PA0,0;");
  EXPECT_EQ(changed.footerCommands, "");  // an emptied footer stays empty
  EXPECT_EQ(changed.unit, 1);
  EXPECT_EQ(changed.stepSize, 3);
  EXPECT_EQ(changed.selectionColour, MakeRgb(7, 128, 255));
  EXPECT_EQ(changed.dxfFolder, "/drawings");

  // Cancel is simply not applying: the form never touches the preferences it was made from.
  EXPECT_EQ(preferences.footerCommands, "M0,0,");
}

TEST(PreferencesForm, EmptiedCommandsAreSavedAsEmptyStrings) {
  TempFolder folder;
  IniProfile profile(folder / "Morvik.ini");
  Preferences preferences = LoadPreferences(profile, "/opt/morvik");
  PreferencesForm form(preferences);
  form.Accept("", "");
  form.ApplyTo(preferences);
  ASSERT_TRUE(SavePreferences(preferences, profile));
  const Preferences read = LoadPreferences(IniProfile(folder / "Morvik.ini"), "/opt/morvik");
  EXPECT_EQ(read.headerCommands, "");
  EXPECT_EQ(read.footerCommands, "");
}

TEST(PreferencesForm, ThePaceFieldsTakeTheirRangesAndNothingElse) {
  struct Case {
    const char* travel;
    const char* lift;
    std::int32_t travelSpeed;  // taken; 0: refused
    std::int32_t liftTime;
    const char* message;
  };
  const char* const kSpeedMessage = "Please enter an integer between 1 and 1000.";
  const char* const kLiftMessage = "Please input a value in the range 0.000 to 10.000.";
  const Case kCases[] = {
      {"80", "0.25", 80, 250, nullptr},      {" 1 ", "0", 1, 0, nullptr},
      {"+1000", "10", 1000, 10000, nullptr}, {"50", ".1", 50, 100, nullptr},
      {"50", "0.0004", 50, 0, nullptr},  // to the nearest millisecond
      {"50", "1.2345", 50, 1235, nullptr},   {"0", "0.1", 0, 0, kSpeedMessage},
      {"1001", "0.1", 0, 0, kSpeedMessage},  {"99999999999", "0.1", 0, 0, kSpeedMessage},
      {"-5", "0.1", 0, 0, kSpeedMessage},    {"5.5", "0.1", 0, 0, kSpeedMessage},
      {"", "0.1", 0, 0, kSpeedMessage},      {"fast", "0.1", 0, 0, kSpeedMessage},
      {"50", "10.001", 0, 0, kLiftMessage},  {"50", "-0.1", 0, 0, kLiftMessage},
      {"50", "1e2", 0, 0, kLiftMessage},     {"50", "0.1.2", 0, 0, kLiftMessage},
      {"50", ".", 0, 0, kLiftMessage},       {"50", "", 0, 0, kLiftMessage},
      {"0", "x", 0, 0, kSpeedMessage},  // the first field that fails is the one said
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.travel) + " / " + c.lift);
    Preferences preferences;
    preferences.travelSpeed = 70;
    preferences.liftTime = 150;
    PreferencesForm form(preferences);
    const std::optional<PaceFieldError> error = form.AcceptPace(c.travel, c.lift);
    Preferences applied = preferences;
    form.ApplyTo(applied);
    if (c.message == nullptr) {
      EXPECT_FALSE(error) << error->message;
      EXPECT_EQ(applied.travelSpeed, c.travelSpeed);
      EXPECT_EQ(applied.liftTime, c.liftTime);
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->message, c.message);
      EXPECT_EQ(error->field,
                c.message == kSpeedMessage ? PaceField::TravelSpeed : PaceField::LiftTime);
      // Nothing of a refused pair is taken.
      EXPECT_EQ(applied.travelSpeed, 70);
      EXPECT_EQ(applied.liftTime, 150);
    }
  }
}

TEST(PreferencesForm, ThePaceShowsInWholeCentimetresAndSecondsAndIsSavedOnceChanged) {
  const struct {
    std::int32_t liftTime;
    const char* text;
  } kTexts[] = {{100, "0.1"}, {0, "0.0"}, {250, "0.25"}, {1005, "1.005"}, {10000, "10.0"}};
  for (const auto& t : kTexts) {
    Preferences preferences;
    preferences.liftTime = t.liftTime;
    EXPECT_EQ(PreferencesForm(preferences).LiftTimeText(), t.text);
  }
  EXPECT_EQ(PreferencesForm(Preferences{}).TravelSpeedText(), "50");

  TempFolder folder;
  const auto path = folder / "Morvik.ini";
  Preferences preferences = LoadPreferences(IniProfile(path), "/opt/morvik");
  {
    IniProfile profile(path);
    ASSERT_TRUE(SavePreferences(preferences, profile));
  }
  // The defaults add no keys to a profile that never had them.
  EXPECT_TRUE(IniProfile(path).GetString("Option", "Travel Speed", "none") == "none");
  PreferencesForm form(preferences);
  ASSERT_FALSE(form.AcceptPace("120", "0.05"));
  form.ApplyTo(preferences);
  {
    IniProfile profile(path);
    ASSERT_TRUE(SavePreferences(preferences, profile));
  }
  Preferences read = LoadPreferences(IniProfile(path), "/opt/morvik");
  EXPECT_EQ(read.travelSpeed, 120);
  EXPECT_EQ(read.liftTime, 50);
  // Back to the defaults: the keys stay, with the defaults in them.
  PreferencesForm back(read);
  ASSERT_FALSE(back.AcceptPace("50", "0.1"));
  back.ApplyTo(read);
  {
    IniProfile profile(path);
    ASSERT_TRUE(SavePreferences(read, profile));
  }
  EXPECT_EQ(IniProfile(path).GetString("Option", "Travel Speed", "none"), "50");
  EXPECT_EQ(LoadPreferences(IniProfile(path), "/opt/morvik").liftTime, 100);
}

}  // namespace
}  // namespace morvik
