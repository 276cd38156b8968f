// The Edit Media Size form: the entry shown first, committing names, size limits in mm and
// inches, and the three passes of name checks on OK.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "output/user_paper_form.h"

namespace morvik {
namespace {

UserMediaSizes Sizes() {
  UserMediaSizes sizes;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = {"User-specified Sizes " + std::to_string(i + 1), 210.0, 297.0};
  }
  sizes[4] = {"Roll", 300.0, 12000.0};
  return sizes;
}

TEST(UserPaperForm, OpensOnTheOutputDialogsEntry) {
  const UserPaperForm fifth(Sizes(), 5, 0);
  EXPECT_EQ(fifth.Current(), 4U);
  EXPECT_EQ(fifth.NameText(), "Roll");
  EXPECT_EQ(fifth.WidthText(), "300.00");
  EXPECT_EQ(fifth.LengthText(), "12000.00");
  EXPECT_EQ(fifth.UnitLabel(), "mm");
  EXPECT_EQ(fifth.Names().size(), 16U);

  // The data-specified entry shows the first user size.
  EXPECT_EQ(UserPaperForm(Sizes(), 0, 0).Current(), 0U);
  const UserPaperForm inch(Sizes(), 5, 1);
  EXPECT_EQ(inch.WidthText(), "11.81");
  EXPECT_EQ(inch.LengthText(), "472.44");
  EXPECT_EQ(inch.UnitLabel(), "inch");
}

TEST(UserPaperForm, EditedNamesAreTrimmedWhenCommitted) {
  UserPaperForm form(Sizes(), 1, 0);
  EXPECT_FALSE(form.CommitName());  // nothing typed
  form.NameTyped("  Vinyl 610 \t");
  EXPECT_EQ(form.Sizes()[0].name, "User-specified Sizes 1");  // not before a commit
  EXPECT_TRUE(form.CommitName());
  EXPECT_EQ(form.Names()[0], "Vinyl 610");
  EXPECT_EQ(form.NameText(), "Vinyl 610");

  // Changing the selection commits too, then shows the new entry.
  form.NameTyped("Vinyl 610 ");
  ASSERT_EQ(form.SelectionChanged(4), std::nullopt);
  EXPECT_EQ(form.Names()[0], "Vinyl 610");
  EXPECT_EQ(form.Current(), 4U);
  EXPECT_EQ(form.NameText(), "Roll");
}

TEST(UserPaperForm, SizeLimits) {
  struct Case {
    int unit;
    const char* width;
    const char* length;
    const char* message;  // nullptr: accepted
    UserPaperField field;
  };
  const char* widthMm = "Please input a value in the range 50.00 to 16000.00.";
  const char* lengthMm = "Please input a value in the range 50.00 to 15240.00.";
  const char* widthIn = "Please input a value in the range 1.96 to 629.92.";
  const char* lengthIn = "Please input a value in the range 1.96 to 600.00.";
  const Case cases[] = {
      {0, "49.99", "100", widthMm, UserPaperField::Width},
      {0, "16000.01", "100", widthMm, UserPaperField::Width},
      {0, "abc", "100", widthMm, UserPaperField::Width},  // unreadable counts as 0
      {0, "", "100", widthMm, UserPaperField::Width},
      {0, "100", "15240.01", lengthMm, UserPaperField::Length},
      {0, "100", "x", lengthMm, UserPaperField::Length},
      {0, "49", "x", widthMm, UserPaperField::Width},  // the width is checked first
      {0, "50", "15240", nullptr, UserPaperField::Name},
      {0, "16000", "50", nullptr, UserPaperField::Name},
      {1, "1.9", "10", widthIn, UserPaperField::Width},
      {1, "10", "600.01", lengthIn, UserPaperField::Length},
      {1, "629.92", "600", nullptr, UserPaperField::Name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.length);
    UserPaperForm form(Sizes(), 2, c.unit);
    form.SetWidthText(c.width);
    form.SetLengthText(c.length);
    const std::optional<UserPaperError> error = form.SelectionChanged(3);
    if (c.message == nullptr) {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(form.Current(), 3U);
      continue;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->field, c.field);
    EXPECT_EQ(error->entry, 1U);
    EXPECT_EQ(form.Current(), 1U);  // the list returns to the entry
    EXPECT_EQ(form.Sizes()[1], Sizes()[1]);
    // OK is refused the same way.
    EXPECT_EQ(form.Accept(), error);
  }
}

TEST(UserPaperForm, SizesAreStoredInMillimetres) {
  UserPaperForm form(Sizes(), 1, 1);
  form.SetWidthText("24");
  ASSERT_EQ(form.SelectionChanged(4), std::nullopt);
  EXPECT_DOUBLE_EQ(form.Sizes()[0].width, 609.6);
  EXPECT_EQ(form.Sizes()[0].length, 297.0);  // shown as 11.69 inch, left exact
  // An untouched size keeps its exact value when it is shown with two decimals.
  UserMediaSizes odd = Sizes();
  odd[0].width = 123.456789;
  UserPaperForm exact(odd, 1, 0);
  ASSERT_EQ(exact.Accept(), std::nullopt);
  EXPECT_EQ(exact.Sizes()[0].width, 123.456789);
}

TEST(UserPaperForm, NameChecksOnOk) {
  struct Case {
    const char* what;
    std::size_t entry;
    const char* name;
    std::size_t offending;
    const char* message;
  };
  const Case cases[] = {
      {"empty", 7, "", 7, "A Media Name has not been specified."},
      {"blank", 7, "   ", 7, "A Media Name has not been specified."},
      {"reserved", 9, "Use Data-specified Size", 9,
       "Media Name Use Data-specified Size has been reserved, and cannot be used."},
      {"comma", 2, "Roll, wide", 2, "\",\" cannot be used as a Media Name."},
      {"twice", 11, "Roll", 4, "Roll already exists."},
      {"twice, earlier entry edited", 1, "Roll", 1, "Roll already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserPaperForm form(Sizes(), c.entry + 1, 0);
    form.NameTyped(c.name);
    const std::optional<UserPaperError> error = form.Accept();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->field, UserPaperField::Name);
    EXPECT_EQ(error->entry, c.offending);
    EXPECT_EQ(form.Current(), c.offending);
  }

  // An empty name is found before a comma in an earlier entry.
  UserPaperForm form(Sizes(), 1, 0);
  form.NameTyped("a,b");
  ASSERT_EQ(form.SelectionChanged(12), std::nullopt);
  form.NameTyped("");
  EXPECT_EQ(form.Accept()->message, "A Media Name has not been specified.");
  EXPECT_EQ(form.Current(), 12U);

  UserPaperForm fine(Sizes(), 1, 0);
  fine.NameTyped("Vinyl");
  EXPECT_EQ(fine.Accept(), std::nullopt);
  EXPECT_EQ(fine.Sizes()[0].name, "Vinyl");
}

}  // namespace
}  // namespace morvik
