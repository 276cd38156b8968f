// The operator prompts of morvik-cli: messages go to stderr, no question is ever asked.
#pragma once

#include <iostream>
#include <optional>
#include <string>

#include "model/operator_prompts.h"

namespace morvik::cli {

class CliPrompts final : public OperatorPrompts {
 public:
  // Questions ("Save changes?") are answered No: a script never saves by surprise.
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons buttons) override {
    std::cerr << text << "\n";
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
  }
  std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override { return std::nullopt; }
  // A script that did not ask to be prompted runs the whole job.
  PauseAnswer AskPause(const std::string&) override { return PauseAnswer::Continuous; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}
};

}  // namespace morvik::cli
