// The names of the sort modes.
#include "sort/sort_mode.h"

#include <cctype>
#include <cstddef>

namespace morvik {

namespace {

// Translates mode numbers to display names and command words back to numbers. This array pairs
// with kSortModeWords by position, so reordering either one alone would make ParseSortMode return
// the wrong mode.
constexpr std::array<std::int32_t, kSortModeWords.size()> kWordModes = {
    kSortModeNone, kSortModeLayer, kSortModeColor, kSortModeAll, kSortModeUnsorted};

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
    // hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view SortModeName(std::int32_t mode) {
  switch (mode) {
    case kSortModeLayer: return "Layer";
    case kSortModeColor: return "Color";
    case kSortModeAll: return "All";
    default: return "None";
  }
}

std::optional<std::int32_t> ParseSortMode(std::string_view word) {
  for (std::size_t i = 0; i < kSortModeWords.size(); ++i) {
    if (SameWord(word, kSortModeWords[i])) return kWordModes[i];
  }
  return std::nullopt;
}

}  // namespace morvik
