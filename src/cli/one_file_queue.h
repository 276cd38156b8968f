// The queue behind morvik-cli cut -o: every spooled document of a job, in order, in one file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/print_queue_port.h"
#include "platform/file_document.h"

namespace morvik::cli {

// Opens under any name. A document's bytes join the file when the document ends; an aborted
// document adds nothing. The file takes its name only at Finish, so a job that failed leaves
// no command file (and an existing file of that name as it was).
class OneFileQueuePort final : public PrintQueuePort {
 public:
  explicit OneFileQueuePort(std::string path) : path_(std::move(path)) {}

  std::vector<std::string> ListQueues() override { return {}; }
  std::optional<QueueInfo> Information(const std::string&) override { return std::nullopt; }
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override;

  // Puts the file in place with the documents ended so far (an empty file when there were
  // none); false with `error` set when it cannot be written.
  bool Finish(std::string& error);
  void Discard() { file_.Discard(); }

 private:
  class Handle;
  bool Append(const std::string& bytes, std::string& error);

  std::string path_;
  FileDocument file_;
  bool started_ = false;
};

}  // namespace morvik::cli
