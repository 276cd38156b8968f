// A print document written to a file: it appears under its name only when it is complete.
#pragma once

#include <cstddef>
#include <string>

namespace morvik {

// The bytes go to a new file beside the target, which takes the target's place when the
// document ends. An aborted or failed document leaves no partial command file behind (one
// could later be sent to a plotter by mistake) and an existing file with that name intact.
// A file that is replaced keeps its permission bits; a link is followed, so the file it
// points to is the one replaced. Only regular files are written: a device belongs in a
// direct port.
class FileDocument {
 public:
  FileDocument() = default;
  FileDocument(const FileDocument&) = delete;
  FileDocument& operator=(const FileDocument&) = delete;
  ~FileDocument();  // discards an unfinished document

  // False, with `error` set, when the file cannot be created (missing or unwritable folder,
  // the path names a folder or a device, an existing file that may not be written).
  bool Start(const std::string& path, std::string& error);
  // Writes all `length` bytes or fails.
  bool Write(const char* bytes, std::size_t length, std::string& error);
  // Flushes the data to the disc and puts the file in place.
  bool Finish(std::string& error);
  void Discard();
  bool active() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string target_;     // the path the file gets when it is complete
  std::string temporary_;  // where it is written until then
};

}  // namespace morvik
