// Result codes of loads and saves, and the errors that travel inside one.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace morvik {

// What a load or save returns; the numbers are stable (callers and messages rely on them).
enum class FileResult : int {
  Ok = 0,
  OutOfMemory = 1,
  FileNotFound = 2,
  FileError = 3,
  InvalidContents = 4,
  NoValidData = 5,
  Cancelled = 6,
  CannotCreate = 7,
  CannotWrite = 8,
};

// The operator's message for a result ("" for Ok).
std::string_view FileResultMessage(FileResult result);

// The file name of a path, as progress messages show it.
inline std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Inside a load: the contents are not what the reader accepts.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

// Inside a load: the operator asked to stop.
class CancelError : public std::runtime_error {
 public:
  CancelError() : std::runtime_error("cancelled") {}
};

// Inside a load or save: the file system failed. `notFound` tells a missing file apart.
class FileSystemError : public std::runtime_error {
 public:
  FileSystemError(const std::string& what, bool notFound)
      : std::runtime_error(what), notFound_(notFound) {}
  bool NotFound() const { return notFound_; }

 private:
  bool notFound_;
};

}  // namespace morvik
