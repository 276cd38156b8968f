// Where plotter command text goes: the open print document of a queue, or a test recorder.
#pragma once

#include <cstddef>  // size_t

namespace morvik {

// One write per command text. Returns non-zero on success and 0 on failure; how many bytes
// were taken is not reported, and a failed write is never repeated.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual int Write(const char* bytes, std::size_t length) = 0;
};

}  // namespace morvik
