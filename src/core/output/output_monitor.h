// How a running output job is watched and stopped from outside: the desktop's progress window
// with its Stop button, the command line's Ctrl-C.
#pragma once

#include <cstdint>
#include <string>

namespace morvik {

// What is known of the document on its way to the plotter.
struct DeliveryReport {
  std::string document;           // the spooled document's name
  std::int64_t bytesWritten = 0;  // bytes of it handed to the queue so far
  // What the queue says of it once it is written, e.g. "job Cutter-12 processing (Connected
  // to printer.)" or "the plotter has 1200 bytes still to take"; empty while it is written.
  std::string queueState;
};

class OutputMonitor {
 public:
  virtual ~OutputMonitor() = default;
  // True once the operator asked to stop the job. Asked before every write of the job and at
  // least every quarter second while a print handle waits for a device or a print server, so
  // it must be cheap; the answer may be set by a signal handler.
  virtual bool StopRequested() = 0;
  // The current document's delivery moved on (more bytes written, a new queue state).
  virtual void Report(const DeliveryReport& report) = 0;
};

}  // namespace morvik
