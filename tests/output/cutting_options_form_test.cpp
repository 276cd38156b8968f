// The "Cutting" page's fields: lengths in either unit with their ranges, the resume fields,
// and what stays when an option is off.
#include "output/cutting_options_form.h"

#include <gtest/gtest.h>

#include <string>

#include "output/layout.h"
#include "output/layout_units.h"

namespace morvik {
namespace {

TEST(CuttingOptionsForm, FieldsReadTheirRangesInTheUnitShown) {
  struct Case {
    std::int32_t unit;
    CuttingField field;
    const char* text;
    const char* message;  // nullptr: taken
  };
  const Case kCases[] = {
      {kUnitMm, CuttingField::OvercutLength, "2", nullptr},
      {kUnitMm, CuttingField::OvercutLength, "0", nullptr},
      {kUnitMm, CuttingField::OvercutLength, "2.01",
       "Please input a value in the range 0.00 to 2.00."},
      {kUnitMm, CuttingField::OvercutLength, "one",
       "Please input a value in the range 0.00 to 2.00."},
      {kUnitInch, CuttingField::OvercutLength, "0.07", nullptr},
      {kUnitInch, CuttingField::OvercutLength, "0.08",
       "Please input a value in the range 0.00 to 0.07."},
      {kUnitMm, CuttingField::WeedBorderDistance, "0.5",
       "Please input a value in the range 1.00 to 100.00."},
      {kUnitMm, CuttingField::WeedLineSpacing, "1000", nullptr},
      {kUnitMm, CuttingField::WeedLineSpacing, "4.99",
       "Please input a value in the range 5.00 to 1000.00."},
      {kUnitMm, CuttingField::WeedClearance, "0.4",
       "Please input a value in the range 0.50 to 50.00."},
      {kUnitMm, CuttingField::ResumeGroup, "x", "That value is invalid."},
      {kUnitMm, CuttingField::ResumeGroup, " 7 ", nullptr},
      {kUnitMm, CuttingField::ResumeGroup, "8", "The group to start at must lie from 1 to 7."},
      {kUnitMm, CuttingField::ResumePass, "6", "The pass to start in must lie from 1 to 5."},
      {kUnitMm, CuttingField::ResumeMatrixCopy, "2",
       "The matrix copy to start in must lie from 1 to 1."},
      {kUnitMm, CuttingField::ResumePage, "2", "The page to start on must lie from 1 to 1."},
      {kUnitMm, CuttingField::ResumeCopy, "2", nullptr},
      {kUnitMm, CuttingField::ResumeCopy, "0", "The repeat copy to start in must lie from 1 to 2."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Built anew for each row, because the form writes accepted values back into the settings it
    // was given.
    OutputSettings settings;
    settings.copies = 2;
    settings.dataMediaWidth = 100;
    settings.dataMediaLength = 50;
    // A length field is read only while its option is on; with these off, the out-of-range rows
    // would pass unread.
    settings.overcutOn = settings.weedBorderOn = settings.weedLinesOn = true;
    RecomputeLayout(settings);
    // The 7 and 5 are the upper limits for the resume group and pass; the limit of 2 for the
    // repeat copy comes from settings.copies.
    CuttingOptionsForm form(settings, c.unit, 7, 5);
    form.SetText(c.field, c.text);
    const std::optional<CuttingFieldError> error = form.Validate();
    if (c.message == nullptr) {
      // The streamed message is evaluated only when the expectation fails, which is when error
      // holds a value.
      EXPECT_FALSE(error) << error->message;
    } else {
      // Ends the test here if nothing was refused, before the empty optional is dereferenced
      // below.
      ASSERT_TRUE(error);
      EXPECT_EQ(error->field, c.field);
      EXPECT_EQ(error->message, c.message);
    }
  }
}

TEST(CuttingOptionsForm, OptionsOffKeepTheirValuesAndEmptyResumeFieldsAreTheStart) {
  OutputSettings settings;
  settings.overcutLength = 1.5;
  CuttingOptionsForm form(settings, kUnitInch, 3, 1);
  // 1.5 mm is 0.059 inch, shown rounded to two decimals.
  EXPECT_EQ(form.Text(CuttingField::OvercutLength), "0.06");
  EXPECT_FALSE(form.FieldEnabled(CuttingField::OvercutLength));
  form.SetText(CuttingField::OvercutLength, "not read");
  form.SetText(CuttingField::ResumeGroup, "  ");
  EXPECT_FALSE(form.Validate());
  // Exactly 1.5: reading the shown 0.06 back would have given 1.524.
  EXPECT_EQ(settings.overcutLength, 1.5);
  EXPECT_TRUE(form.Resume().AtStart());

  // Switched on after the form was built: the form works on this same object, so the next Validate
  // reads the overcut field.
  settings.overcutOn = true;
  form.SetText(CuttingField::OvercutLength, "0.05");
  form.OfferResumeGroup(3);
  EXPECT_EQ(form.Text(CuttingField::ResumeGroup), "3");
  EXPECT_FALSE(form.Validate());
  // 0.05 inch times 25.4.
  EXPECT_DOUBLE_EQ(settings.overcutLength, 1.27);
  EXPECT_EQ(form.Resume(), (ResumePoint{1, 0, 1, 1, 3}));
}

TEST(CuttingOptionsForm, TheJobAsTypedIsReadIntoTheLayoutGivenAndLeavesTheFormAsItWas) {
  OutputSettings settings;
  settings.dataMediaWidth = 100;
  settings.dataMediaLength = 50;
  settings.overcutOn = true;
  settings.overcutLength = 1.0;
  RecomputeLayout(settings);
  CuttingOptionsForm form(settings, kUnitMm, 7, 5);
  // The dialog's layout with the copies typed: 3 where the settings still hold 1.
  OutputSettings layout = settings;
  layout.copies = 3;
  form.SetText(CuttingField::OvercutLength, "0.5");
  form.SetText(CuttingField::ResumeGroup, "4");
  form.SetText(CuttingField::ResumeCopy, "3");
  // The first number is the repeat copy and the last the group. Copy 3 passes because its limit is
  // taken from the layout handed in, which has 3 copies.
  EXPECT_EQ(form.TypedJob(layout), (ResumePoint{3, 0, 1, 1, 4}));
  EXPECT_DOUBLE_EQ(layout.overcutLength, 0.5);
  EXPECT_DOUBLE_EQ(settings.overcutLength, 1.0);
  EXPECT_TRUE(form.Resume().AtStart());
  // Against the settings' single copy the same point is refused, so Validate takes nothing.
  ASSERT_TRUE(form.Validate());
  EXPECT_TRUE(form.Resume().AtStart());

  struct Case {
    const char* group;
    const char* overcut;
    bool taken;
  };
  const Case kCases[] = {
      {"", "0.5", true},    // the start
      {"7", "0.5", true},   // the last group
      {"8", "0.5", false},  // past the order
      {"x", "0.5", false},
      {"2", "3", false},  // a length out of range spoils the estimate as it would the job
  };
  // Clears the 3 typed earlier; the rows below use the settings' single copy, so it would make
  // every one of them fail.
  form.SetText(CuttingField::ResumeCopy, "");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.group);
    form.SetText(CuttingField::ResumeGroup, c.group);
    form.SetText(CuttingField::OvercutLength, c.overcut);
    // A fresh copy per row, since TypedJob writes the typed lengths into its argument.
    OutputSettings typed = settings;
    EXPECT_EQ(form.TypedJob(typed).has_value(), c.taken);
  }
}

}  // namespace
}  // namespace morvik
