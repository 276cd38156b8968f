// The control of one task (a load, with the sort that follows it): where it shows progress,
// how it lets its thread's events run meanwhile, and whether it was asked to stop.
#pragma once

#include <atomic>

#include "model/progress.h"

namespace morvik {

// Processes pending user-interface events. The GUI's handles Qt events at most every few
// milliseconds; a task on a worker thread has none.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void Pump() = 0;
};

// One per task, so that two loads (a drawing window's and a thumbnail's on a worker thread) are
// stopped separately. Escape in the GUI and a signal in the CLI cancel the task they belong to;
// the readers test it after they pumped.
class LoadControl {
 public:
  // Nothing shown, no pump.
  LoadControl() : progress_(&quiet_) {}
  // Neither is owned. Without a pump, pumping does nothing: a task on a worker thread must
  // never run the interface thread's events.
  explicit LoadControl(Progress& progress, EventPump* pump = nullptr)
      : progress_(&progress), pump_(pump) {}
  LoadControl(const LoadControl&) = delete;
  LoadControl& operator=(const LoadControl&) = delete;

  Progress& progress() { return *progress_; }
  EventPump* pump() const { return pump_; }
  void PumpEvents() {
    if (pump_ != nullptr) pump_->Pump();
  }

  // From any thread, and from a signal handler (the flag is a lock-free atomic).
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  // As a new load starts: a cancel of the task before counts no more.
  void ResetCancel() { cancelled_.store(false, std::memory_order_relaxed); }

 private:
  NullProgress quiet_;
  Progress* progress_;
  EventPump* pump_ = nullptr;
  std::atomic<bool> cancelled_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// Readers pump before every group or record; most of those calls would only cost time, so this
// passes on one call in `interval`. The first call always pumps, so that a cancel requested
// while the previous work ran is still seen at once by the test that follows. True when it
// pumped: a reader whose every group would cost a cancel test tests only then.
class ThrottledPump {
 public:
  explicit ThrottledPump(LoadControl& control, unsigned interval = 512)
      : control_(control), interval_(interval) {}
  bool Tick() {
    const bool pumping = countdown_ == 0;
    if (pumping) {
      countdown_ = interval_;
      control_.PumpEvents();
    }
    --countdown_;
    return pumping;
  }

 private:
  LoadControl& control_;
  unsigned interval_;
  unsigned countdown_ = 0;
};

}  // namespace morvik
