// The Sort Settings dialog's logic: list texts, selections, the slider and OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sort/sort_settings.h"
#include "sort/sort_settings_form.h"

namespace morvik {
namespace {

// Keeps the entries' order and drops everything but their text, so one comparison checks the
// count, the order and the rounding of a list.
std::vector<std::string> Texts(const std::vector<SortSettingsForm::Entry>& entries) {
  std::vector<std::string> texts;
  for (const auto& e : entries) texts.push_back(e.text);
  return texts;
}

// The form's second argument picks the unit: 0 shows millimetres, 1 inches.
TEST(SortSettingsForm, ListsInMillimetresAndInches) {
  const SortSettingsForm mm(SortSettings{}, 0);
  EXPECT_EQ(Texts(mm.SpacingEntries()),
            (std::vector<std::string>{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8",
                                      "0.9", "1.0"}));
  EXPECT_EQ(Texts(mm.ChainLineEntries()),
            (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "10", "15", "20"}));
  EXPECT_EQ(mm.UnitLabel(), "mm");
  const SortSettingsForm inch(SortSettings{}, 1);
  // The same eleven steps divided by 25.4 and rounded to three decimals: 0.8 mm is 0.0315 inch,
  // shown as 0.031.
  EXPECT_EQ(Texts(inch.SpacingEntries()),
            (std::vector<std::string>{"0.000", "0.004", "0.008", "0.012", "0.016", "0.020", "0.024",
                                      "0.028", "0.031", "0.035", "0.039"}));
  // Two decimals are enough here because the steps are whole millimetres: 10 mm is 0.3937 inch,
  // shown as 0.39.
  EXPECT_EQ(Texts(inch.ChainLineEntries()),
            (std::vector<std::string>{"0.00", "0.04", "0.08", "0.12", "0.16", "0.20", "0.39",
                                      "0.59", "0.79"}));
  EXPECT_EQ(inch.UnitLabel(), "inch");
}

TEST(SortSettingsForm, OpeningAndOk) {
  // `stored` lists mode, spacing in tenths of a millimetre, chain line in millimetres and
  // priority. Accepting an untouched form can still change them: a value not in its list selects
  // entry 0, so spacing 12 comes back as 0, and the priority snaps to the slider's 0, 50 or 100,
  // so 99 opens at position 1 and returns 50. The mode passes through, even 255.
  struct Case {
    SortSettings stored;
    int spacingSelection, chainSelection, slider;
    SortSettings accepted;
  } const cases[] = {
      {SortSettings{}, 5, 5, 1, SortSettings{}},
      {SortSettings{3, 5, 5, 60}, 5, 5, 1, SortSettings{3, 5, 5, 50}},
      {SortSettings{1, 5, 5, 40}, 5, 5, 0, SortSettings{1, 5, 5, 0}},     // standard becomes feed
      {SortSettings{0, 5, 7, 100}, 5, 0, 2, SortSettings{0, 5, 0, 100}},  // 7 mm is not offered
      {SortSettings{255, 12, 20, 99}, 0, 8, 1, SortSettings{255, 0, 20, 50}},
      {SortSettings{0, 10, 15, -5}, 10, 7, 0, SortSettings{0, 10, 15, 0}},
      {SortSettings{0, 10, 15, 250}, 10, 7, 2, SortSettings{0, 10, 15, 100}},
  };
  for (const Case& c : cases) {
    const SortSettingsForm form(c.stored, 0);
    EXPECT_EQ(form.SpacingSelection(), c.spacingSelection);
    EXPECT_EQ(form.ChainLineSelection(), c.chainSelection);
    EXPECT_EQ(form.SliderPosition(), c.slider);
    EXPECT_EQ(form.Accept(), c.accepted);
  }
  // Opened in inches, yet the result is in stored units: spacing entry 10 gives 10 tenths of a
  // millimetre, and chain line entry 8 gives 20 mm.
  SortSettingsForm form(SortSettings{}, 1);
  form.SelectSpacing(10);
  form.SelectChainLine(8);
  form.SetSliderPosition(0);
  form.SelectSpacing(11);     // beyond the list: ignored
  form.SetSliderPosition(3);  // beyond the slider: ignored
  EXPECT_EQ(form.Accept(), (SortSettings{0, 10, 20, 0}));
}

TEST(SortSettingsForm, TravelSearchBesideThePriority) {
  // Opening clamps the seconds to 1 to 60, and a nonzero switch such as 5 counts as on and is
  // accepted as 1.
  struct Case {
    std::int32_t optimise, seconds;  // stored
    bool shownOn;
    int shownSeconds;
  } const cases[] = {{0, 2, false, 2}, {1, 30, true, 30}, {5, 0, true, 1}, {1, 200, true, 60}};
  for (const Case& c : cases) {
    SortSettings stored;
    stored.optimiseTravel = c.optimise;
    stored.travelSeconds = c.seconds;
    const SortSettingsForm form(stored, 0);
    EXPECT_EQ(form.OptimiseTravel(), c.shownOn);
    EXPECT_EQ(form.TravelSeconds(), c.shownSeconds);
    const SortSettings accepted = form.Accept();
    EXPECT_EQ(accepted.optimiseTravel, c.shownOn ? 1 : 0);
    EXPECT_EQ(accepted.travelSeconds, c.shownSeconds);
  }
  SortSettingsForm form(SortSettings{}, 0);
  form.SetOptimiseTravel(true);
  form.SetTravelSeconds(60);
  form.SetTravelSeconds(61);  // beyond the limit: ignored
  // Out-of-range seconds are dropped, not clamped as on opening. Only this call shows the
  // difference, since clamping 61 would also leave 60, while clamping 0 would give 1.
  form.SetTravelSeconds(0);
  SortSettings expected;
  expected.optimiseTravel = 1;
  expected.travelSeconds = 60;
  EXPECT_EQ(form.Accept(), expected);
  EXPECT_TRUE(expected.HasTravelOptions());
  EXPECT_FALSE(SortSettings{}.HasTravelOptions());
}

}  // namespace
}  // namespace morvik
