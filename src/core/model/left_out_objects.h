// The objects a sort had to leave out of the cutting order, counted by reason, and the text
// that tells the operator.
#pragma once

#include <cstdint>
#include <string>

namespace morvik {

struct LeftOutObjects {
  // A coordinate or length that plotter steps cannot hold: the object lies beyond the range
  // the plotter can address.
  std::int64_t outOfRange = 0;
  // Shorter than one plotter step: its ends fall on the same step, so there is nothing to cut.
  std::int64_t tooShort = 0;
  // The sort could not take the object: it ran out of room for the points, or the geometry
  // holds nothing it can feed (no control points, an angle that is not a number).
  std::int64_t notSorted = 0;

  std::int64_t Total() const { return outOfRange + tooShort + notSorted; }
  LeftOutObjects& operator+=(const LeftOutObjects& other);
  friend bool operator==(const LeftOutObjects&, const LeftOutObjects&) = default;
};

// One line for the operator, "" when nothing was left out:
//   "2 objects could not be cut because their coordinates exceed the plotter's range."
//   "3 objects could not be cut: 1 because its coordinates exceed the plotter's range, 2
//    because they are shorter than one plotter step."
std::string LeftOutMessage(const LeftOutObjects& leftOut);

}  // namespace morvik
