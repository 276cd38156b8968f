// The layout pages' form: messages and order of validation in mm and inches, the texts it
// shows, the rules between the check boxes, the change events and Calculate.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/layout.h"
#include "output/layout_units.h"
#include "output/output_layout_form.h"
#include "output/output_settings.h"

namespace morvik {
namespace {

using F = LayoutField;

// A 200 x 100 mm drawing on A4: offsets may go down to -199.99 and -99.99 mm.
OutputSettings Record() {
  // Whatever is not set here keeps its default, and the tests lean on those defaults being valid:
  // Validate reports the first bad field, so a bad default would hide the field under test.
  OutputSettings s;
  s.media = {"A4", 210.0, 297.0};
  s.dataMediaWidth = 200.0;
  s.dataMediaLength = 100.0;
  return s;
}

// One text typed into one field of a fresh form. Unit 0 is millimetres and 1 is inches; the
// message is compared whole, so even the full stop that ends some ranges and not others counts.
struct MessageCase {
  std::int32_t unit;
  F field;
  const char* text;
  const char* message;  // nullptr: valid
};

// The fields do not read text alike. Scaling takes bare digits, so "+50", " 50" and "50.0" fail,
// while an offset may have spaces and a plus sign. Page and matrix numbers may have a fraction,
// which does not help them over a limit: 100.9 passes a maximum of 100, but 0.9 fails a minimum of
// 1. Limits in inches are cut, not rounded, to two decimals: 50 mm is 1.9685 inches and is shown
// as 1.96.
TEST(LayoutForm, ValidationMessages) {
  const char* invalid = "That value is invalid.";
  const MessageCase cases[] = {
      {0, F::Scaling, "", invalid},
      {0, F::Scaling, "12a", invalid},
      {0, F::Scaling, "+50", invalid},
      {0, F::Scaling, " 50", invalid},
      {0, F::Scaling, "50.0", invalid},
      {0, F::Scaling, "0", "Please input a value in the range 1 to 400"},
      {0, F::Scaling, "401", "Please input a value in the range 1 to 400"},
      {0, F::Scaling, "99999999999999", "Please input a value in the range 1 to 400"},
      {0, F::Scaling, "400", nullptr},
      {0, F::OffsetX, "abc", "Please input a value in the range -199.99 to 10000.00."},
      {0, F::OffsetX, "1.2.3", "Please input a value in the range -199.99 to 10000.00."},
      {0, F::OffsetX, "-", "Please input a value in the range -199.99 to 10000.00."},
      {0, F::OffsetX, "-200", "Please input a value in the range -199.99 to 10000.00."},
      {0, F::OffsetX, "10000.01", "Please input a value in the range -199.99 to 10000.00."},
      {0, F::OffsetX, "-199.99", nullptr},
      {0, F::OffsetX, "  +5.5 ", nullptr},
      {0, F::OffsetY, "-100", "Please input a value in the range -99.99 to 10000.00."},
      {0, F::CutFrame, "50.01", "Please input a value in the range 0.00 to 50.00."},
      {0, F::CutFrame, "-0.5", "Please input a value in the range 0.00 to 50.00."},
      {0, F::CutFrame, ".5", nullptr},
      {0, F::FeedLength, "16000.5", "Please input a value in the range 0.00 to 16000.00."},
      {0, F::Overlap, "x", invalid},
      {0, F::Overlap, "", invalid},
      {0, F::Overlap, "101", "Please input a value in the range 0 to 100"},
      {0, F::Overlap, "-1", "Please input a value in the range 0 to 100"},
      {0, F::Overlap, "100", nullptr},
      {0, F::FirstPage, "0", invalid},
      {0, F::FirstPage, "0.9", invalid},
      {0, F::FirstPage, "", invalid},
      {0, F::FirstPage, "1.7", nullptr},
      {0, F::LastPage, "abc", invalid},
      {0, F::LastPage, "0", invalid},
      {0, F::LastPage, "  ", nullptr},
      {0, F::VerticalLines, "0", "Please input a value in the range 1 to 100"},
      {0, F::VerticalLines, "x", "Please input a value in the range 1 to 100"},
      {0, F::HorizontalRows, "101", "Please input a value in the range 1 to 100"},
      {0, F::HorizontalRows, "100.9", nullptr},
      {0, F::VerticalMargin, "100.5", "Please input a value in the range 0.00 to 100.00."},
      {0, F::HorizontalMargin, "-1", "Please input a value in the range 0.00 to 100.00."},
      {1, F::OffsetX, "x", "Please input a value in the range -7.87 to 393.70."},
      {1, F::OffsetY, "-3.94", "Please input a value in the range -3.93 to 393.70."},
      {1, F::CutFrame, "2", "Please input a value in the range 0.00 to 1.96."},
      {1, F::FeedLength, "630", "Please input a value in the range 0.00 to 629.92."},
      {1, F::Overlap, "3.95", "Please input a value in the range 0.00 to 3.93."},
      {1, F::Overlap, "?", invalid},
      {1, F::VerticalMargin, "4", "Please input a value in the range 0.00 to 3.93."},
      {1, F::HorizontalRows, "0", "Please input a value in the range 1 to 100"},
  };
  for (const MessageCase& c : cases) {
    // A new record and form for each case keep one case's text from causing the error of the next.
    OutputSettings s = Record();
    OutputLayoutForm form(s, c.unit);
    form.SetText(c.field, c.text);
    const std::optional<LayoutFieldError> error = form.Validate();
    const std::string what = std::string("unit ") + std::to_string(c.unit) + " field " +
                             std::to_string(static_cast<int>(c.field)) + " \"" + c.text + "\"";
    if (c.message == nullptr) {
      // The message after << is evaluated when the expectation fails, which is when error holds a
      // value, so the dereference is valid.
      EXPECT_FALSE(error) << what << ": " << error->message;
    } else {
      // ASSERT leaves the test here, because the next two checks dereference error.
      ASSERT_TRUE(error) << what;
      EXPECT_EQ(error->field, c.field) << what;
      EXPECT_EQ(error->message, c.message) << what;
    }
  }
}

// The smaller side of the medium sets the limit, whichever side that is, and an overlap equal to
// it is refused: 80 on 80 x 90 and 60 on 95 x 60. All four texts are within 0 to 100, so the
// general range check cannot be what rejects them.
TEST(LayoutForm, OverlapMustStaySmallerThanTheMedium) {
  const struct {
    double width, length;
    const char* text;
    bool valid;
  } cases[] = {
      {80, 90, "79", true},
      {80, 90, "80", false},
      {95, 60, "60", false},
      {95, 60, "59.9", true},
  };
  for (const auto& c : cases) {
    OutputSettings s = Record();
    s.media = {"Small", c.width, c.length};
    OutputLayoutForm form(s, kUnitMm);
    form.SetText(F::Overlap, c.text);
    const std::optional<LayoutFieldError> error = form.Validate();
    EXPECT_EQ(!error, c.valid) << c.text;
    if (error) {
      EXPECT_EQ(error->message, "Exceeds valid area.");
    }
  }
}

// The list is in the order in which Validate must look at the fields. All twelve start out bad and
// are put right one at a time, so each call has to report the next entry.
TEST(LayoutForm, ValidationGoesInOrderAndKeepsTheLastValidValue) {
  const std::vector<std::pair<F, const char*>> fields = {
      {F::Scaling, "0"},        {F::OffsetX, "x"},        {F::OffsetY, "x"},
      {F::CutFrame, "x"},       {F::FeedLength, "x"},     {F::Overlap, "x"},
      {F::FirstPage, "x"},      {F::LastPage, "x"},       {F::VerticalLines, "x"},
      {F::HorizontalRows, "x"}, {F::VerticalMargin, "x"}, {F::HorizontalMargin, "x"},
  };
  OutputSettings s = Record();
  OutputLayoutForm form(s, kUnitMm);
  for (const auto& [field, text] : fields) form.SetText(field, text);
  EXPECT_FALSE(form.ValidateSilently());
  EXPECT_EQ(s, Record()) << "nothing invalid is stored";

  // Stops at the first bad field each time; a field checked out of turn would show up here as the
  // wrong error->field.
  for (const auto& [field, text] : fields) {
    const std::optional<LayoutFieldError> error = form.Validate();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->field, field);
    // This depends on the numeric order of LayoutField: values 0 to 4, Scaling to FeedLength, are
    // on the Option page and the rest on the Page page. A new enumerator put among the first five
    // shifts the boundary.
    EXPECT_EQ(PageOf(field),
              static_cast<std::size_t>(field) < 5 ? LayoutPage::Option : LayoutPage::Page);
    // The text "2" is within the range of all the other fields, and being positive it stays a
    // valid offset even after the scale has dropped to 2 %. LastPage is emptied instead, which is
    // stored as -1.
    form.SetText(field, field == F::LastPage ? "" : "2");
  }
  EXPECT_FALSE(form.Validate());
  EXPECT_EQ(s.scalePercent, 2);
  EXPECT_EQ(s.lastPage, -1);
  EXPECT_DOUBLE_EQ(s.horizontalMargin, 2.0);
}

// Silent validation does not stop at the first error: Scaling comes first and is bad, yet the cut
// frame and rows after it are stored, and the scale stays at 100.
TEST(LayoutForm, SilentValidationStoresWhatIsValid) {
  OutputSettings s = Record();
  OutputLayoutForm form(s, kUnitMm);
  form.SetText(F::Scaling, "x");
  form.SetText(F::CutFrame, "12.5");
  form.SetText(F::HorizontalRows, "7");
  EXPECT_FALSE(form.ValidateSilently());
  EXPECT_EQ(s.scalePercent, 100);
  EXPECT_DOUBLE_EQ(s.cutFrameDistance, 12.5);
  EXPECT_EQ(s.horizontalRows, 7);
  // Limited to one page, the check ignores the bad Scaling text, which belongs to the Option page.
  EXPECT_TRUE(form.ValidateSilently(LayoutPage::Page));
}

// Lengths are rounded to two decimals, but an overlap in millimetres is cut to a whole number:
// 12.7 shows as 12, not 13. In inches the same overlap has decimals, 12.7 / 25.4 = 0.50.
TEST(LayoutForm, TextsInMillimetresAndInches) {
  OutputSettings s = Record();
  s.offsetX = 12.346;
  s.offsetY = -1.0;
  s.overlap = 12.7;
  s.cutFrameDistance = 25.4;
  s.lastPage = -1;
  OutputLayoutForm mm(s, kUnitMm);
  EXPECT_EQ(mm.Text(F::OffsetX), "12.35");
  EXPECT_EQ(mm.Text(F::OffsetY), "-1.00");
  EXPECT_EQ(mm.Text(F::Overlap), "12");
  EXPECT_EQ(mm.Text(F::CutFrame), "25.40");
  EXPECT_EQ(mm.Text(F::LastPage), "");
  EXPECT_EQ(mm.Text(F::Scaling), "100");
  EXPECT_EQ(mm.UnitLabel(), "mm");
  // The second form reads the same record; the unit changes the texts, while the stored lengths
  // stay in millimetres.
  OutputLayoutForm inch(s, kUnitInch);
  EXPECT_EQ(inch.Text(F::OffsetX), "0.49");
  EXPECT_EQ(inch.Text(F::Overlap), "0.50");
  EXPECT_EQ(inch.Text(F::CutFrame), "1.00");
  EXPECT_EQ(inch.Text(F::VerticalMargin), "0.39");
  EXPECT_EQ(inch.UnitLabel(), "inch");
}

// Entered inches are multiplied by 25.4 and stored unrounded, as the cut frame shows; the overlap
// is the exception, where 8.46582 becomes 8.4.
TEST(LayoutForm, EnteredInchesBecomeMillimetres) {
  OutputSettings s = Record();
  OutputLayoutForm form(s, kUnitInch);
  form.SetText(F::OffsetX, "1");
  form.SetText(F::CutFrame, "0.3333");
  form.SetText(F::Overlap, "0.3333");  // 8.46582 mm, cut to whole tenths
  EXPECT_FALSE(form.Validate());
  EXPECT_DOUBLE_EQ(s.offsetX, 25.4);
  EXPECT_DOUBLE_EQ(s.cutFrameDistance, 0.3333 * 25.4);
  EXPECT_DOUBLE_EQ(s.overlap, 84 * 0.1);
}

// Showing a length rounded must not change it: validation used to read back the shown text.
TEST(LayoutForm, UntouchedFieldsKeepExactValues) {
  // Each value is picked so that its shown text loses something: 0.39 inch would read back as
  // 9.906 mm, 12 mm is short of 12.7, and 0.004 shows as 0.00.
  OutputSettings s = Record();
  s.offsetX = 10.0;  // shown as 0.39 inch
  s.overlap = 12.7;  // shown as 12 mm
  s.verticalMargin = 0.004;
  const OutputSettings before = s;
  OutputLayoutForm inch(s, kUnitInch);
  EXPECT_FALSE(inch.Validate());
  OutputLayoutForm mm(s, kUnitMm);
  EXPECT_FALSE(mm.Validate());
  EXPECT_EQ(s, before);
  // Once a text is typed, it does replace the exact value.
  mm.SetText(F::Overlap, "11");
  EXPECT_FALSE(mm.Validate());
  EXPECT_DOUBLE_EQ(s.overlap, 11.0);
}

// The offset was legal at full size, where the limit is -199.99. ScalingTyped still succeeds, and
// it is Validate that measures the untouched offset against the new width.
TEST(LayoutForm, UntouchedButNowInvalidOffsetIsStillReported) {
  OutputSettings s = Record();
  s.offsetX = -150.0;
  OutputLayoutForm form(s, kUnitMm);
  EXPECT_TRUE(form.ScalingTyped("50"));  // the drawing is now 100 mm wide
  const std::optional<LayoutFieldError> error = form.Validate();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->field, F::OffsetX);
  EXPECT_EQ(error->message, "Please input a value in the range -99.99 to 10000.00.");
}

