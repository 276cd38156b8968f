// The calling order and file redirection shared by Morvik's print handles.
#include "platform/basic_print_handle.h"

#include <cctype>

namespace morvik {
namespace {

// Compares without regard to case, so "raw" passes and "RAW " with its blank does not. The cast is
// needed because toupper is undefined for negative char values.
bool IsRaw(const std::string& dataType) {
  if (dataType.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(dataType[i])) != "RAW"[i]) return false;
  }
  return true;
}

}  // namespace

// Returns false so that callers can record the error and leave in one statement. The text is taken
// by value, which lets them pass lastError_ itself.
bool BasicPrintHandle::Fail(std::string error) {
  lastError_ = std::move(error);
  return false;
}

// Must run before state_ changes: the state tells whether the device still has a document to
// abort. In Idle or Broken it has none, so Abort or Close after a failed write does not abort the
// device twice.
void BasicPrintHandle::DiscardDocument() {
  if (toFile_) {
    file_.Discard();
  } else if (state_ == State::InDocument || state_ == State::InPage) {
    DeviceAbort();
  }
  toFile_ = false;
}

bool BasicPrintHandle::StartDocument(const std::string& documentName,
                                     const std::optional<std::string>& outputFile,
                                     const std::string& dataType) {
  if (state_ == State::Closed) return Fail("The queue is closed");
  if (state_ != State::Idle) return Fail("A document is already started");
  if (!IsRaw(dataType)) return Fail("Only RAW data can be sent, not \"" + dataType + "\"");
  report_ = DeliveryReport{documentName, 0, {}};
  std::string error;
  if (outputFile) {
    if (!file_.Start(*outputFile, error)) return Fail(std::move(error));
    toFile_ = true;
  } else if (!DeviceStart(documentName, error)) {
    return Fail(std::move(error));
  }
  // Reached only when the file or the device has started, so a refused start leaves the handle
  // idle and another can be tried.
  state_ = State::InDocument;
  return true;
}

bool BasicPrintHandle::StartPage() {
  if (state_ == State::Broken) return Fail(lastError_);
  if (state_ != State::InDocument) return Fail("No document is started, or a page is open");
  state_ = State::InPage;
  return true;
}

int BasicPrintHandle::Write(const char* bytes, std::size_t length) {
  if (state_ != State::InDocument && state_ != State::InPage) {
    // A broken document keeps the error that broke it.
    if (state_ != State::Broken) Fail("No document is started");
    return 0;
  }
  // An empty write succeeds without asking the monitor or reaching the file or device.
  if (length == 0) return 1;
  std::string error;
  bool ok = false;
  if (StopRequested()) {
    error = "Stopped by the operator";
  } else {
    ok = toFile_ ? file_.Write(bytes, length, error) : DeviceWrite(bytes, length, error);
  }
  if (!ok) {
    Fail(std::move(error));
    DiscardDocument();
    state_ = State::Broken;
    return 0;
  }
  report_.bytesWritten += static_cast<std::int64_t>(length);
  if (monitor_ != nullptr) monitor_->Report(report_);
  return 1;
}

void BasicPrintHandle::ReportState(std::string state) {
  // Repeats are dropped, so a device side that polls can report each time and the monitor hears
  // only of changes.
  if (state == report_.queueState) return;
  report_.queueState = std::move(state);
  if (monitor_ != nullptr) monitor_->Report(report_);
}

bool BasicPrintHandle::EndPage() {
  if (state_ == State::Broken) return Fail(lastError_);
  if (state_ != State::InPage) return Fail("No page is open");
  state_ = State::InDocument;
  return true;
}

bool BasicPrintHandle::EndDocument() {
  if (state_ == State::Broken) {
    // Ending a broken document reports its error and makes the handle ready for the next one.
    state_ = State::Idle;
    return Fail(lastError_);
  }
  // A page still open is accepted and ends with the document.
  if (state_ != State::InDocument && state_ != State::InPage) return Fail("No document is started");
  std::string error;
  const bool ok = toFile_ ? file_.Finish(error) : DeviceEnd(error);
  toFile_ = false;
  state_ = State::Idle;
  return ok ? true : Fail(std::move(error));
}

void BasicPrintHandle::Abort() {
  if (state_ == State::Closed) return;
  DiscardDocument();
  state_ = State::Idle;
}

void BasicPrintHandle::Close() {
  // A repeated call does nothing, so an explicit Close and the one in a destructor can both run.
  if (state_ == State::Closed) return;
  DiscardDocument();
  DeviceClose();
  state_ = State::Closed;
}

}  // namespace morvik
