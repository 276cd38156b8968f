// The sort modes' names: the status bar's and the command line's.
#include <gtest/gtest.h>

#include "sort/sort_mode.h"

namespace morvik {
namespace {

// Two modes share the name None, so a mode cannot be recovered from its displayed name; numbers
// outside the modes, such as 4 and -1, get that name too.
TEST(SortMode, StatusBarNamesShowUnsortedAndUnknownModesAsNone) {
  const struct {
    std::int32_t mode;
    std::string_view name;
  } cases[] = {{kSortModeNone, "None"},
               {kSortModeLayer, "Layer"},
               {kSortModeColor, "Color"},
               {kSortModeAll, "All"},
               {kSortModeUnsorted, "None"},
               {4, "None"},
               {-1, "None"}};
  for (const auto& c : cases) EXPECT_EQ(SortModeName(c.mode), c.name) << c.mode;
}

// A word must match whole: layers fails although it begins with layer, and digits or an empty word
// give nullopt, not a default mode.
TEST(SortMode, CommandLineWordsParseInAnyCaseAndNothingElseDoes) {
  const struct {
    std::string_view word;
    std::optional<std::int32_t> mode;
  } cases[] = {{"none", kSortModeNone}, {"layer", kSortModeLayer},       {"COLOR", kSortModeColor},
               {"All", kSortModeAll},   {"unsorted", kSortModeUnsorted}, {"colour", std::nullopt},
               {"", std::nullopt},      {"layers", std::nullopt},        {"255", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseSortMode(c.word), c.mode) << c.word;
  // Checks only that each listed word yields some mode, so a word added to the list but not to the
  // parser fails here.
  for (std::string_view word : kSortModeWords) EXPECT_TRUE(ParseSortMode(word)) << word;
}

}  // namespace
}  // namespace morvik