// Tiling and matrix exclude each other: while one is on, the other's check box and fields are
// disabled. A toggle returns false when it is refused.
TEST(LayoutForm, CheckBoxRules) {
  OutputSettings s = Record();
  s.tilingOn = true;
  OutputLayoutForm form(s, kUnitMm);
  EXPECT_TRUE(form.TilingEnabled());
  EXPECT_FALSE(form.MatrixEnabled());
  EXPECT_FALSE(form.MatrixToggled()) << "a disabled check box does not change";
  EXPECT_TRUE(form.FieldEnabled(F::Overlap));
  EXPECT_FALSE(form.FieldEnabled(F::HorizontalRows));

  // Tiling has to go off first; that is what enables the matrix box for the next call.
  EXPECT_TRUE(form.TilingToggled());
  EXPECT_TRUE(form.MatrixToggled());
  EXPECT_TRUE(s.matrixOn);
  EXPECT_FALSE(form.TilingEnabled());
  EXPECT_TRUE(form.CalculateEnabled());
  EXPECT_TRUE(form.FieldEnabled(F::VerticalMargin));

  // The record is changed behind the form's back, so Refresh must bring it into line. The matrix
  // is switched off first, so that the medium alone is the reason for tiling being refused.
  s.media = {std::string(kDataSpecifiedSizeName), 210.0, 297.0};
  s.matrixOn = false;
  s.tilingOn = true;
  form.Refresh(false);
  EXPECT_FALSE(s.tilingOn) << "no tiling on the data-specified size";
  EXPECT_FALSE(form.TilingEnabled());
  EXPECT_FALSE(form.TilingToggled());
  s.matrixOn = true;
  EXPECT_FALSE(form.CalculateEnabled());

  // With both flags set, constructing the form already repairs the record, and the matrix wins.
  OutputSettings both = Record();
  both.matrixOn = true;
  both.tilingOn = true;  // only from a damaged file
  OutputLayoutForm bothForm(both, kUnitMm);
  EXPECT_TRUE(both.matrixOn);
  EXPECT_FALSE(both.tilingOn);
}

