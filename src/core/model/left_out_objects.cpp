// Counting and describing the objects a sort left out.
#include "model/left_out_objects.h"

#include <array>
#include <utility>

namespace morvik {

LeftOutObjects& LeftOutObjects::operator+=(const LeftOutObjects& other) {
  outOfRange += other.outOfRange;
  tooShort += other.tooShort;
  notSorted += other.notSorted;
  return *this;
}

std::string LeftOutMessage(const LeftOutObjects& leftOut) {
  const std::int64_t total = leftOut.Total();
  if (total == 0) return "";
  // Each reason said of one object and of several.
  const std::array<std::pair<std::int64_t, std::array<const char*, 2>>, 3> reasons = {{
      {leftOut.outOfRange,
       {"because its coordinates exceed the plotter's range",
        "because their coordinates exceed the plotter's range"}},
      {leftOut.tooShort,
       {"because it is shorter than one plotter step",
        "because they are shorter than one plotter step"}},
      {leftOut.notSorted,
       {"because its geometry could not be sorted", "because their geometry could not be sorted"}},
  }};
  const auto reason = [](std::int64_t count, const std::array<const char*, 2>& texts) {
    return std::string(texts[count == 1 ? 0 : 1]);
  };
  std::string text =
      std::to_string(total) + (total == 1 ? " object" : " objects") + " could not be cut";
  int given = 0;
  for (const auto& [count, texts] : reasons) given += count > 0 ? 1 : 0;
  if (given == 1) {
    for (const auto& [count, texts] : reasons) {
      if (count > 0) {
        text += ' ';
        text += reason(count, texts);
      }
    }
    return text + ".";
  }
  const char* separator = ": ";
  for (const auto& [count, texts] : reasons) {
    if (count == 0) continue;
    text += separator;
    text += std::to_string(count);
    text += ' ';
    text += reason(count, texts);
    separator = ", ";
  }
  return text + ".";
}

}  // namespace morvik
