// The one way Morvik writes a file: a new file beside the target that takes its place whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvik {

// A file written beside its target and renamed over it when complete, so that a reader, or
// the file left after a crash, holds the old contents or the new ones, never a mix, and a
// failed or abandoned write leaves nothing new behind and an existing file as it was.
//
// Only a regular file is replaced: a folder, a device, a FIFO or a socket at the target is
// refused. A link is followed: the file it points to is replaced and the link stays. A
// replaced file keeps its permission bits. A file without any write permission is refused,
// also for root, who could write it anyway: someone made it read-only on purpose.
//
// The new file is created exclusively (nothing planted under its name is followed or
// overwritten), forced to the disc before the rename, and removed when the writer is
// discarded or destroyed unfinished, so that every error path, and a cancel that unwinds,
// cleans up after itself. Its name is ".TARGET.PID-RANDOM.part": a writer that was killed
// leaves one behind, and the next save of the same target removes those whose process is
// gone.
//
// Messages name the path as the caller gave it and the system's reason:
// Cannot write "PATH": REASON.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();  // discards an unfinished file

  // Checks the target and creates the new file. False, with `error` set, when the target
  // may not be replaced or the new file cannot be created.
  bool Start(const std::string& path, std::string& error);
  // Writes all `length` bytes or fails.
  bool Write(const char* bytes, std::size_t length, std::string& error);
  // Forces the data to the disc and puts the file in place.
  bool Finish(std::string& error);
  // Removes the unfinished file; the target stays as it was.
  void Discard();
  bool active() const { return fd_ >= 0; }

 private:
  bool Fail(std::string& error, const std::string& reason);

  int fd_ = -1;
  std::string shown_;      // the path as the caller named it, for messages
  std::string target_;     // the path the file gets when it is complete
  std::string temporary_;  // where it is written until then
};

// Replaces the file at `path` with `bytes` through a ReplacementFile.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace morvik
