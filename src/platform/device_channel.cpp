// Writing a plotter's command text straight to its device file, serial line or TCP socket.
#include "platform/device_channel.h"

#include <fcntl.h>
#include <netdb.h>  // getaddrinfo
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>    // pthread_sigmask
#include <sys/ioctl.h>  // TIOCOUTQ (SIOCOUTQ on a socket: the bytes not yet acknowledged)
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>  // tcflush
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>

#include "platform/serial_line.h"

namespace morvik {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait goes without asking whether to stop.
constexpr int kStopCheckMs = 100;
constexpr const char* kStoppedText = "Stopped by the operator";

bool StopAsked(const ChannelWatch& watch) { return watch.stopRequested && watch.stopRequested(); }

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// A device file may be a pipe whose reader went away; that must fail the write, not end the
// program by SIGPIPE. The signal is held back for this thread and a SIGPIPE this write
// caused is taken off again.
ssize_t WriteWithoutSigpipe(int fd, const char* bytes, std::size_t length) {
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  const ssize_t written = write(fd, bytes, length);
  const int error = errno;
  if (written < 0 && error == EPIPE && !alreadyPending) {
    const timespec noWait{};
    sigtimedwait(&pipeOnly, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int OpenDevice(const DirectPortConfig& config, std::string& error) {
  const std::string& path = config.path;
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENXIO: a pipe nobody reads, or a printer device whose plotter is unplugged.
    error = "Cannot open " + path + ": " + ErrnoText(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    // Writing over the start of a regular file would corrupt it; files go through the file
    // queue.
    close(fd);
    error = "Cannot use " + path + ": it is not a device";
    return -1;
  }
  return fd;
}

int OpenSerial(const DirectPortConfig& config, std::string& error) {
  const std::string& path = config.path;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "Cannot open " + path + ": " + ErrnoText(errno);
    return -1;
  }
  if (!isatty(fd)) {
    close(fd);
    error = "Cannot use " + path + ": it is not a serial line";
    return -1;
  }
  // Another program writing into the same line would interleave its bytes with the cut.
  ioctl(fd, TIOCEXCL);
  std::string problem;
  if (!ConfigureSerialLine(fd, config.baud, config.flow, problem)) {
    close(fd);
    error = path + ": " + problem;
    return -1;
  }
  return fd;
}

int ConnectSocket(const DirectPortConfig& config, const std::string& label,
                  const ChannelWatch& watch, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(config.tcpPort);
  if (const int status = getaddrinfo(config.host.c_str(), service.c_str(), &hints, &found);
      status != 0) {
    error = "Cannot connect to " + label + ": " + gai_strerror(status);
    return -1;
  }
  int lastError = ECONNREFUSED;
  int fd = -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(config.stallTimeoutMs);
  for (addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    const int candidate =
        socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
               address->ai_protocol);
    if (candidate < 0) {
      lastError = errno;
      continue;
    }
    int status = connect(candidate, address->ai_addr, address->ai_addrlen);
    if (status != 0 && errno == EINPROGRESS) {
      pollfd wait{candidate, POLLOUT, 0};
      int ready = 0;
      bool stopped = false;
      while (Remaining(deadline) > 0 && !(stopped = StopAsked(watch))) {
        ready = poll(&wait, 1, std::min(Remaining(deadline), kStopCheckMs));
        if (ready > 0 || (ready < 0 && errno != EINTR)) break;
      }
      if (stopped) {
        close(candidate);
        freeaddrinfo(found);
        error = kStoppedText;
        return -1;
      }
      int soError = ETIMEDOUT;
      socklen_t size = sizeof soError;
      if (ready > 0) getsockopt(candidate, SOL_SOCKET, SO_ERROR, &soError, &size);
      status = soError == 0 ? 0 : -1;
      errno = soError;
    }
    if (status == 0) {
      fd = candidate;
    } else {
      lastError = errno;
      close(candidate);
    }
  }
  freeaddrinfo(found);
  if (fd < 0) error = "Cannot connect to " + label + ": " + ErrnoText(lastError);
  return fd;
}

}  // namespace

std::unique_ptr<DeviceChannel> DeviceChannel::Open(const DirectPortConfig& config,
                                                   std::string& error, ChannelWatch watch) {
  int fd = -1;
  switch (config.kind) {
    case DirectKind::Device: fd = OpenDevice(config, error); break;
    case DirectKind::Serial: fd = OpenSerial(config, error); break;
    case DirectKind::Socket: fd = ConnectSocket(config, PortText(config), watch, error); break;
  }
  if (fd < 0) return nullptr;
  return std::unique_ptr<DeviceChannel>(new DeviceChannel(fd, config, std::move(watch)));
}

DeviceChannel::DeviceChannel(int fd, const DirectPortConfig& config, ChannelWatch watch)
    : fd_(fd),
      kind_(config.kind),
      stallTimeoutMs_(config.stallTimeoutMs),
      label_(PortText(config)),
      watch_(std::move(watch)) {}

bool DeviceChannel::Stopping(std::string& error) const {
  if (!StopAsked(watch_)) return false;
  error = kStoppedText;
  return true;
}

DeviceChannel::~DeviceChannel() { Discard(); }

std::string DeviceChannel::Failure(const std::string& what, int errorNumber) const {
  return what + " " + label_ + ": " + ErrnoText(errorNumber);
}

bool DeviceChannel::WaitWritable(std::string& error) {
  pollfd wait{fd_, POLLOUT, 0};
  const auto deadline = Clock::now() + std::chrono::milliseconds(stallTimeoutMs_);
  int ready = 0;
  while (Remaining(deadline) > 0) {
    if (Stopping(error)) return false;
    ready = poll(&wait, 1, std::min(Remaining(deadline), kStopCheckMs));
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  if (ready == 0 || (ready < 0 && errno == EINTR)) {
    error = "The plotter on " + label_ + " took no data for " +
            std::to_string(stallTimeoutMs_ / 1000) + " s";
    return false;
  }
  if (ready < 0) {
    error = Failure("Cannot write to", errno);
    return false;
  }
  return true;  // writable, or an error the next write reports
}

bool DeviceChannel::Write(const char* bytes, std::size_t length, std::string& error) {
  if (fd_ < 0) {
    error = "The connection to " + label_ + " is closed";
    return false;
  }
  while (length > 0) {
    const ssize_t written = kind_ == DirectKind::Socket ? send(fd_, bytes, length, MSG_NOSIGNAL)
                                                        : WriteWithoutSigpipe(fd_, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitWritable(error)) return false;
    } else {
      error = Failure("Cannot write to", errno);
      return false;
    }
  }
  return true;
}

// Waits until the kernel has sent everything (serial line) or the peer has acknowledged it
// (socket); fails when the count stops going down for the stall timeout.
bool DeviceChannel::WaitQueueEmpty(std::string& error) {
  const auto stall = std::chrono::milliseconds(stallTimeoutMs_);
  int last = -1;
  auto lastProgress = Clock::now();
  for (;;) {
    if (Stopping(error)) return false;
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0) return true;  // cannot tell: nothing to wait for
    if (kind_ == DirectKind::Socket) {
      int soError = 0;
      socklen_t size = sizeof soError;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &size) == 0 && soError != 0) {
        error = Failure("Lost the connection to", soError);
        return false;
      }
    }
    if (queued <= 0) return true;
    if (watch_.report) {
      watch_.report("the plotter on " + label_ + " has " + std::to_string(queued) +
                    " bytes still to take");
    }
    const auto now = Clock::now();
    if (last < 0 || queued < last) {
      last = queued;
      lastProgress = now;
    } else if (now - lastProgress > stall) {
      error = "The plotter on " + label_ + " stopped taking data (" + std::to_string(queued) +
              " bytes not delivered)";
      return false;
    }
    poll(nullptr, 0, 10);
  }
}

