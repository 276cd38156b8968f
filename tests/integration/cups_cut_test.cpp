// morvik-cli cut on a CUPS queue of a private cupsd whose plotter is a loopback listener: the
// plotter gets exactly the bytes cut -o writes, one job per page and copy.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "../support/background_process.h"
#include "../support/dxf_text.h"
#include "cups_server_test.h"
#include "loopback_listener.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Cuts drawings through morvik-cli into a CUPS queue whose device is a loopback listener, and
// checks what arrives there. Where the bytes matter, the same drawing is also cut with -o, and
// that file is the reference for what the listener received. SetUp empties the work folder and
// sets an empty configuration folder. The queue must be added with the listener's port before the
// CLI runs, because the CLI knows the queue by name only.
class CupsCutTest : public test::CupsServerTest {
 protected:
  void SetUp() override {
    CupsServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(plotter_.port(), 0);
    work_ = fs::path(server_->folder()) / "cut";
    fs::remove_all(work_);
    fs::create_directories(work_ / "config");
    setenv("XDG_CONFIG_HOME", (work_ / "config").c_str(), 1);  // no profile of the user's
  }
  int Cut(const std::vector<std::string>& arguments, std::string* said) {
    std::vector<std::string> all = {"cut", std::string(MORVIK_SAMPLES) + "/shop-sign.dxf"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return server_->Run(MORVIK_CLI, all, said);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::LoopbackListener plotter_;
  fs::path work_;
};

TEST_F(CupsCutTest, ThePlotterGetsTheBytesOfTheCommandFileOneJobPerPageAndCopy) {
  AddPlotterQueue("Cutter", plotter_.port());
  const struct {
    std::vector<std::string> options;
    // Jobs expected from one run: the second case gives 4, two pages times two copies.
    std::size_t documents;
  } cases[] = {
      {{}, 1},
      {{"--media", "200x297", "--tile", "1-last", "--copies", "2", "--frame", "3"}, 4},
  };
  std::size_t delivered = 0;
  for (const auto& c : cases) {
    std::vector<std::string> toQueue = {"--queue", "Cutter"};
    toQueue.insert(toQueue.end(), c.options.begin(), c.options.end());
    std::string said;
    ASSERT_EQ(Cut(toQueue, &said), 0) << said;
    const fs::path file = work_ / "sign.cmd";
    std::vector<std::string> toFile = {"-o", file.string()};
    toFile.insert(toFile.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Cut(toFile, &said), 0) << said;

    // The listener keeps all documents since it started, so the wait is for the running total: 1
    // after the first case, 1 + 4 = 5 after the second.
    const std::vector<std::string> received =
        plotter_.WaitForDocuments(delivered + c.documents, 60s);
    ASSERT_EQ(received.size(), delivered + c.documents);
    std::string joined;
    for (std::size_t i = delivered; i < received.size(); ++i) {
      EXPECT_EQ(received[i].rfind("=\x03\x03,L0,", 0), 0u) << "document " << i;
      joined += received[i];
    }
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole command
    // data.
    EXPECT_TRUE(joined == Read(file)) << joined.size() << " bytes, not " << Read(file).size();
    delivered = received.size();
  }
  // As many connections as documents: no job was sent twice and none opened a connection without
  // data.
  EXPECT_EQ(plotter_.connections(), delivered);
  EXPECT_EQ(WaitingJobs("Cutter"), "");
}

TEST_F(CupsCutTest, APlotterThatCannotBeReachedFailsTheOutput) {
  // The port number is still used after the stop, so the queue points at an address where nothing
  // listens any more.
  plotter_.Stop();
  AddPlotterQueue("Cutter", plotter_.port());
  std::string said;
  EXPECT_EQ(Cut({"--queue", "Cutter"}, &said), 4);
  EXPECT_NE(said.find("Printer output failed."), std::string::npos) << said;
}

// A plotter that takes the connection but no data: the job is followed for as long as it is
// processing, shown on stderr; it succeeds only once the plotter took it all, and Ctrl-C or
// SIGTERM meanwhile cancel it.
TEST_F(CupsCutTest, TheJobIsFollowedToItsEndAndASignalCancelsIt) {
  // Lines enough for a document that cannot vanish into the buffers on the way.
  test::DxfText dxf;
  dxf.Section("ENTITIES");
  for (int i = 0; i < 250000; ++i) {
    // Line i = 1 runs from 37,91 to 40.5,92.25. The positions repeat every 500 lines, so a step
    // that dropped duplicate lines would shrink the document far below the size this test needs.
    const double x = (i * 37) % 500;
    const double y = (i * 91) % 700;
    dxf.Line(x, y, x + 3.5, y + 1.25);
  }
  dxf.EndSection().Eof();
  const fs::path drawing = work_ / "lines.dxf";
  std::ofstream(drawing, std::ios::binary) << dxf.Text();
  std::string said;
  ASSERT_EQ(server_->Run(MORVIK_CLI,
                         {"cut", drawing.string(), "-o", (work_ / "lines.cmd").string()}, &said),
            0)
      << said;
  const std::string commands = Read(work_ / "lines.cmd");

  const struct {
    int signal;  // 0: the plotter is let go instead
    // A signal gives 128 plus its number: SIGINT is 2, so 130; SIGTERM is 15, so 143.
    int exitCode;
  } cases[] = {{0, 0}, {SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    // A fresh listener for each case, so its connection count starts at zero; the queue is set up
    // again under the same name with the new port.
    test::LoopbackListener plotter(std::numeric_limits<std::size_t>::max(), true);
    AddPlotterQueue("Cutter", plotter.port());
    test::BackgroundProcess cli(MORVIK_CLI, {"cut", drawing.string(), "--queue", "Cutter"},
                                (work_ / "said.txt").string());
    // Acting before the job is processing would test another state, with perhaps no job yet to
    // follow or cancel.
    ASSERT_TRUE(
        cli.WaitUntil([&] { return cli.Said().find(" processing") != std::string::npos; }, 120s))
        << cli.Said();
    if (c.signal == 0) {
      plotter.Release();
    } else {
      cli.Signal(c.signal);
    }
    EXPECT_EQ(cli.Wait(120s), c.exitCode) << cli.Said();
    // Checked before the release below: in the signal cases the plotter is still held, so an empty
    // list means the job was cancelled, not that it ran to its end.
    EXPECT_EQ(WaitingJobs("Cutter"), "");
    plotter.Release();
    const auto received = plotter.WaitForDocuments(plotter.connections(), 60s);
    if (c.signal == 0) {
      ASSERT_EQ(received.size(), 1u);
      EXPECT_TRUE(received[0] == commands) << received[0].size() << " of " << commands.size();
      EXPECT_NE(cli.Said().find(": job Cutter-"), std::string::npos) << cli.Said();
    } else {
      EXPECT_NE(cli.Said().find("Stopped by the operator while job Cutter-"), std::string::npos)
          << cli.Said();
      // Part of the data may already sit in the buffers when the job is cancelled, so the test
      // asks for less than the whole, not for nothing.
      for (const std::string& got : received) EXPECT_LT(got.size(), commands.size());
    }
  }
}

TEST_F(CupsCutTest, AnUnknownQueueNameListsTheQueuesThereAre) {
  AddPlotterQueue("Cutter", plotter_.port());
  std::string said;
  EXPECT_EQ(Cut({"--queue", "Cuter"}, &said), 4);
  EXPECT_NE(said.find("cut: there is no queue named \"Cuter\"; the queues are:\n"
                      "  Cutter\n"
                      "  Print to File\n"),
            std::string::npos)
      << said;
  // No connection at all shows that the near match Cutter was not used in place of the misspelt
  // name.
  EXPECT_EQ(plotter_.connections(), 0u);
}

}  // namespace
}  // namespace morvik
