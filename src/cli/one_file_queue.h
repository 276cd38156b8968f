// The queue behind morvik-cli cut -o: every spooled document of a job, in order, in one file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/print_queue_port.h"
#include "prefs/replacement_file.h"

namespace morvik::cli {

// Opens under any name. The documents' bytes go straight into the file, so that a large job
// needs no memory for it. A document aborted after some of its bytes were written spoils the
// file: Finish then refuses it. The file takes its name only at Finish, so a job that failed
// leaves no command file (and an existing file of that name as it was).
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
  bool Begin(std::string& error);
  bool Append(const char* bytes, std::size_t length, std::string& error);

  std::string path_;
  ReplacementFile file_;
  bool started_ = false;
  bool spoiled_ = false;  // part of a document that was then aborted is in the file
};

}  // namespace morvik::cli