// After our side is shut, reads what the plotter still sends until it closes. A reset here
// means it may have dropped data it had not read yet.
bool DeviceChannel::DrainPeer(std::string& error) {
  if (shutdown(fd_, SHUT_WR) != 0) {
    error = Failure("Lost the connection to", errno);
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::min(stallTimeoutMs_, 5000));
  char discard[512];
  for (;;) {
    const ssize_t got = recv(fd_, discard, sizeof discard, 0);
    if (got == 0) return true;
    if (got > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      error = Failure("Lost the connection to", errno);
      return false;
    }
    const int left = Remaining(deadline);
    if (left == 0)
      return true;  // the plotter keeps the connection open: everything was acknowledged
    if (Stopping(error)) return false;
    pollfd wait{fd_, POLLIN, 0};
    poll(&wait, 1, std::min(left, kStopCheckMs));
  }
}

bool DeviceChannel::Finish(std::string& error) {
  if (fd_ < 0) {
    error = "The connection to " + label_ + " is closed";
    return false;
  }
  bool ok = true;
  if (kind_ != DirectKind::Device) ok = WaitQueueEmpty(error);
  if (ok && kind_ == DirectKind::Socket) ok = DrainPeer(error);
  if (!ok) {
    Discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && errno != EINTR) {
    error = Failure("Cannot finish writing to", errno);
    return false;
  }
  return true;
}

void DeviceChannel::Discard() {
  if (fd_ < 0) return;
  if (kind_ == DirectKind::Serial) tcflush(fd_, TCOFLUSH);
  if (kind_ == DirectKind::Socket) {
    // A reset instead of an orderly close: what is still queued is dropped, not sent.
    const linger reset{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  close(fd_);
  fd_ = -1;
}

}  // namespace morvik
