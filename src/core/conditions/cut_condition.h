// One set of cutting conditions: the plotter's condition slot, speed, force and quality.
#pragma once

#include <cstdint>  // int32_t

namespace morvik {

// Values from a setting file are taken as they are; the ranges below are what the Condition
// Settings dialog enforces. A zero speed, force or quality means "not set": nothing is sent.
struct CutCondition {
  // Condition slot 1..8 of the plotter; kNoCondition in a condition table means "not cut".
  std::int32_t conditionNumber = 1;
  std::int32_t speed = 0;    // cm/s, 0..100
  std::int32_t force = 0;    // 0..100
  std::int32_t quality = 0;  // 0..10

  static constexpr std::int32_t kNoCondition = -1;

  friend bool operator==(const CutCondition&, const CutCondition&) = default;
};

}  // namespace morvik
