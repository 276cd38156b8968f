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
    text += 'J';
    text += std::to_string(number);
    text += ',';
  }
  const std::int32_t current = state.currentCondition;
  CutCondition& sent = state.sent[static_cast<std::size_t>(current)];
  // Condition 0 is the plotter's current one: its commands carry no condition number.
  std::string slot;
  if (current != 0) {
    slot += ',';
    slot += std::to_string(current);
  }
  if (condition.speed != sent.speed && condition.speed != 0) {
    // The plotter's speed codes are the speed in cm/s plus 100.
    text += '!';
    text += std::to_string(static_cast<std::int64_t>(condition.speed) + 100);
    text += slot;
    text += kEtx;
    sent.speed = condition.speed;
  }
  if (condition.force != 0 && condition.quality != 0 &&
      (condition.force != sent.force || condition.quality != sent.quality)) {
    text += '*';
    text += std::to_string(condition.quality);
    text += ',';
    text += std::to_string(condition.force);
    text += slot;
    text += kEtx;
    sent.force = condition.force;
    sent.quality = condition.quality;
  }
  if (text.empty()) return 1;
  return sink.Write(text.data(), text.size());
}

}  // namespace morvik
