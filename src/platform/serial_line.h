// Setting up a serial line for a plotter: speed, 8 data bits, no parity, 1 stop bit, flow control.
#pragma once

#include <string>

#include "platform/direct_port_config.h"

namespace morvik {

// Puts the terminal `fd` into raw 8N1 mode at `baud` with the given flow control, ignoring
// the modem lines, and discards anything left in its queues. Reads the settings back: a
// line that silently refuses a speed or RTS/CTS fails here rather than garbling a cut.
bool ConfigureSerialLine(int fd, int baud, FlowControl flow, std::string& error);

}  // namespace morvik
