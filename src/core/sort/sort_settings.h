// How the cutting order is worked out for a document.
#pragma once

#include <cstdint>

namespace morvik {

struct SortSettings {
  std::int32_t sortMode = 0;
  std::int32_t spacing = 5;         // tenths of a millimetre
  std::int32_t chainLine = 5;       // millimetres
  std::int32_t groupPriority = 50;  // 0 feed direction .. 100 distance
  // 1: the ranked order is shortened by a local search over its blade-up moves, within
  // travelSeconds (1..60; other stored values are brought into that range when used).
  std::int32_t optimiseTravel = 0;
  std::int32_t travelSeconds = 2;
  // The search's options differ from their defaults: only then are they saved.
  bool HasTravelOptions() const { return optimiseTravel != 0 || travelSeconds != 2; }
  friend bool operator==(const SortSettings&, const SortSettings&) = default;
};

inline constexpr std::int32_t kTravelSecondsMinimum = 1;
inline constexpr std::int32_t kTravelSecondsMaximum = 60;

// The time limit the search uses for a stored value.
inline std::int32_t TravelSecondsInRange(std::int32_t seconds) {
  return seconds < kTravelSecondsMinimum   ? kTravelSecondsMinimum
         : seconds > kTravelSecondsMaximum ? kTravelSecondsMaximum
                                           : seconds;
}

}  // namespace morvik
