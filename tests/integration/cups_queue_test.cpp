// Morvik's CUPS queue port against a private cupsd whose queue sends to a loopback listener
// that plays the plotter: what reaches the plotter, what does not, and what fails.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cups_server_test.h"
#include "loopback_listener.h"
#include "memory_profile.h"
#include "platform/cups_queue_port.h"
#include "platform/system_queues.h"

namespace morvik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::kPlotterDriver;

// A monitor the test drives: it keeps the queue states the handle reported, and stops when
// told. The handle reports from the thread that sends.
class TestMonitor final : public OutputMonitor {
 public:
  bool StopRequested() override { return stop; }
  void Report(const DeliveryReport& report) override {
    std::lock_guard lock(mutex_);
    if (states_.empty() || states_.back() != report.queueState) {
      states_.push_back(report.queueState);
    }
  }
  // Waits until a state containing `part` was reported.
  bool WaitFor(const std::string& part, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        for (const std::string& state : states_) {
          if (state.find(part) != std::string::npos) return true;
        }
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::atomic<bool> stop{false};

 private:
  std::mutex mutex_;
  std::vector<std::string> states_;
};

// A plotter that takes the connection and reads nothing until released, and a document too
// big to vanish into the buffers on the way: the job stays processing meanwhile.
struct StuckPlotter {
  static std::string Bytes() {
    std::string bytes(16 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
    }
    return bytes;
  }
  test::LoopbackListener listener{std::numeric_limits<std::size_t>::max(), true};
  std::string document = Bytes();
};

// Lets a document sent in the background end however the test leaves (a failed assertion
// included): declared after its future, it is undone first.
struct Unblock {
  TestMonitor& monitor;
  StuckPlotter& plotter;
  ~Unblock() {
    test::CupsServerTest::Resumed();
    monitor.stop = true;
    plotter.listener.Release();
  }
};

class CupsQueueTest : public test::CupsServerTest {
 protected:
  void SetUp() override {
    CupsServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(plotter_.port(), 0);
  }

  // Sends `plotter`'s document through a handle of `port` on another thread, reporting to
  // `monitor`; the job is on its way once the monitor saw it processing.
  static std::future<bool> SendInBackground(PrintHandle& handle, TestMonitor& monitor,
                                            const StuckPlotter& plotter) {
    handle.SetMonitor(&monitor);
    return std::async(std::launch::async, [&handle, &plotter] {
      return SendDocument(handle, "Morvik - sign (Page 1)", plotter.document);
    });
  }
  static bool Ended(std::future<bool>& sent) {
    return sent.wait_for(180s) == std::future_status::ready;
  }

