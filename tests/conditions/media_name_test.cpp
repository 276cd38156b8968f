// Media names: comparison without regard to case and width, reserved names, safe file names.
#include "conditions/media_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvik {
namespace {

// Full-width "Default Settings" with an ideographic space, and mixes of the two widths.
constexpr std::string_view kFullWidthDefault =
    "\xEF\xBC\xA4\xEF\xBD\x85\xEF\xBD\x86\xEF\xBD\x81\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x94"
    "\xE3\x80\x80"
    "\xEF\xBC\xB3\xEF\xBD\x85\xEF\xBD\x94\xEF\xBD\x94\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x87"
    "\xEF\xBD\x93";

// Expected result for the pair in either order.
struct NameCase {
  std::string_view a;
  std::string_view b;
  bool same;
};

TEST(MediaName, ComparesWithoutCaseOrWidth) {
  // Full-width characters U+FF01 to U+FF5E lie 0xFEE0 above their ASCII twins: U+FF36 minus 0xFEE0
  // is 0x56, "V". The same step would turn U+FF5F into 0x7F, so that pair must differ. The literal
  // with the ideographic space is split because a "b" right after \x80 would be read as another
  // hex digit.
  const NameCase cases[] = {
      {"Vinyl", "vinyl", true},
      {"VINYL 2", "vinyl 2", true},
      {"\xEF\xBC\xB6inyl", "vinyl", true},             // full-width V
      {"\xEF\xBD\x96\xEF\xBD\x89nyl", "VINYL", true},  // full-width lower v, i
      {"A\xEF\xBC\x81", "a!", true},                   // U+FF01, the first of the range
      {"\xEF\xBD\x9E", "~", true},                     // U+FF5E, the last of the range
      {"\xEF\xBD\x9F", "\xEF\xBD\x9F", true},          // U+FF5F: outside, kept as is
      {"\xEF\xBD\x9F", "\x7F", false},
      {"a\xE3\x80\x80"
       "b",
       "A B", true},  // ideographic space
      {"Vinyl", "Vinyl ", false},
      {"Vinyl", "Vinyls", false},
      {"\xC4pfel", "\xE4pfel", false},  // only ASCII letters fold
      {"\xEF\xBC", "\xEF\xBC", true},   // a cut-off sequence stays bytes
      {"\xEF\xBC", "!", false},
      {"", "", true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(SameMediaName(c.a, c.b), c.same) << c.a << " / " << c.b;
    // Swapped arguments must agree, so both sides have to be folded and not just the first.
    EXPECT_EQ(SameMediaName(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(MediaName, ReservedNamesInAnyCaseAndWidth) {
  const std::string_view reserved[] = {"Default Settings",
                                       "default settings",
                                       "DEFAULT SETTINGS",
                                       "dEfAuLt SeTtInGs",
                                       kFullWidthDefault,
                                       "Default\xE3\x80\x80Settings",
                                       "\xEF\xBC\xA4"
                                       "efault settings"};
  for (std::string_view name : reserved) {
    EXPECT_TRUE(IsReservedMediaName(name)) << name;
    // These names hold no forbidden characters; being reserved is enough to make them unusable.
    EXPECT_FALSE(IsUsableMediaName(name)) << name;
  }
  // Near misses: spaces are neither trimmed nor merged, so one extra space already makes a
  // different name.
  const std::string_view notReserved[] = {"Default",
                                          "Default Settings2",
                                          "DefaultSettings",
                                          " Default Settings",
                                          "Default  Settings",
                                          " ",
                                          ""};
  for (std::string_view name : notReserved) EXPECT_FALSE(IsReservedMediaName(name)) << name;

  const std::vector<std::string> exclude = {"Paper", "VINYL"};
  // Both sides differ from plain lower case here: a full-width "v" in the name and capitals in the
  // list.
  EXPECT_TRUE(MatchesAnyMediaName("\xEF\xBD\x96inyl", exclude));
  EXPECT_TRUE(MatchesAnyMediaName("paper", exclude));
  EXPECT_FALSE(MatchesAnyMediaName("Film", exclude));
}

TEST(MediaName, OnlyPlainFileNamesAreSafe) {
  // Single dots inside or at the end are allowed. The full-width solidus compares equal to "/" but
  // is no path separator, so safety has to be judged on the name as written, not on its folded
  // form.
  const std::string_view safe[] = {"Vinyl",
                                   "Vinyl 0.5mm",
                                   "a.b",
                                   "ends.",
                                   "Folie \xC3\xA4",
                                   "\xEF\xBC\x8F"
                                   "full-width solidus",
                                   " ",
                                   "New~1"};
  for (std::string_view name : safe) {
    EXPECT_TRUE(IsSafeMediaName(name)) << name;
    EXPECT_TRUE(IsUsableMediaName(name)) << name;
  }
  // Two dots in a row are refused anywhere, even in "a..b", as are a leading dot, both slashes and
  // control characters. The last entry gives its length of 5, since otherwise it would end at the
  // zero byte and be the harmless "nul".
  const std::string_view unsafe[] = {
      "",  "..",   "../evil", "a/b",       "/etc/x",      "a\\b",    ".hidden",
      ".", "a..b", "x..",     "tab\there", "line\nbreak", "del\x7F", std::string_view("nul\0x", 5)};
  for (std::string_view name : unsafe) {
    EXPECT_FALSE(IsSafeMediaName(name)) << name;
    EXPECT_FALSE(IsUsableMediaName(name)) << name;
  }
}

}  // namespace
}  // namespace morvik
