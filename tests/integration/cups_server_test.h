// The fixture of the CUPS tests: one private cupsd for the test process, libcups pointed at
// it, and helpers that set up queues the way an administrator would.
#pragma once

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cups_private_server.h"
#include "output/print_queue_port.h"

namespace morvik::test {

inline constexpr const char* kPlotterDriver = "KORVANTA Cutting Plotter (raw, Morvik)";

class CupsServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (PrivateCupsd::FindProgram("cupsd").empty()) return;  // each test skips
    // CUPS's messages, which some expectations quote, in English.
    setenv("LANG", "C", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    server_ = new PrivateCupsd;
    startError_.clear();
    if (!server_->Start(startError_)) return;
    // libcups reads CUPS_SERVER when it first needs the server; reset what it may have read.
    setenv("CUPS_SERVER", server_->socketPath().c_str(), 1);
    cupsSetServer(nullptr);
  }
  static void TearDownTestSuite() {
    delete server_;  // stops cupsd and removes its folder
    server_ = nullptr;
  }

  // Every test begins with a server without queues (and so without jobs), also when the
  // tests of this process run one after the other on the same server.
  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << "cupsd is not installed";
    ASSERT_TRUE(startError_.empty()) << startError_;
    std::string names;
    server_->Run(Program("lpstat"), {"-h", server_->socketPath(), "-e"}, &names);
    std::istringstream lines(names);
    for (std::string name; std::getline(lines, name);) {
      if (name.empty()) continue;
      std::string said;
      ASSERT_EQ(server_->Run(Program("lpadmin"), {"-h", server_->socketPath(), "-x", name}, &said),
                0)
          << said;
    }
  }
  void TearDown() override {
    if (HasFailure() && server_ != nullptr) std::cerr << server_->LogTail();
  }

  static std::string Program(const char* name) { return PrivateCupsd::FindProgram(name); }

 public:
  // After a test paused or stopped the server: running again, whatever the test did.
  static void Resumed() {
    if (server_ == nullptr) return;
    server_->Signal(SIGCONT);
    std::string ignored;
    server_->Resume(ignored);
  }

 protected:
  // Runs scripts/add-plotter against the private server; its exit code.
  static int AddPlotter(const std::vector<std::string>& arguments, std::string* said = nullptr) {
    std::vector<std::string> all = {"--server", server_->socketPath()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return server_->Run(MORVIK_ADD_PLOTTER, all, said);
  }
  // A queue as scripts/add-plotter makes it, sending to `tcpPort` on 127.0.0.1; the backend
  // gives an unreachable plotter 1 s.
  static void AddPlotterQueue(const std::string& name, int tcpPort) {
    std::string said;
    ASSERT_EQ(AddPlotter(
                  {"--connect-timeout", "1", name, "socket://127.0.0.1:" + std::to_string(tcpPort)},
                  &said),
              0)
        << said;
  }
  // A queue made by hand with lpadmin, CUPS's defaults otherwise (on a failure the job is
  // held and retried later). No PPD: a raw queue, whose driver is CUPS's.
  static void AddPlainQueue(const std::string& name, const std::string& uri,
                            const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {"-h", server_->socketPath(), "-p", name, "-E", "-v", uri};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::string said;
    ASSERT_EQ(server_->Run(Program("lpadmin"), arguments, &said), 0) << said;
  }
  // The jobs of `queue` CUPS still holds to print (lpstat's lines; empty when none).
  static std::string WaitingJobs(const std::string& queue) {
    std::string said;
    server_->Run(Program("lpstat"), {"-h", server_->socketPath(), "-o", queue}, &said);
    return said;
  }

  // One document written in pieces of 1000 bytes; false at the first failing step.
  static bool SendDocument(PrintHandle& handle, const std::string& name, const std::string& bytes) {
    if (!handle.StartDocument(name, std::nullopt, "RAW") || !handle.StartPage()) return false;
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
      if (handle.Write(bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at)) == 0) {
        return false;
      }
    }
    return handle.EndPage() && handle.EndDocument();
  }

  // Bytes that show reordering, loss and any translation.
  static std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 151 + seed) & 0xff);
    return bytes;
  }

  static inline PrivateCupsd* server_ = nullptr;
  static inline std::string startError_;
};

}  // namespace morvik::test