// The Chosen events take a list index, not a value: scaling entry 1 is 50 % and rotation entry 3
// is 270 degrees. The Typed events return whether the text was accepted, and a refused text leaves
// the stored value as it was.
TEST(LayoutForm, ChangeEvents) {
  OutputSettings s = Record();
  OutputLayoutForm form(s, kUnitMm);
  EXPECT_TRUE(form.ScalingChosen(1));
  EXPECT_EQ(s.scalePercent, 50);
  EXPECT_EQ(form.Text(F::Scaling), "50");
  EXPECT_FALSE(form.ScalingTyped("5x"));
  EXPECT_EQ(s.scalePercent, 50);
  EXPECT_TRUE(form.RotationChosen(3));
  EXPECT_EQ(s.rotation, 270);

  form.SetText(F::OffsetX, "bad");
  EXPECT_TRUE(form.OffsetToggled()) << "the check box changes the layout whatever the fields";
  EXPECT_TRUE(s.offsetOn);
  EXPECT_TRUE(form.OffsetTyped(F::OffsetX, "7"));
  EXPECT_DOUBLE_EQ(s.offsetX, 7.0);
  EXPECT_FALSE(form.OffsetTyped(F::OffsetY, "-5000"));
  EXPECT_DOUBLE_EQ(s.offsetY, 0.0);

  EXPECT_TRUE(form.CutFrameToggled());
  EXPECT_TRUE(form.CutFrameTyped("3"));
  EXPECT_DOUBLE_EQ(s.cutFrameDistance, 3.0);

  form.FeedToggled();
  EXPECT_TRUE(s.feedOn);
  EXPECT_TRUE(form.FeedChoiceEnabled());
  form.FeedFromEndChosen(0);
  EXPECT_EQ(s.feedFromEnd, 0);

  EXPECT_TRUE(form.OverlapTyped("15"));
  EXPECT_DOUBLE_EQ(s.overlap, 15.0);
  EXPECT_FALSE(form.MatrixFieldTyped(F::VerticalLines, "0"));
  EXPECT_TRUE(form.MatrixFieldTyped(F::VerticalLines, "4"));
  EXPECT_EQ(s.verticalLines, 4);
  // The text would be a valid overlap, so it is the field that is refused.
  EXPECT_FALSE(form.MatrixFieldTyped(F::Overlap, "4")) << "not a matrix field";
}

