// Signal handling of morvik-cli and the job monitor that goes with it.
#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace morvik::cli {

namespace {

// Used by the handlers, so only lock-free atomics: they are safe in a signal handler.
std::atomic<int> caughtSignal{0};
std::atomic<LoadControl*> watchedTask{nullptr};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<LoadControl*>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
  if (LoadControl* task = watchedTask.load(); task != nullptr) task->Cancel();
}

// The text without its digits: states that differ only in numbers are one kind.
std::string Kind(const std::string& text) {
  std::string kind;
  for (const char c : text) {
    if (c < '0' || c > '9') kind += c;
  }
  return kind;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read from the terminal (the pause prompt) returns at the signal instead
  // of waiting for a line. SA_RESETHAND: a second Ctrl-C ends the program at once.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

InterruptedTask::~InterruptedTask() { watchedTask.store(nullptr); }

void InterruptedTask::Watch(LoadControl& task) {
  watchedTask.store(&task);
  if (InterruptSignal() != 0) task.Cancel();
}

int InterruptSignal() { return caughtSignal.load(); }

int InterruptExitCode() { return 128 + InterruptSignal(); }

void InterruptPump::Pump() {
  if (InterruptSignal() == 0) return;
  throw Interrupted{};
}

void TerminalMonitor::Report(const DeliveryReport& report) {
  if (report.queueState.empty()) return;
  const std::string line = report.document + ": " + report.queueState;
  if (line == shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (Kind(line) == Kind(shown_) && now - shownAt_ < std::chrono::seconds(5)) return;
  std::cerr << line << "\n";
  shown_ = line;
  shownAt_ = now;
}

}  // namespace morvik::cli
