// A resizable dialog's placement: the five profile values and how a stored rectangle comes
// back at least at its design size and on the screen.
#include "conditions/sized_dialog_placement.h"

#include <gtest/gtest.h>

#include "../platform/memory_profile.h"

namespace morvik {
namespace {

// Checks how a stored dialog rectangle becomes a window placement and how its values pass through
// the profile. Load or direct assignment fills the fields, BuildPlacement fits them to the design
// size and the screen, and Record followed by Save writes them back. A missing value means that no
// placement is built.
struct Rect {
  std::int32_t left, top, right, bottom;
};

// expected counts only when builds is true; the last case leaves it at zeros.
struct PlacementCase {
  const char* what;
  Rect saved;
  bool builds;
  Rect expected;
};

TEST(SizedDialogPlacement, BuildsAtLeastTheDesignSizeOnTheScreen) {
  // Design client 300 x 200; frames 4 px, caption 20 px: at least 308 x 228 outside.
  const DialogSize design{300, 200};
  const DialogMetrics metrics{4, 4, 20, 1024, 768};
  // Size is settled first, then position. A width of 100 grows to 308, so right is 100 + 308 =
  // 408. A width of 1200 is cut to 1024 and starts at 0. At left 900 a width of 400 would pass the
  // edge, so left becomes 1024 - 400 = 624.
  const PlacementCase cases[] = {
      {"as saved", {100, 50, 500, 400}, true, {100, 50, 500, 400}},
      {"narrower and lower than the design", {100, 50, 200, 100}, true, {100, 50, 408, 278}},
      {"left -50 keeps its width", {-50, 10, 350, 300}, true, {0, 10, 400, 300}},
      {"top -30 keeps its height", {10, -30, 410, 300}, true, {10, 0, 410, 330}},
      {"wider than the screen", {100, 0, 1300, 300}, true, {0, 0, 1024, 300}},
      {"past the right edge moves left", {900, 0, 1300, 300}, true, {624, 0, 1024, 300}},
      {"past the bottom moves up", {0, 600, 400, 900}, true, {0, 468, 400, 768}},
      {"no value", {SizedDialogPlacement::kNone, 0, 100, 100}, false, {}},
  };
  for (const PlacementCase& c : cases) {
    SizedDialogPlacement placement("CutSpecify");
    placement.left = c.saved.left;
    placement.top = c.saved.top;
    placement.right = c.saved.right;
    placement.bottom = c.saved.bottom;
    placement.showCmd = kShowNormal;
    const std::optional<WindowPlacement> built = placement.BuildPlacement(design, metrics);
    // Must stop the test on a mismatch, because the lines below read the value.
    ASSERT_EQ(built.has_value(), c.builds) << c.what;
    if (!built) continue;
    EXPECT_EQ(built->left, c.expected.left) << c.what;
    EXPECT_EQ(built->top, c.expected.top) << c.what;
    EXPECT_EQ(built->right, c.expected.right) << c.what;
    EXPECT_EQ(built->bottom, c.expected.bottom) << c.what;
    EXPECT_EQ(built->showCmd, kShowNormal) << c.what;
  }
  EXPECT_EQ(SizedDialogPlacement::MinimumTrackSize(design, metrics), (DialogSize{308, 228}));
}

TEST(SizedDialogPlacement, ValuesLiveInTheDialogsSection) {
  test::MemoryProfile profile;
  SizedDialogPlacement fresh("CutSpecify\\MediaList");
  fresh.Load(profile);
  EXPECT_EQ(fresh.left, SizedDialogPlacement::kNone);
  // The screen and design size are valid here, so only the missing values can prevent a placement.
  EXPECT_FALSE(fresh.BuildPlacement({10, 10}, {0, 0, 0, 1000, 1000}).has_value());
  // Closing a dialog that was never placed still writes all five keys.
  fresh.Record(WindowPlacement{5, 6, 305, 206, kShowMaximised});
  ASSERT_TRUE(fresh.Save(profile));
  // Asked for in lower case although saved in mixed case: section names ignore case.
  EXPECT_EQ(profile.Keys("cutspecify\\medialist"),
            (std::vector<std::string>{"Left", "Top", "Right", "Bottom", "ShowCmd"}));
  SizedDialogPlacement again("CutSpecify\\MediaList");
  again.Load(profile);
  EXPECT_EQ(again.right, 305);
  EXPECT_EQ(again.showCmd, kShowMaximised);
  // The backslash is part of the section's name, so nothing may land in "CutSpecify" itself.
  EXPECT_TRUE(profile.Keys("CutSpecify").empty());
}

}  // namespace
}  // namespace morvik
