// morvik-cli queues against a private cupsd and a profile with direct ports: every queue with
// its port and driver, the plotter queues marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cups_server_test.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Runs the queues command of morvik-cli as a child process and compares its exit code, queue lines
// and warnings with exact expected text. SetUp leaves an empty configuration folder and points
// XDG_CONFIG_HOME at it. A test then adds CUPS queues, writes a profile if it needs one, and calls
// RunQueues last, since the CLI sees only what exists when it starts.
class CupsCliTest : public test::CupsServerTest {
 protected:
  void SetUp() override {
    CupsServerTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function only; without this
    // check the lines below would go on with a server that may not have come up.
    if (IsSkipped() || HasFatalFailure()) return;
    configHome_ = fs::path(server_->folder()) / "config";
    fs::remove_all(configHome_);  // no profile left by an earlier test
    fs::create_directories(configHome_ / "Korvanta");
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
  }
  void WriteProfile(const std::string& text) {
    std::ofstream(configHome_ / "Korvanta" / "Morvik.ini", std::ios::binary) << text;
  }
  // morvik-cli's output split in lines: the queue lines, and the warnings apart.
  struct Listing {
    int exitCode = -1;
    std::vector<std::string> queues;
    std::vector<std::string> warnings;
    // The whole output unsplit, which the JSON test parses and the others print on failure.
    std::string text;
  };
  Listing RunQueues(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments = {"queues"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    Listing listing;
    listing.exitCode = server_->Run(MORVIK_CLI, arguments, &listing.text);
    std::istringstream lines(listing.text);
    // Run joins stdout and stderr in one pipe, so only the "warning: " prefix tells a warning from
    // a queue line.
    for (std::string line; std::getline(lines, line);) {
      (line.rfind("warning: ", 0) == 0 ? listing.warnings : listing.queues).push_back(line);
    }
    return listing;
  }
  fs::path configHome_;
};

TEST_F(CupsCliTest, ListsEveryQueueWithPortAndDriverAndMarksThePlotters) {
  AddPlotterQueue("Cutter", 9100);
  AddPlainQueue("Office", "socket://127.0.0.1:1");
  // Port 2's fourth field comes out as "(19200 baud, RTS/CTS)" behind the device. Port 3 has a
  // kind that is not accepted, so it gives a warning and no queue line.
  WriteProfile(
      "[Direct Ports]\r\n"
      "Port 1=Bench|socket|127.0.0.1:9101\r\n"
      "Port 2=Serial|serial|/dev/ttyUSB0|19200,rtscts\r\n"
      "Port 3=Broken|parallel|/dev/lp0\r\n");
  const Listing listing = RunQueues();
  ASSERT_EQ(listing.exitCode, 0) << listing.text;
  // The order counts too: direct ports, then CUPS queues, then Print to File. Plotters start with
  // "* ", others with two spaces, which keeps the names aligned.
  EXPECT_EQ(listing.queues,
            (std::vector<std::string>{
                "* Bench\tsocket://127.0.0.1:9101\tKORVANTA Direct Socket",
                "* Serial\t/dev/ttyUSB0 (19200 baud, RTS/CTS)\tKORVANTA Direct Serial",
                "* Cutter\tsocket://127.0.0.1:9100/?contimeout=1&snmp=false\t"
                "KORVANTA Cutting Plotter (raw, Morvik)",
                "  Office\tsocket://127.0.0.1:1\tLocal Raw Printer",
                "* Print to File\tFILE:\tKORVANTA File Output",
            }));
  EXPECT_EQ(listing.warnings,
            (std::vector<std::string>{"warning: Direct Ports: Port 3: the kind must be device, "
                                      "serial or socket, not \"parallel\""}));
}

TEST_F(CupsCliTest, PrintsJsonAndLeavesOutTheFileQueueWhenTheProfileSaysSo) {
  AddPlotterQueue("Cutter", 9100);
  WriteProfile("[Option]\nFile Queue=0\n");
  const Listing listing = RunQueues({"--json"});
  ASSERT_EQ(listing.exitCode, 0) << listing.text;
  // Comparing parsed values ignores spacing and key order. A warning mixed into the text would
  // make the parse throw and fail the test.
  EXPECT_EQ(nlohmann::json::parse(listing.text), nlohmann::json::parse(R"json([{"name": "Cutter",
                                       "port": "socket://127.0.0.1:9100/?contimeout=1&snmp=false",
                                       "driver": "KORVANTA Cutting Plotter (raw, Morvik)",
                                       "plotter": true}])json"));
}

TEST_F(CupsCliTest, WithoutAProfileOrAnyCupsQueueOnlyPrintToFileIsLeft) {
  const Listing listing = RunQueues();
  ASSERT_EQ(listing.exitCode, 0) << listing.text;
  EXPECT_EQ(listing.queues,
            std::vector<std::string>{"* Print to File\tFILE:\tKORVANTA File Output"});
  EXPECT_TRUE(listing.warnings.empty());
}

// The list still holds what needs no server, and says why the CUPS queues are missing.
TEST_F(CupsCliTest, WithTheServerDownTheListSaysSoOnStderr) {
  AddPlotterQueue("Cutter", 9100);
  server_->Halt();
  const Listing listing = RunQueues();
  std::string error;
  // Resumed before the first ASSERT, which would leave the test at once with the server still
  // down.
  const bool resumed = server_->Resume(error);
  ASSERT_EQ(listing.exitCode, 0) << listing.text;
  EXPECT_EQ(listing.queues,
            std::vector<std::string>{"* Print to File\tFILE:\tKORVANTA File Output"});
  ASSERT_EQ(listing.warnings.size(), 1u) << listing.text;
  const std::string& warning = listing.warnings[0];
  EXPECT_EQ(warning, "warning: No CUPS server answers at " + server_->socketPath() +
                         ": its queues are not listed");
  ASSERT_TRUE(resumed) << error;
  // With the server back the warning must go, which ties it to the outage.
  EXPECT_EQ(RunQueues().warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace morvik
