// The one-file queue of morvik-cli cut -o.
#include "one_file_queue.h"

namespace morvik::cli {

class OneFileQueuePort::Handle final : public PrintHandle {
 public:
  explicit Handle(OneFileQueuePort& port) : port_(port) {}
  ~Handle() override { Close(); }

  bool StartDocument(const std::string&, const std::optional<std::string>&,
                     const std::string&) override {
    bytes_.clear();
    open_ = true;
    return true;
  }
  bool StartPage() override { return open_; }
  int Write(const char* bytes, std::size_t length) override {
    if (!open_) return 0;
    bytes_.append(bytes, length);
    return 1;
  }
  bool EndPage() override { return open_; }
  bool EndDocument() override {
    if (!open_) return false;
    open_ = false;
    const bool ok = port_.Append(bytes_, error_);
    bytes_.clear();
    return ok;
  }
  void Abort() override {
    open_ = false;
    bytes_.clear();
  }
  void Close() override { Abort(); }
  std::string LastError() const override { return error_; }

 private:
  OneFileQueuePort& port_;
  std::string bytes_;  // the open document, held until it ends
  bool open_ = false;
  std::string error_;
};

std::unique_ptr<PrintHandle> OneFileQueuePort::Open(const std::string&) {
  return std::make_unique<Handle>(*this);
}

bool OneFileQueuePort::Append(const std::string& bytes, std::string& error) {
  if (!started_) {
    if (!file_.Start(path_, error)) return false;
    started_ = true;
  }
  return file_.Write(bytes.data(), bytes.size(), error);
}

bool OneFileQueuePort::Finish(std::string& error) {
  if (!started_) {
    if (!file_.Start(path_, error)) return false;
    started_ = true;
  }
  return file_.Finish(error);
}

}  // namespace morvik::cli
