// The event pump of long loads on the interface thread: processes pending Qt events, at most
// every few milliseconds. Tasks on other threads have no pump.
#pragma once

#include <QElapsedTimer>

#include "model/load_control.h"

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

}  // namespace morvik::gui
