// The Qt event pump.
#include "app/qt_event_pump.h"

#include <QCoreApplication>

namespace morvik::gui {

void QtEventPump::Pump() {
  if (since_.isValid() && since_.elapsed() < intervalMs_) return;
  ++rounds_;
  // Bounded, so that a flood of events cannot stall the load either.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 2 * intervalMs_);
  since_.restart();
}

}  // namespace morvik::gui
