// The progress port: the status-bar bar that long operations (loads, saves, the sort) drive.
#pragma once

#include <cstdint>
#include <string>

namespace morvik {

// A progress display for one operation at a time. Begin shows `message` with a bar taking
// `sizePercent` of the room beside it, ranging 0..maximum; End removes it and restores the
// status text. Implementations must tolerate any position, including ones past the maximum.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Begin(const std::string& message, int sizePercent, std::int64_t maximum) = 0;
  virtual void Step() = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual void End() = 0;
};

// Used where nobody watches: the CLI, the tests, the thumbnail previews.
class NullProgress final : public Progress {
 public:
  void Begin(const std::string&, int, std::int64_t) override {}
  void Step() override {}
  void SetPosition(std::int64_t) override {}
  void End() override {}
};

// Begins a progress display and ends it however the operation leaves the scope.
class ProgressScope {
 public:
  ProgressScope(Progress& progress, const std::string& message, int sizePercent,
                std::int64_t maximum)
      : progress_(progress) {
    progress_.Begin(message, sizePercent, maximum);
  }
  ~ProgressScope() { progress_.End(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  Progress& progress_;
};

}  // namespace morvik
