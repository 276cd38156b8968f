// A TCP listener on 127.0.0.1 that plays a network plotter: it records what each connection
// delivers, one connection per document.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvik::test {

class LoopbackListener {
 public:
  // `resetAfterBytes`: a plotter that fails: once a connection has delivered that many
  // bytes, it is reset (what was not read yet is lost) instead of read to its end.
  // `held`: a plotter that takes the connection but reads nothing until Release(), with a
  // small receive buffer, so that a document of a few megabytes stays stuck on its way.
  explicit LoopbackListener(std::size_t resetAfterBytes = std::numeric_limits<std::size_t>::max(),
                            bool held = false)
      : resetAfterBytes_(resetAfterBytes), held_(held) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (held && listenFd_ >= 0) {
      const int small = 4096;  // taken over by the connections it accepts
      setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    socklen_t size = sizeof address;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listenFd_, 8) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }

  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener() { Stop(); }

  // 0 when the listener could not be set up.
  int port() const { return port_; }

  // Waits until `count` connections have ended or `timeout` has passed; returns what every
  // ended connection delivered, in the order they were accepted.
  std::vector<std::string> WaitForDocuments(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return documents_.size() >= count; });
    return documents_;
  }

  // The connections accepted so far (also those not ended yet).
  std::size_t connections() const { return connections_; }

  // A held plotter starts reading.
  void Release() { held_ = false; }

  // Closes the listening socket: from now on connections to the port are refused.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd wait{listenFd_, POLLIN, 0};
      if (poll(&wait, 1, 20) <= 0) continue;
      const int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      ++connections_;
      std::string received = Receive(connection);
      std::lock_guard lock(mutex_);
      documents_.push_back(std::move(received));
      changed_.notify_all();
    }
  }

  std::string Receive(int connection) {
    std::string received;
    char buffer[65536];
    while (!stop_) {
      if (held_) {
        poll(nullptr, 0, 20);
        continue;
      }
      pollfd wait{connection, POLLIN, 0};
      if (poll(&wait, 1, 20) <= 0) continue;
      const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
      if (received.size() >= resetAfterBytes_) {
        const linger reset{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        break;
      }
    }
    close(connection);
    return received;
  }

  std::size_t resetAfterBytes_;
  std::atomic<bool> held_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> connections_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> documents_;
  std::thread thread_;
};

}  // namespace morvik::test
