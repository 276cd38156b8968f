// The cut time estimate: command texts read as the plotter moves, and whole jobs whose lengths
// are worked out by hand.
#include "output/cut_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../prefs/temp_folder.h"
#include "conditions/condition_file.h"
#include "model/line.h"
#include "output/layout.h"

namespace morvik {
namespace {

TEST(CutEstimate, CommandTextAtTheSpeedsOfItsSlots) {
  EstimateRates rates;  // 50 cm/s travel, 0.1 s a lift, 0.1 mm steps, unset speed 10 cm/s
  CutEstimate e;
  // 10 mm at the plotter's own speed, a lift and 5 mm of travel, 20 mm in slot 2 at 20 cm/s,
  // 30 mm in slot 3 at 40 cm/s (set for slot 3 before it is chosen), then back in slot 2.
  AddCommandsToEstimate(
      "M0,0,D100,0\x03M100,50,J2,!120,2\x03*1,5,2\x03" "D300,50\x03!140,3\x03J3,D300,350\x03J2,"
      "D300,450\x03",
      rates, e);
  ASSERT_TRUE(e.Ok()) << e.error;
  EXPECT_DOUBLE_EQ(e.cutLength, 10 + 20 + 30 + 10);
  EXPECT_DOUBLE_EQ(e.unsetSpeedLength, 10);
  EXPECT_DOUBLE_EQ(e.travelLength, 5);
  EXPECT_EQ(e.lifts, 1);
  EXPECT_DOUBLE_EQ(e.cutSeconds, 10 / 100.0 + 20 / 200.0 + 30 / 400.0 + 10 / 200.0);
  EXPECT_DOUBLE_EQ(e.travelSeconds, 5 / 500.0);
  EXPECT_DOUBLE_EQ(e.liftSeconds, 0.1);

  // A second document starts raised at 0,0 with no speed sent; a move of no length is no lift.
  AddCommandsToEstimate("M0,0,D0,100\x03", rates, e);
  EXPECT_DOUBLE_EQ(e.unsetSpeedLength, 20);
  EXPECT_EQ(e.lifts, 1);

  CutEstimate broken;
  AddCommandsToEstimate("D1\x03", rates, broken);
  EXPECT_FALSE(broken.Ok());
}

TEST(CutEstimate, DurationTexts) {
  EXPECT_EQ(DurationText(0), "0:00");
  EXPECT_EQ(DurationText(59.4), "0:59");
  EXPECT_EQ(DurationText(59.5), "1:00");
  EXPECT_EQ(DurationText(3599.4), "59:59");
  EXPECT_EQ(DurationText(3600), "1:00:00");
  EXPECT_EQ(DurationText(36000 + 62), "10:01:02");
  EXPECT_EQ(DurationText(-3), "0:00");
  EXPECT_EQ(DurationText(std::nan("")), "0:00");
}

class JobEstimateTest : public ::testing::Test {
 protected:
  JobEstimateTest() {
    EXPECT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "Slow").Save({2, 10, 20, 1}));
    EXPECT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "Fast").Save({3, 30, 40, 2}));
    settings.cutSpecification.cutMethod = kCutMethodLayer;
    CutSpecRow slow;
    slow.key = 0;
    slow.name = "slow";
    slow.mediaSlots = {"Slow"};
    CutSpecRow fast = slow;
    fast.key = 1;
    fast.name = "fast";
    fast.mediaSlots = {"Fast"};
    settings.cutSpecification.layerRows = {slow, fast};
    setup.stepMicrometres = 100;
    setup.footerCommands = "M0,0,";  // back to the origin, as the preference's default
    setup.settingsFolder = folder_.Path();
  }

  void AddLine(Point a, Point b, std::int32_t layer) {
    auto line = std::make_unique<Line>();
    line->start = a;
    line->end = b;
    line->layerIndex = layer;
    line->colourNumber = 7;
    line->RecalcBounds();
    objects.Append(std::move(line));
    settings.cutOrder.groups.push_back(
        CutGroup{0, {CutItem{static_cast<std::int32_t>(objects.Count() - 1), 0, 0, 0}}});
  }

  test::TempFolder folder_;
  CutObjectList objects;
  DocumentSettings settings;
  OutputJobSetup setup;
};

TEST_F(JobEstimateTest, LengthsAndTimeOfADrawingWorkedOutByHand) {
  // 100 mm at 10 cm/s, a move of sqrt(100^2 + 50^2) mm, 100 mm at 30 cm/s, the footer's move
  // back to the origin: two lifts.
  AddLine({0, 0}, {100, 0}, 0);
  AddLine({0, 50}, {100, 50}, 1);
  objects.extMin = {0, 0};
  objects.extMax = {100, 50};
  OutputSettings& output = settings.outputSettings;
  output.dataMediaWidth = 100;
  output.dataMediaLength = 50;
  const double diagonal = std::hypot(100.0, 50.0);
  struct Case {
    std::int32_t copies;
    std::int32_t rows;  // matrix copies along X, 10 mm apart
    double travel;      // mm
  };
  // A second matrix copy starts 110 mm to the right: the move there from the first copy's
  // last cut at (100, 50) is sqrt(10^2 + 50^2), and the way back is from (210, 50).
  const Case kCases[] = {
      {1, 1, 2 * diagonal},
      {3, 1, 3 * 2 * diagonal},
      {1, 2, diagonal + std::hypot(10.0, 50.0) + diagonal + std::hypot(210.0, 50.0)},
  };
  for (const Case& c : kCases) {
    output.copies = c.copies;
    output.matrixOn = c.rows > 1;
    output.horizontalRows = c.rows;
    output.horizontalMargin = 10;
    RecomputeLayout(output);
    EstimateRates rates;
    rates.travelSpeed = 50;
    rates.liftMilliseconds = 100;
    const CutEstimate e = EstimateJob(objects, settings, setup, rates);
    ASSERT_TRUE(e.Ok()) << e.error;
    const double copies = c.copies * c.rows;
    EXPECT_NEAR(e.cutLength, copies * 200, 1e-9) << c.copies << " x " << c.rows;
    EXPECT_NEAR(e.travelLength, c.travel, 1e-9);
    EXPECT_EQ(e.lifts, 2 * static_cast<std::int64_t>(copies));
    EXPECT_NEAR(e.Seconds(), copies * (100 / 100.0 + 100 / 300.0 + 0.2) + c.travel / 500.0, 1e-9);
  }
  EXPECT_EQ(settings.outputSettings.copies, 1);  // the document's settings are its own
}

TEST_F(JobEstimateTest, NoCopiesTakeNoTime) {
  AddLine({0, 0}, {100, 0}, 0);
  objects.extMax = {100, 1};
  settings.outputSettings.copies = 0;
  RecomputeLayout(settings.outputSettings);
  const CutEstimate e = EstimateJob(objects, settings, setup, EstimateRates{});
  EXPECT_EQ(e.Seconds(), 0);
  EXPECT_EQ(e.cutLength, 0);
}

}  // namespace
}  // namespace morvik
