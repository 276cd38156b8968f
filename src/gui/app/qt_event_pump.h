// The event pump of long loads: processes pending Qt events, at most every few milliseconds.
#pragma once

#include <QElapsedTimer>

#include "model/event_pump.h"

namespace morvik::gui {

class QtEventPump final : public EventPump {
 public:
  explicit QtEventPump(int intervalMs = 5) : intervalMs_(intervalMs) {}
  void Pump() override;
  // How many times events were processed; for tests.
  long long Rounds() const { return rounds_; }

 private:
  int intervalMs_;
  QElapsedTimer since_;
  long long rounds_ = 0;
};

// Installs a QtEventPump for the lifetime of the object; the pump installed before comes
// back afterwards.
class ScopedQtEventPump {
 public:
  ScopedQtEventPump() : previous_(CurrentEventPump()) { SetEventPump(&pump_); }
  ~ScopedQtEventPump() {
    if (CurrentEventPump() == &pump_) SetEventPump(previous_);
  }
  ScopedQtEventPump(const ScopedQtEventPump&) = delete;
  ScopedQtEventPump& operator=(const ScopedQtEventPump&) = delete;
  QtEventPump& pump() { return pump_; }

 private:
  EventPump* previous_;
  QtEventPump pump_;
};

}  // namespace morvik::gui
