// A print queue that records every call and every spooled document, and fails on request.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/print_queue_port.h"

namespace morvik::test {

struct RecordedDocument {
  std::string name;
  std::optional<std::string> outputFile;
  std::string dataType;
  std::vector<std::string> writes;  // one entry per Write call
  bool pageStarted = false;
  bool pageEnded = false;
  bool ended = false;    // EndDocument succeeded: the document reached the device
  bool aborted = false;  // Abort came while it was open

  std::string Bytes() const {
    std::string bytes;
    for (const std::string& w : writes) bytes += w;
    return bytes;
  }
};

// Any number of handles may be opened; each call is logged in `calls` as its operation name
// ("Open Cutter", "StartDocument", "StartPage", "Write", "EndPage", "EndDocument", "Abort",
// "Close"). The fault members name the document (from 0, counted over the whole queue) at
// which an operation fails; -1 never.
class RecordingQueue final : public PrintQueuePort {
 public:
  bool openFails = false;
  int failStartDocument = -1;
  int failStartPage = -1;
  int failEndPage = -1;
  int failEndDocument = -1;
  // Decides per write (document index, text) whether it fails; unset: none fails.
  std::function<bool(std::size_t, const std::string&)> failWrite;
  // What the handles give as StrayJob: a spooler job that may still print.
  std::string strayJob;

  std::vector<std::string> calls;
  std::vector<RecordedDocument> documents;
  QueueInfo info{"Cutter", "socket://127.0.0.1:9100", "KORVANTA Cutting Plotter"};

  // The documents that reached the device, in order.
  std::vector<const RecordedDocument*> Delivered() const {
    std::vector<const RecordedDocument*> out;
    for (const RecordedDocument& d : documents) {
      if (d.ended && !d.aborted) out.push_back(&d);
    }
    return out;
  }
  std::vector<std::string> DeliveredNames() const {
    std::vector<std::string> names;
    for (const RecordedDocument* d : Delivered()) names.push_back(d->name);
    return names;
  }
  std::size_t Count(const std::string& call) const {
    std::size_t n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  std::vector<std::string> ListQueues() override { return {info.name}; }
  std::optional<QueueInfo> Information(const std::string& queueName) override {
    if (queueName != info.name) return std::nullopt;
    return info;
  }
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override {
    calls.push_back("Open " + queueName);
    if (openFails) return nullptr;
    return std::make_unique<Handle>(*this);
  }

 private:
  class Handle final : public PrintHandle {
   public:
    explicit Handle(RecordingQueue& queue) : queue_(queue) {}
    ~Handle() override { Close(); }

    bool StartDocument(const std::string& documentName,
                       const std::optional<std::string>& outputFile,
                       const std::string& dataType) override {
      queue_.calls.push_back("StartDocument");
      const int index = static_cast<int>(queue_.documents.size());
      queue_.documents.push_back(
          {documentName, outputFile, dataType, {}, false, false, false, false});
      open_ = true;
      if (index == queue_.failStartDocument) return Failed("start document");
      return true;
    }
    bool StartPage() override {
      queue_.calls.push_back("StartPage");
      if (!open_) return Failed("no document");
      Current().pageStarted = true;
      if (Index() == queue_.failStartPage) return Failed("start page");
      return true;
    }
    int Write(const char* bytes, std::size_t length) override {
      queue_.calls.push_back("Write");
      if (!open_) return 0;
      std::string text(bytes, length);
      if (queue_.failWrite && queue_.failWrite(static_cast<std::size_t>(Index()), text)) {
        error_ = "write";
        return 0;
      }
      Current().writes.push_back(std::move(text));
      return 1;
    }
    bool EndPage() override {
      queue_.calls.push_back("EndPage");
      if (!open_ || Index() == queue_.failEndPage) return Failed("end page");
      Current().pageEnded = true;
      return true;
    }
    bool EndDocument() override {
      queue_.calls.push_back("EndDocument");
      if (!open_ || Index() == queue_.failEndDocument) return Failed("end document");
      Current().ended = true;
      open_ = false;
      return true;
    }
    void Abort() override {
      queue_.calls.push_back("Abort");
      if (open_) Current().aborted = true;
      open_ = false;
    }
    void Close() override {
      if (closed_) return;
      closed_ = true;
      queue_.calls.push_back("Close");
    }
    std::string LastError() const override { return error_; }
    std::string StrayJob() const override { return queue_.strayJob; }

   private:
    int Index() const { return static_cast<int>(queue_.documents.size()) - 1; }
    RecordedDocument& Current() { return queue_.documents.back(); }
    bool Failed(const char* what) {
      error_ = what;
      return false;
    }

    RecordingQueue& queue_;
    bool open_ = false;
    bool closed_ = false;
    std::string error_;
  };
};

}  // namespace morvik::test
