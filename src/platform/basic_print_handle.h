// What every Morvik print handle shares: the calling order, the "RAW" data type, a document
// sent to a file instead of the device, and a document that fails once staying failed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "output/print_queue_port.h"
#include "prefs/replacement_file.h"

namespace morvik {

// A realisation supplies the device side (the Device* functions), which is called only in
// a valid order: DeviceStart, any DeviceWrite, then DeviceEnd or DeviceAbort.
//
// Once a write fails, the document is broken: later writes send nothing and return 0 (a
// plotter fed the rest of a document with a hole in it would cut garbage), the device side
// is discarded, and EndPage and EndDocument report the failure. The output job does not
// examine the writes of objects, so this is how a lost connection reaches it.
//
// With a monitor set, every write first asks it whether to stop (a stop breaks the document
// as a failed write does) and then reports the bytes written so far.
//
// Derived classes must call Close() in their destructors.
class BasicPrintHandle : public PrintHandle {
 public:
  bool StartDocument(const std::string& documentName, const std::optional<std::string>& outputFile,
                     const std::string& dataType) final;
  bool StartPage() final;
  int Write(const char* bytes, std::size_t length) final;
  bool EndPage() final;
  bool EndDocument() final;
  void Abort() final;
  void Close() final;
  std::string LastError() const final { return lastError_; }
  void SetMonitor(OutputMonitor* monitor) final { monitor_ = monitor; }

 protected:
  virtual bool DeviceStart(const std::string& documentName, std::string& error) = 0;
  virtual bool DeviceWrite(const char* bytes, std::size_t length, std::string& error) = 0;
  virtual bool DeviceEnd(std::string& error) = 0;
  virtual void DeviceAbort() = 0;
  // Releases the connection to the queue; no document is open then.
  virtual void DeviceClose() {}

  // For the device side's waits: whether the operator asked to stop, and what the queue
  // says of the document now.
  bool StopRequested() const { return monitor_ != nullptr && monitor_->StopRequested(); }
  void ReportState(std::string state);

 private:
  enum class State { Idle, InDocument, InPage, Broken, Closed };
  bool Fail(std::string error);
  void DiscardDocument();

  State state_ = State::Idle;
  bool toFile_ = false;
  ReplacementFile file_;
  std::string lastError_;
  OutputMonitor* monitor_ = nullptr;
  DeliveryReport report_;
};

}  // namespace morvik