  test::LoopbackListener plotter_;
  CupsQueuePort port_;
};

TEST_F(CupsQueueTest, ListsTheQueuesWithTheirDeviceAndDriver) {
  AddPlotterQueue("Cutter", plotter_.port());
  AddPlainQueue("Office", "socket://127.0.0.1:1");
  const auto names = port_.ListQueues();
  EXPECT_NE(std::find(names.begin(), names.end(), "Cutter"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Office"), names.end());

  const auto cutter = port_.Information("Cutter");
  ASSERT_TRUE(cutter.has_value());
  EXPECT_EQ(*cutter, (QueueInfo{"Cutter",
                                "socket://127.0.0.1:" + std::to_string(plotter_.port()) +
                                    "/?contimeout=1&snmp=false",
                                kPlotterDriver}));
  EXPECT_TRUE(IsPlotterDriver(cutter->driver));
  const auto office = port_.Information("Office");
  ASSERT_TRUE(office.has_value());
  EXPECT_EQ(office->port, "socket://127.0.0.1:1");
  EXPECT_FALSE(IsPlotterDriver(office->driver)) << office->driver;
}

TEST_F(CupsQueueTest, EachDocumentIsOneJobAndThePlotterGetsExactlyItsBytesInOrder) {
  AddPlotterQueue("Cutter", plotter_.port());
  auto handle = port_.Open("Cutter");
  ASSERT_NE(handle, nullptr);
  const std::vector<std::string> documents = {"IN;SP1;PU0,0;PD4000,0,4000,4000;PU;\x03",
                                              Pattern(256, 0), Pattern(2 << 20, 9)};
  for (std::size_t i = 0; i < documents.size(); ++i) {
    ASSERT_TRUE(
        SendDocument(*handle, "Morvik - sign (Page " + std::to_string(i + 1) + ")", documents[i]))
        << handle->LastError();
  }
  const auto received = plotter_.WaitForDocuments(3, 30s);
  ASSERT_EQ(received.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(received[i] == documents[i])
        << "document " << i << ": " << received[i].size() << " bytes, not " << documents[i].size();
  }
  EXPECT_EQ(plotter_.connections(), 3u);
  EXPECT_EQ(WaitingJobs("Cutter"), "");
}

TEST_F(CupsQueueTest, AbortOfAStartedDocumentDeliversNothingOfIt) {
  AddPlotterQueue("Cutter", plotter_.port());
  auto handle = port_.Open("Cutter");
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(handle->StartDocument("Morvik - sign (Page 1)", std::nullopt, "RAW"));
  ASSERT_TRUE(handle->StartPage());
  const std::string aborted = Pattern(1 << 20, 4);  // big enough to be on its way to the server
  ASSERT_NE(handle->Write(aborted.data(), aborted.size()), 0);
  handle->Abort();

  // The next document is the first and only thing the plotter receives: had any of the
  // aborted one printed, it would have come first.
  ASSERT_TRUE(SendDocument(*handle, "Morvik - sign (Page 2)", "AFTER")) << handle->LastError();
  const auto received = plotter_.WaitForDocuments(1, 30s);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], "AFTER");
  EXPECT_EQ(plotter_.WaitForDocuments(2, 3s).size(), 1u);
  EXPECT_EQ(WaitingJobs("Cutter"), "");
}

TEST_F(CupsQueueTest, AQueueThatDoesNotExistFailsOpen) {
  EXPECT_EQ(port_.Open("NoSuchPlotter"), nullptr);
  EXPECT_FALSE(port_.Information("NoSuchPlotter").has_value());
  EXPECT_EQ(port_.Open(""), nullptr);
  EXPECT_EQ(port_.Open("bad\nname"), nullptr);
}

TEST_F(CupsQueueTest, AServerThatCannotBeReachedFailsOpenAndLeavesTheListEmpty) {
  AddPlotterQueue("Cutter", plotter_.port());
  cupsSetServer((server_->folder() + "/nobody-listens.sock").c_str());
  EXPECT_TRUE(port_.ListQueues().empty());
  EXPECT_EQ(port_.Open("Cutter"), nullptr);
  EXPECT_FALSE(port_.Information("Cutter").has_value());
  cupsSetServer(server_->socketPath().c_str());
  EXPECT_NE(port_.Open("Cutter"), nullptr);
}

// A plotter that is switched off (the listener stopped) must make the document fail and leave
// no job behind that could cut later: whether the queue aborts the job (add-plotter's queues),
// holds it for a retry (CUPS's default) or stops itself. How long that takes is the backend's
// and the machine's business, so it is not asserted here.
TEST_F(CupsQueueTest, AStoppedPlotterFailsTheDocumentVisibly) {
  const int deadPort = plotter_.port();
  plotter_.Stop();
  const std::string deadUri =
      "socket://127.0.0.1:" + std::to_string(deadPort) + "/?contimeout=1&snmp=false";
  AddPlotterQueue("Aborting", deadPort);
  AddPlainQueue("Retrying", deadUri);
  AddPlainQueue("Stopping", deadUri, {"-o", "printer-error-policy=stop-printer"});
  const struct {
    const char* queue;
    const char* error;
  } cases[] = {
      {"Aborting", "The job on Aborting did not print (The printer is not responding.)"},
      {"Retrying", "The job on Retrying could not be sent (The printer is not responding.)"},
      {"Stopping", "The queue Stopping is stopped (The printer is not responding.)"},
  };
  for (const auto& c : cases) {
    auto handle = port_.Open(c.queue);
    ASSERT_NE(handle, nullptr) << c.queue;
    EXPECT_FALSE(SendDocument(*handle, "Morvik - sign (Page 1)", "IN;PU0,0;")) << c.queue;
    EXPECT_EQ(handle->LastError(), c.error);
    EXPECT_EQ(WaitingJobs(c.queue), "") << c.queue;
  }
}

// Success is the server saying the job completed, however long that takes; a stop while the
// job is followed cancels it.
TEST_F(CupsQueueTest, AJobIsFollowedUntilItCompletesAndAStopCancelsIt) {
  StuckPlotter slow;
  StuckPlotter stuck;
  AddPlotterQueue("Slow", slow.listener.port());
  AddPlotterQueue("Stuck", stuck.listener.port());

  auto handle = port_.Open("Slow");
  ASSERT_NE(handle, nullptr);
  TestMonitor monitor;
  auto sent = SendInBackground(*handle, monitor, slow);
  Unblock unblock{monitor, slow};
  ASSERT_TRUE(monitor.WaitFor(" processing", 120s));
  // Held: the job cannot complete, and the document must not end yet.
  EXPECT_EQ(sent.wait_for(0s), std::future_status::timeout);
  slow.listener.Release();
  ASSERT_TRUE(Ended(sent));
  EXPECT_TRUE(sent.get()) << handle->LastError();
  const auto received = slow.listener.WaitForDocuments(1, 60s);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == slow.document) << received[0].size() << " bytes";
  EXPECT_TRUE(monitor.WaitFor(" completed", 1s));

