// The one-file queue of morvik-cli cut -o.
#include "one_file_queue.h"

namespace morvik::cli {

// Spools documents one after another into a single shared file. Each handle tracks its current
// document, while the port owns the file and must outlive its handles, since they refer to it.
// Starting a document starts the file if needed, writes append to it, and a document left half
// written marks the port, so that Finish discards the file instead of putting it in place.
class OneFileQueuePort::Handle final : public PrintHandle {
 public:
  explicit Handle(OneFileQueuePort& port) : port_(port) {}
  ~Handle() override { Close(); }

  bool StartDocument(const std::string&, const std::optional<std::string>&,
                     const std::string&) override {
    open_ = port_.Begin(error_);
    wrote_ = false;
    failed_ = !open_;
    return open_;
  }
  bool StartPage() override { return open_; }
  int Write(const char* bytes, std::size_t length) override {
    if (!open_ || failed_) return 0;
    // Set before the append, because a failing write may still have left some bytes in the file.
    wrote_ = true;
    if (!port_.Append(bytes, length, error_)) failed_ = true;
    return failed_ ? 0 : 1;
  }
  bool EndPage() override { return open_ && !failed_; }
  bool EndDocument() override {
    const bool ok = open_ && !failed_;
    if (open_ && failed_) port_.spoiled_ = true;
    open_ = false;
    return ok;
  }
  void Abort() override {
    // EndDocument has already cleared open_, so a Close after it does not spoil a finished
    // document.
    if (open_ && wrote_) port_.spoiled_ = true;
    open_ = false;
  }
  void Close() override { Abort(); }
  std::string LastError() const override { return error_; }

 private:
  OneFileQueuePort& port_;
  bool open_ = false;
  bool wrote_ = false;   // bytes of the open document are in the file
  bool failed_ = false;  // a write of the open document failed
  std::string error_;
};

std::unique_ptr<PrintHandle> OneFileQueuePort::Open(const std::string&) {
  return std::make_unique<Handle>(*this);
}

bool OneFileQueuePort::Begin(std::string& error) {
  if (started_) return true;
  started_ = file_.Start(path_, error);
  return started_;
}

bool OneFileQueuePort::Append(const char* bytes, std::size_t length, std::string& error) {
  return file_.Write(bytes, length, error);
}

bool OneFileQueuePort::Finish(std::string& error) {
  if (spoiled_) {
    file_.Discard();
    error = "a document was abandoned half written";
    return false;
  }
  return Begin(error) && file_.Finish(error);
}

}  // namespace morvik::cli
