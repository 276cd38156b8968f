// An open connection to a plotter that Morvik writes to itself: device file, serial line or
// TCP socket.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/direct_port_config.h"

namespace morvik {

// What a channel asks and tells while it waits: whether the operator asked to stop, and what
// it waits for ("the plotter has 1200 bytes still to take"). Either may be empty.
struct ChannelWatch {
  std::function<bool()> stopRequested;
  std::function<void(std::string)> report;
};

// One document's connection. Nothing waits without a limit: a device that takes no data for
// the port's stall timeout makes the write (or Finish) fail instead of hanging the job, and
// every wait asks the watch several times a second whether to stop, and fails when asked.
class DeviceChannel {
 public:
  // Opens the device or connects; nullptr with `error` set when that fails (no such device,
  // nobody reading, a refused or timed-out connection, a line that rejects its settings).
  static std::unique_ptr<DeviceChannel> Open(const DirectPortConfig& config, std::string& error,
                                             ChannelWatch watch = {});

  DeviceChannel(const DeviceChannel&) = delete;
  DeviceChannel& operator=(const DeviceChannel&) = delete;
  ~DeviceChannel();  // discards

  // Writes all `length` bytes, in order, or fails.
  bool Write(const char* bytes, std::size_t length, std::string& error);
  // Waits until the device has taken everything (the serial line's queue is empty, or the
  // peer's TCP has acknowledged every byte and closed or stays silent), then closes.
  bool Finish(std::string& error);
  // Drops what has not left the computer yet and closes. Bytes the device already took
  // cannot be called back.
  void Discard();

 private:
  DeviceChannel(int fd, const DirectPortConfig& config, ChannelWatch watch);
  bool Stopping(std::string& error) const;
  bool WaitWritable(std::string& error);
  bool WaitQueueEmpty(std::string& error);
  bool DrainPeer(std::string& error);
  std::string Failure(const std::string& what, int errorNumber) const;

  int fd_;
  DirectKind kind_;
  int stallTimeoutMs_;
  std::string label_;  // the port text, for messages
  ChannelWatch watch_;
};

}  // namespace morvik
