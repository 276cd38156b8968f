// How the cutting order is worked out for a document.
#pragma once

#include <cstdint>

namespace morvik {

struct SortSettings {
  std::int32_t sortMode = 0;
  std::int32_t spacing = 5;         // tenths of a millimetre
  std::int32_t chainLine = 5;       // millimetres
  std::int32_t groupPriority = 50;  // 0 feed direction .. 100 distance
  friend bool operator==(const SortSettings&, const SortSettings&) = default;
};

}  // namespace morvik
