// A progress bar that remembers what it was told: the message, the range, the steps taken
// and whether it was ended.
#pragma once

#include <cstdint>
#include <string>

#include "model/progress.h"

namespace morvik::test {

struct RecordingProgress final : Progress {
  void Begin(const std::string& text, int /*share*/, std::int64_t range) override {
    message = text;
    maximum = range;
  }
  void Step() override { ++steps; }
  void SetPosition(std::int64_t) override {}
  void End() override { ended = true; }

  std::string message;
  std::int64_t maximum = 0;
  int steps = 0;
  bool ended = false;
};

}  // namespace morvik::test
