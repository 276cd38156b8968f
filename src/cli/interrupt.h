// Ctrl-C and SIGTERM in morvik-cli: a signal stops the work at its next check, and the work
// unwinds as after any failure (temporary files removed, a queue's job cancelled).
#pragma once

#include <chrono>
#include <string>

#include "model/load_control.h"
#include "output/output_monitor.h"

namespace morvik::cli {

// Installs the handlers of SIGINT and SIGTERM. A handler only notes the signal and cancels
// the task being watched; a second signal of the same kind ends the program at once, as it
// would without the handler.
void CatchInterrupts();

// While it lives, a signal cancels the task it watches, and one that came before cancels that
// task at once. It must go before the task does (declare it after the task's owner).
class InterruptedTask {
 public:
  InterruptedTask() = default;
  explicit InterruptedTask(LoadControl& task) { Watch(task); }
  ~InterruptedTask();
  InterruptedTask(const InterruptedTask&) = delete;
  InterruptedTask& operator=(const InterruptedTask&) = delete;
  void Watch(LoadControl& task);
};
// The signal that asked to stop; 0 while none did.
int InterruptSignal();
// What the program exits with after a signal stopped it: 128 + the signal (130 for SIGINT,
// 143 for SIGTERM).
int InterruptExitCode();

// Unwinds work that has no cancel of its own (the sort) once a signal asked to stop.
struct Interrupted {};

// The event pump of morvik-cli's tasks, which have no events to process: it throws Interrupted
// once a signal asked to stop. A load, whose task the signal cancelled, takes that as its
// cancel; the sort, which has none, unwinds.
class InterruptPump final : public EventPump {
 public:
  void Pump() override;
};

// The output job's monitor on the terminal: a signal is its stop, and what the queue says of
// each document goes to stderr, a line when it changes (numbers alone at most every few
// seconds).
class TerminalMonitor final : public OutputMonitor {
 public:
  bool StopRequested() override { return InterruptSignal() != 0; }
  void Report(const DeliveryReport& report) override;

 private:
  std::string shown_;  // the last line written
  std::chrono::steady_clock::time_point shownAt_;
};

}  // namespace morvik::cli