  auto stopped = port_.Open("Stuck");
  ASSERT_NE(stopped, nullptr);
  TestMonitor stopper;
  auto stoppedSent = SendInBackground(*stopped, stopper, stuck);
  Unblock unblockStopped{stopper, stuck};
  ASSERT_TRUE(stopper.WaitFor(" processing", 120s));
  stopper.stop = true;
  ASSERT_TRUE(Ended(stoppedSent));
  EXPECT_FALSE(stoppedSent.get());
  EXPECT_EQ(stopped->LastError().rfind("Stopped by the operator while job Stuck-", 0), 0u)
      << stopped->LastError();
  EXPECT_EQ(stopped->StrayJob(), "");
  EXPECT_EQ(WaitingJobs("Stuck"), "");
  stuck.listener.Release();
  for (const std::string& got :
       stuck.listener.WaitForDocuments(stuck.listener.connections(), 30s)) {
    EXPECT_LT(got.size(), stuck.document.size());
  }
}

// The server paused (SIGSTOP) while the job is followed, then resumed: the job is the same
// one, still on its way, and is followed on to its end; it reaches the plotter once.
TEST_F(CupsQueueTest, APausedServerIsWaitedForAndTheJobEndsOnce) {
  StuckPlotter plotter;
  AddPlotterQueue("Cutter", plotter.listener.port());
  CupsQueuePort patient(120s);
  auto handle = patient.Open("Cutter");
  ASSERT_NE(handle, nullptr);
  TestMonitor monitor;
  auto sent = SendInBackground(*handle, monitor, plotter);
  Unblock unblock{monitor, plotter};
  ASSERT_TRUE(monitor.WaitFor(" processing", 120s));
  ASSERT_TRUE(server_->Signal(SIGSTOP));
  const bool noticed = monitor.WaitFor("the CUPS server does not answer", 120s);
  server_->Signal(SIGCONT);
  ASSERT_TRUE(noticed);
  plotter.listener.Release();
  ASSERT_TRUE(Ended(sent));
  EXPECT_TRUE(sent.get()) << handle->LastError();
  const auto received = plotter.listener.WaitForDocuments(1, 60s);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == plotter.document) << received[0].size() << " bytes";
  EXPECT_EQ(plotter.listener.connections(), 1u);
}

// A server that stays away longer than the port waits for it: the document fails, and the
// job, which could not be cancelled, is named as one that may still print, as it does.
TEST_F(CupsQueueTest, AServerThatStaysAwayLeavesTheJobNamed) {
  StuckPlotter plotter;
  AddPlotterQueue("Cutter", plotter.listener.port());
  CupsQueuePort impatient(3s);
  auto handle = impatient.Open("Cutter");
  ASSERT_NE(handle, nullptr);
  TestMonitor monitor;
  auto sent = SendInBackground(*handle, monitor, plotter);
  Unblock unblock{monitor, plotter};
  ASSERT_TRUE(monitor.WaitFor(" processing", 120s));
  ASSERT_TRUE(server_->Signal(SIGSTOP));
  const bool ended = Ended(sent);
  server_->Signal(SIGCONT);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(sent.get());
  const std::string job = handle->StrayJob();
  EXPECT_EQ(job.rfind("Cutter-", 0), 0u) << job;
  EXPECT_EQ(handle->LastError(), "The CUPS server has not answered for 3 s while job " + job +
                                     " on Cutter was being sent; job " + job +
                                     " may still be in the queue and be cut later (cancel " + job +
                                     " removes it)");
  EXPECT_NE(WaitingJobs("Cutter").find(job), std::string::npos);
}

