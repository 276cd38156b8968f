// The print queue port: how plotter command text reaches a queue's device or a file.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/command_sink.h"
#include "output/output_monitor.h"

namespace morvik {

// What the Output dialog shows of a queue and filters on.
struct QueueInfo {
  std::string name;
  std::string port;    // e.g. a CUPS device URI, "/dev/usb/lp0", "FILE:"
  std::string driver;  // the driver (make and model) name
  friend bool operator==(const QueueInfo&, const QueueInfo&) = default;
};

// One open queue. The calling order of a job: StartDocument, StartPage, any number of Write,
// EndPage, EndDocument, for each document; Abort discards the current document. Every
// operation reports failure by its result only and is never repeated after a failure.
class PrintHandle : public CommandSink {
 public:
  // `outputFile` set: the document goes to that file instead of the device. `dataType` is
  // "RAW": the bytes reach the device unchanged.
  virtual bool StartDocument(const std::string& documentName,
                             const std::optional<std::string>& outputFile,
                             const std::string& dataType) = 0;
  virtual bool StartPage() = 0;
  // Non-zero on success, 0 on failure (CommandSink::Write).
  virtual bool EndPage() = 0;
  virtual bool EndDocument() = 0;
  virtual void Abort() = 0;
  // Always succeeds; also done by the destructor.
  virtual void Close() = 0;
  // Why the last operation that failed did so, for the log or the command line (the
  // operator's message stays the job's own); empty when nothing failed or nothing is known.
  virtual std::string LastError() const { return {}; }
  // Where the handle reports each document's delivery and asks whether to stop: a write or
  // a wait in progress then gives up and the operation fails. Not owned; nullptr for none.
  virtual void SetMonitor(OutputMonitor* monitor) { (void)monitor; }
  // The spooler job of the last document that failed or was aborted, when it could neither
  // be seen to its end nor be cancelled and so may still reach the plotter ("Cutter-12");
  // empty when nothing of that document can print later.
  virtual std::string StrayJob() const { return {}; }
};

class PrintQueuePort {
 public:
  virtual ~PrintQueuePort() = default;
  // Names of the local and connected queues.
  virtual std::vector<std::string> ListQueues() = 0;
  // Why the last ListQueues may have left queues out (a print server that cannot be
  // reached), for the operator; empty when nothing is known to be missing.
  virtual std::string ListProblem() const { return {}; }
  // The queue's name, port and driver, or nothing when it does not exist.
  virtual std::optional<QueueInfo> Information(const std::string& queueName) = 0;
  // A handle on the queue, or nullptr when it cannot be opened.
  virtual std::unique_ptr<PrintHandle> Open(const std::string& queueName) = 0;
};

// Whether the Output dialog offers a queue: its driver name, in capitals, contains
// "KORVANTA". Only ASCII letters are raised; other bytes are compared as they are.
inline bool IsPlotterDriver(std::string_view driver) {
  std::string upper(driver);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper.find("KORVANTA") != std::string::npos;
}

}  // namespace morvik
