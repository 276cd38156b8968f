// The condition commands (condition slot, speed, force and quality) and what a spooled
// document has sent of them so far.
#pragma once

#include <array>
#include <cstdint>

#include "conditions/cut_condition.h"

namespace morvik {

class CommandSink;

// One per spooled document: a new document starts at condition 0 with nothing sent, so that
// its first object always gets its condition commands.
struct ConditionState {
  static constexpr std::int32_t kSlots = 10;  // condition numbers 0..9
  std::int32_t currentCondition = 0;
  // The speed, force and quality last sent for each condition number; 0 = nothing sent (the
  // condition numbers of these entries are not used).
  std::array<CutCondition, kSlots> sent{};
};

// Sends what differs from what `state` says the plotter has: "J" for a new condition number,
// "!" for a new speed, "*" for a new force or quality (zero values are never sent). A
// condition number outside 1..9 selects no slot: the plotter has no such slot, and the
// commands go to the current one. Writes nothing and returns 1 when nothing differs; else
// returns the result of the single write.
int WriteConditions(ConditionState& state, CommandSink& sink, const CutCondition& condition);

}  // namespace morvik
