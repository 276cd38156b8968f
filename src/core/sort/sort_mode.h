// The sort modes of SortSettings::sortMode and their names, as the status bar shows them and
// the command line takes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvik {

inline constexpr std::int32_t kSortModeNone = 0;
inline constexpr std::int32_t kSortModeLayer = 1;
inline constexpr std::int32_t kSortModeColor = 2;
inline constexpr std::int32_t kSortModeAll = 3;
// None chosen while the profile asks to leave the drawing unsorted: no sort runs at all.
inline constexpr std::int32_t kSortModeUnsorted = 255;

// The words the command line takes for the modes above, in their order.
inline constexpr std::array<std::string_view, 5> kSortModeWords = {"none", "layer", "color", "all",
                                                                   "unsorted"};

// "None", "Layer", "Color" or "All": the status bar's name. Unsorted shows as "None", as
// does a mode no file should hold.
std::string_view SortModeName(std::int32_t mode);
// One of kSortModeWords, in any case; std::nullopt for anything else.
std::optional<std::int32_t> ParseSortMode(std::string_view word);

}  // namespace morvik