// The server stopped and started again while the job is followed: it begins the job anew,
// which would cut again what the plotter may have cut already. The job is cancelled.
TEST_F(CupsQueueTest, AJobTheRestartedServerBeginsAgainIsCancelled) {
  StuckPlotter plotter;
  AddPlotterQueue("Cutter", plotter.listener.port());
  CupsQueuePort patient(120s);
  auto handle = patient.Open("Cutter");
  ASSERT_NE(handle, nullptr);
  TestMonitor monitor;
  auto sent = SendInBackground(*handle, monitor, plotter);
  Unblock unblock{monitor, plotter};
  ASSERT_TRUE(monitor.WaitFor(" processing", 120s));
  server_->Halt();
  const bool noticed = monitor.WaitFor("the CUPS server does not answer", 120s);
  std::string error;
  const bool resumed = server_->Resume(error);
  ASSERT_TRUE(noticed);
  ASSERT_TRUE(resumed) << error;
  ASSERT_TRUE(Ended(sent));
  EXPECT_FALSE(sent.get());
  EXPECT_NE(handle->LastError().find("a second time after an interruption"), std::string::npos)
      << handle->LastError();
  EXPECT_EQ(handle->StrayJob(), "");
  EXPECT_EQ(WaitingJobs("Cutter"), "");
  plotter.listener.Release();
  for (const std::string& got :
       plotter.listener.WaitForDocuments(plotter.listener.connections(), 30s)) {
    EXPECT_LT(got.size(), plotter.document.size());
  }
}

TEST_F(CupsQueueTest, AQueueThatRejectsJobsFailsStartDocumentAndADisabledOneEndDocument) {
  AddPlotterQueue("Rejecting", plotter_.port());
  AddPlotterQueue("Disabled", plotter_.port());
  ASSERT_EQ(server_->Run(Program("cupsreject"), {"-h", server_->socketPath(), "Rejecting"}), 0);
  ASSERT_EQ(server_->Run(Program("cupsdisable"), {"-h", server_->socketPath(), "Disabled"}), 0);

  auto rejecting = port_.Open("Rejecting");
  ASSERT_NE(rejecting, nullptr);
  EXPECT_FALSE(rejecting->StartDocument("doc", std::nullopt, "RAW"));
  EXPECT_NE(rejecting->LastError().find("CUPS refused a job on Rejecting"), std::string::npos)
      << rejecting->LastError();

  auto disabled = port_.Open("Disabled");
  ASSERT_NE(disabled, nullptr);
  EXPECT_FALSE(SendDocument(*disabled, "doc", "IN;"));
  EXPECT_NE(disabled->LastError().find("The queue Disabled is stopped"), std::string::npos)
      << disabled->LastError();
  // Cancelled, so that enabling the queue later does not cut it behind the operator's back.
  EXPECT_EQ(WaitingJobs("Disabled"), "");
  ASSERT_EQ(server_->Run(Program("cupsenable"), {"-h", server_->socketPath(), "Disabled"}), 0);
  EXPECT_TRUE(plotter_.WaitForDocuments(1, 3s).empty());
}

TEST_F(CupsQueueTest, ADocumentNameInALegacyEncodingStillPrints) {
  AddPlotterQueue("Cutter", plotter_.port());
  auto handle = port_.Open("Cutter");
  ASSERT_NE(handle, nullptr);
  // Latin-1 "Café" and a tab, as a title from an old drawing can hold.
  ASSERT_TRUE(SendDocument(*handle, "Morvik - Caf\xe9\tsign (Page 1)", "DATA"))
      << handle->LastError();
  const auto received = plotter_.WaitForDocuments(1, 30s);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], "DATA");
}

TEST_F(CupsQueueTest, TheMachinesQueueListHasDirectPortsThenCupsThenPrintToFile) {
  AddPlotterQueue("Cutter", plotter_.port());
  test::MemoryProfile profile;
  profile.WriteString("Direct Ports", "Port 1", "Bench|socket|127.0.0.1:9100");
  auto port = MakeSystemQueuePort(profile);
  const auto names = port->ListQueues();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "Bench");
  EXPECT_EQ(names.back(), "Print to File");
  EXPECT_NE(std::find(names.begin(), names.end(), "Cutter"), names.end());
  EXPECT_EQ(port->Information("Cutter")->driver, kPlotterDriver);

  // And a document through the combined port reaches the plotter like any other.
  auto handle = port->Open("Cutter");
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(SendDocument(*handle, "doc", "THROUGH")) << handle->LastError();
  EXPECT_EQ(plotter_.WaitForDocuments(1, 30s), std::vector<std::string>{"THROUGH"});
}

}  // namespace
}  // namespace morvik
