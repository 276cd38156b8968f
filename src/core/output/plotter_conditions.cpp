// Building and sending the condition commands.
#include "output/plotter_conditions.h"

#include <string>

#include "output/command_sink.h"
#include "output/command_text.h"

namespace morvik {

int WriteConditions(ConditionState& state, CommandSink& sink, const CutCondition& condition) {
  std::string text;
  const std::int32_t number = condition.conditionNumber;
  if (number != state.currentCondition && number >= 1 && number < ConditionState::kSlots) {
    state.currentCondition = number;
    text += "J" + std::to_string(number) + ",";
  }
  const std::int32_t current = state.currentCondition;
  CutCondition& sent = state.sent[static_cast<std::size_t>(current)];
  // Condition 0 is the plotter's current one: its commands carry no condition number.
  const std::string slot = current == 0 ? "" : "," + std::to_string(current);
  if (condition.speed != sent.speed && condition.speed != 0) {
    // The plotter's speed codes are the speed in cm/s plus 100.
    text += "!" + std::to_string(static_cast<std::int64_t>(condition.speed) + 100) + slot + kEtx;
    sent.speed = condition.speed;
  }
  if (condition.force != 0 && condition.quality != 0 &&
      (condition.force != sent.force || condition.quality != sent.quality)) {
    text += "*" + std::to_string(condition.quality) + "," + std::to_string(condition.force) + slot +
            kEtx;
    sent.force = condition.force;
    sent.quality = condition.quality;
  }
  if (text.empty()) return 1;
  return sink.Write(text.data(), text.size());
}

}  // namespace morvik
