// The operator prompts of morvik-cli: messages go to stderr; questions are answered without
// asking, unless the command was told to ask on the terminal.
#pragma once

#include <iostream>
#include <optional>
#include <string>

#include "model/operator_prompts.h"

namespace morvik::cli {

class CliPrompts final : public OperatorPrompts {
 public:
  // When set, the pause prompt and the Print to File name are asked on stderr and answered
  // on stdin (cut --pause).
  bool interactive = false;
  // Set once a question met the end of the input: the job did not stop by the operator's
  // choice, so it is not a success.
  bool inputEnded = false;
  // While a file loads: its path, so that a failure names the file.
  std::string loading;

  // Questions ("Save changes?") are answered No: a script never saves by surprise.
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons buttons) override {
    if (!loading.empty()) std::cerr << "Cannot load \"" << loading << "\": ";
    std::cerr << text << "\n";
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
  }
  // An empty line or the end of the input (which says so) cancels.
  std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override {
    if (!interactive) return std::nullopt;
    std::cerr << request.title << ": output file name";
    if (!request.fileName.empty()) {
      std::cerr << " (last: " << (request.folder.empty() ? "" : request.folder + "/")
                << request.fileName << ")";
    }
    std::cerr << "? " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
      EndOfInput("Cancel");
      return std::nullopt;
    }
    if (line.empty()) return std::nullopt;
    return line;
  }
  // A script that did not ask to be prompted runs the whole job. On the terminal: s, c or i
  // (the buttons' mnemonics); the end of the input stops, and says so.
  PauseAnswer AskPause(const std::string& text) override {
    if (!interactive) return PauseAnswer::Continuous;
    for (;;) {
      std::cerr << text << "\n[s]top, [c]ontinue, cont[i]nuous? " << std::flush;
      std::string line;
      if (!std::getline(std::cin, line)) {
        EndOfInput("Stop");
        return PauseAnswer::Stop;
      }
      const char answer = line.empty() ? ' ' : static_cast<char>(line[0] | 0x20);
      if (answer == 's') return PauseAnswer::Stop;
      if (answer == 'c') return PauseAnswer::Continue;
      if (answer == 'i') return PauseAnswer::Continuous;
    }
  }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}

 private:
  void EndOfInput(const char* answer) {
    inputEnded = true;
    std::cerr << "\nThe input ended before an answer: taken as " << answer << ".\n";
  }
};

}  // namespace morvik::cli
