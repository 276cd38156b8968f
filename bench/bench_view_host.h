// What a desktop view needs around it in a benchmark: prompts that only print, a profile that
// keeps nothing, and a view host owning them with the default preferences.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/view_host.h"
#include "model/operator_prompts.h"
#include "model/progress.h"
#include "prefs/preferences.h"
#include "prefs/profile_store.h"

namespace morvik::bench {

// Lets a view run with nobody at the screen: BenchHost owns the preferences, profile, prompts and
// progress a view asks for and lends them out by reference, so the host must outlive whatever
// holds those references. Prompts return at once with a refusal (Cancel, Stop or no file name),
// after echoing a message to stderr. Profile reads give back the caller's own default, so the
// settings do not depend on the machine the benchmark runs on.
class QuietPrompts final : public OperatorPrompts {
 public:
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return MessageAnswer::Cancel;
  }
  std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override { return {}; }
  PauseAnswer AskPause(const std::string&) override { return PauseAnswer::Stop; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}
};

class NoProfile final : public ProfileStore {
 public:
  std::int32_t GetInt(std::string_view, std::string_view, std::int32_t d) const override {
    return d;
  }
  std::string GetString(std::string_view, std::string_view, std::string_view d) const override {
    return std::string(d);
  }
  // Reports success though nothing is stored, so a caller has no failure to handle; a later read
  // of the same key still gives that read's default.
  bool WriteInt(std::string_view, std::string_view, std::int32_t) override { return true; }
  bool WriteString(std::string_view, std::string_view, std::string_view) override { return true; }
  std::vector<std::string> Keys(std::string_view) const override { return {}; }
  std::vector<std::string> Sections() const override { return {}; }
};

class BenchHost final : public gui::ViewHost {
 public:
  Preferences& preferences() override { return preferencesValue; }
  ProfileStore& profile() override { return profileValue; }
  OperatorPrompts& prompts() override { return promptsValue; }
  Progress& progress() override { return progressValue; }
  void ShowSortMode(const QString&) override {}
  void ShowCoordinates(const QString&) override {}
  void ShowZoom(const QString&) override {}
  bool IsViewMinimised() const override { return false; }

  // Held by value and public, so a benchmark can change a preference directly on the host it has
  // made.
  Preferences preferencesValue;
  NoProfile profileValue;
  QuietPrompts promptsValue;
  NullProgress progressValue;
};

}  // namespace morvik::bench
