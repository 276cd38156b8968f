// The event pump hook and the process-wide cancel flag that keep long loads responsive.
#pragma once

#include <atomic>

namespace morvik {

// Set by Escape in the views (and by SIGINT in the CLI); cleared by the document before it
// opens a file; tested by the readers after they pumped events.
inline std::atomic<bool> cancelRequested{false};

// Processes pending user-interface events. The GUI installs one that handles Qt events at most
// every few milliseconds; without one, pumping does nothing.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void Pump() = 0;
};

// Installs the process-wide pump (nullptr removes it). Not owned.
void SetEventPump(EventPump* pump);
EventPump* CurrentEventPump();

// Calls the installed pump, if any.
void PumpEvents();

// Readers pump before every group or record; most of those calls would only cost time, so this
// passes on one call in `interval`. The first call always pumps, so that a cancel requested
// before the load is still seen at once by the flag test that follows.
class ThrottledPump {
 public:
  explicit ThrottledPump(unsigned interval = 512) : interval_(interval) {}
  void Tick() {
    if (countdown_ == 0) {
      countdown_ = interval_;
      PumpEvents();
    }
    --countdown_;
  }

 private:
  unsigned interval_;
  unsigned countdown_ = 0;
};

}  // namespace morvik
