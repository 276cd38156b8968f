// Operator prompts answered from a script, recording what the document asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/operator_prompts.h"

namespace morvik::test {

class ScriptedPrompts : public OperatorPrompts {
 public:
  struct Message {
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
  };

  // Answers of the YesNo and YesNoCancel boxes, in order; an unscripted one is Cancel (No
  // for YesNo), so a test that forgot an answer never loses a file.
  std::deque<MessageAnswer> answers;
  // Answers of the save-file prompts; std::nullopt cancels, and so does an unscripted one.
  std::deque<std::optional<std::string>> fileNames;

  // Answers of the pause prompts; an unscripted one is Stop.
  std::deque<PauseAnswer> pauseAnswers;

  std::vector<Message> messages;
  std::vector<std::string> pauseTexts;
  std::vector<SaveFileRequest> requests;
  int waitDepth = 0;
  int waitCount = 0;
  bool locked = false;
  int lockCount = 0;

  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon,
                            MessageButtons buttons) override {
    messages.push_back({text, icon, buttons});
    // The operator can only answer a box when the input is not held by a load.
    heldWhileAsked = heldWhileAsked || locked;
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (answers.empty()) {
      return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override {
    requests.push_back(request);
    if (fileNames.empty()) return std::nullopt;
    std::optional<std::string> answer = fileNames.front();
    fileNames.pop_front();
    return answer;
  }
  PauseAnswer AskPause(const std::string& text) override {
    pauseTexts.push_back(text);
    if (pauseAnswers.empty()) return PauseAnswer::Stop;
    const PauseAnswer answer = pauseAnswers.front();
    pauseAnswers.pop_front();
    return answer;
  }
  void BeginWaitCursor() override {
    ++waitDepth;
    ++waitCount;
  }
  void EndWaitCursor() override { --waitDepth; }
  void SetInputLocked(bool value) override {
    locked = value;
    if (value) ++lockCount;
  }

  bool heldWhileAsked = false;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Message& m : messages) texts.push_back(m.text);
    return texts;
  }
};

}  // namespace morvik::test
