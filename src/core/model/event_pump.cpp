// The installed event pump.
#include "model/event_pump.h"

namespace morvik {

namespace {
// Plain unowned pointer that PumpEvents calls through, so an installed pump must be replaced or
// removed before it is destroyed.
EventPump* installedPump = nullptr;
}

void SetEventPump(EventPump* pump) { installedPump = pump; }

EventPump* CurrentEventPump() { return installedPump; }

void PumpEvents() {
  if (installedPump != nullptr) installedPump->Pump();
}

}  // namespace morvik