// Copies are counted with margins between them but not outside: n copies of 50 mm with 10 mm
// margins need 50n + 10(n - 1), so a sixth line would need 350 mm of the 297.
TEST(LayoutForm, CalculateFillsTheMedium) {
  OutputSettings s = Record();
  s.dataMediaWidth = 50.0;
  s.dataMediaLength = 50.0;
  s.matrixOn = true;
  OutputLayoutForm form(s, kUnitMm);
  RecomputeLayout(s);
  EXPECT_FALSE(form.Calculate());
  EXPECT_EQ(s.horizontalRows, 3);  // 210 mm: three copies need 170 mm, four 230 mm
  EXPECT_EQ(s.verticalLines, 5);   // 297 mm: five need 290 mm
  EXPECT_EQ(form.Text(F::HorizontalRows), "3");
  EXPECT_EQ(form.Text(F::VerticalLines), "5");

  s.cutFrameOn = true;
  s.cutFrameDistance = 5.0;
  // The frame adds 5 mm on both sides of a copy. The offset is set after this call, so Calculate
  // has to allow for it without the caller recomputing again.
  RecomputeLayout(s);  // copyExtra 1000: 60 mm per copy
  s.offsetOn = true;
  s.offsetX = 30.0;
  EXPECT_FALSE(form.Calculate());
  // Without the offset a third copy would fit, as 200 mm is within 210. Along the length, four
  // copies need 270 mm and five 340.
  EXPECT_EQ(s.horizontalRows, 2);  // 180 mm left: 60 + 10 + 60
  EXPECT_EQ(s.verticalLines, 4);

  // A bad margin makes Calculate return the error and leave the earlier count of 2 alone.
  form.SetText(F::HorizontalMargin, "200");
  const std::optional<LayoutFieldError> error = form.Calculate();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->field, F::HorizontalMargin);
  EXPECT_EQ(error->message, "Please input a value in the range 0.00 to 100.00.");
  EXPECT_EQ(s.horizontalRows, 2);
}

}  // namespace
}  // namespace morvik
