// scripts/add-plotter against a private cupsd: the queue it makes, what it says, and the
// names and device URIs it refuses without ever handing them to a shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cups_server_test.h"
#include "loopback_listener.h"
#include "platform/cups_queue_port.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using AddPlotterTest = test::CupsServerTest;

TEST_F(AddPlotterTest, MakesAKorvantaQueueThatPassesTheBytesUnchanged) {
  test::LoopbackListener plotter;
  const std::string uri = "socket://127.0.0.1:" + std::to_string(plotter.port());
  std::string said;
  ASSERT_EQ(
      AddPlotter({"--description", "Vinyl cutter", "--location", "Workshop", "Cutter", uri}, &said),
      0)
      << said;
  // It explains what it did.
  EXPECT_NE(said.find("Created the CUPS queue 'Cutter'"), std::string::npos) << said;
  EXPECT_NE(said.find("device:  " + uri + "/?contimeout=10&snmp=false"), std::string::npos) << said;
  EXPECT_NE(said.find("printer-error-policy=abort-job"), std::string::npos) << said;

  CupsQueuePort port;
  const auto info = port.Information("Cutter");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->port, uri + "/?contimeout=10&snmp=false");
  EXPECT_EQ(info->driver, test::kPlotterDriver);

  std::string options;
  server_->Run(Program("lpoptions"), {"-h", server_->socketPath(), "-p", "Cutter"}, &options);
  EXPECT_NE(options.find("printer-info='Vinyl cutter'"), std::string::npos) << options;
  EXPECT_NE(options.find("printer-location=Workshop"), std::string::npos) << options;
  EXPECT_NE(options.find("printer-is-shared=false"), std::string::npos) << options;

  // Not a raw job either: the PPD's own filter passes what lp sends unchanged.
  constexpr char kCommands[] = "IN;PU0,0;PD100,0;\r\n%!PS-looking but not PostScript\x1b\x00\xff";
  const std::string bytes(kCommands, sizeof kCommands - 1);
  const fs::path commands = fs::path(server_->folder()) / "commands.plt";
  std::ofstream(commands, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(server_->Run(Program("lp"),
                         {"-h", server_->socketPath(), "-d", "Cutter", commands.string()}, &said),
            0)
      << said;
  const auto received = plotter.WaitForDocuments(1, 30s);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == bytes) << received[0];
}

TEST_F(AddPlotterTest, TakesUsbSerialAndSocketUrisAsCupsWritesThem) {
  const struct {
    const char* uri;
    const char* port;  // the device URI the queue ends up with
  } cases[] = {
      {"usb://Korvanta/CP-600?serial=A1B2", "usb://Korvanta/CP-600?serial=A1B2"},
      {"serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=soft",
       "serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=soft"},
      {"socket://plotter.local", "socket://plotter.local/?contimeout=10&snmp=false"},
      {"socket://[::1]:9101/", "socket://[::1]:9101/?contimeout=10&snmp=false"},
      // Options of its own are kept as they are, and the script says so.
      {"socket://127.0.0.1:9100/?contimeout=60", "socket://127.0.0.1:9100/?contimeout=60"},
  };
  CupsQueuePort port;
  for (const auto& c : cases) {
    std::string said;
    ASSERT_EQ(AddPlotter({"Cutter", c.uri}, &said), 0) << c.uri << "\n" << said;
    const auto info = port.Information("Cutter");
    ASSERT_TRUE(info.has_value()) << c.uri;
    EXPECT_EQ(info->port, c.port);
    EXPECT_EQ(info->driver, test::kPlotterDriver);
    EXPECT_EQ(
        said.find("--connect-timeout was not applied") != std::string::npos,
        std::string(c.uri).find('?') != std::string::npos && c.uri[0] == 's' && c.uri[1] == 'o')
        << said;
  }
}

TEST_F(AddPlotterTest, RefusesBadNamesAndUrisWithoutRunningAnything) {
  const fs::path marker = fs::path(server_->folder()) / "ran";
  const std::string touch = "touch " + marker.string();
  const struct {
    std::string name;
    std::string uri;
    const char* says;
  } cases[] = {
      {"Cutter;" + touch, "socket://127.0.0.1:9100", "is not a queue name"},
      {"$(" + touch + ")", "socket://127.0.0.1:9100", "is not a queue name"},
      {"Two words", "socket://127.0.0.1:9100", "is not a queue name"},
      {"a/b", "socket://127.0.0.1:9100", "is not a queue name"},
      {"-p", "socket://127.0.0.1:9100", "is not a queue name"},
      {"", "socket://127.0.0.1:9100", "is not a queue name"},
      {std::string(128, 'x'), "socket://127.0.0.1:9100", "is not a queue name"},
      {"Cutter", "socket://127.0.0.1:9100/$(" + touch + ")", "is not a socket:// device URI"},
      {"Cutter", "socket://127.0.0.1:9100/`" + touch + "`", "is not a socket:// device URI"},
      {"Cutter", "socket://user:secret@host:9100", "is not a socket:// device URI"},
      {"Cutter", "socket://host:9100 -E", "is not a socket:// device URI"},
      {"Cutter", "usb://Maker/Model?serial=1;" + touch, "is not a usb:// device URI"},
      {"Cutter", "serial:/dev/ttyS0'" + touch, "is not a serial: device URI"},
      {"Cutter", "file:///etc/passwd", "is not a plotter device URI"},
      {"Cutter", "ipp://printer/ipp/print", "is not a plotter device URI"},
  };
  CupsQueuePort port;
  const auto queuesBefore = port.ListQueues();
  for (const auto& c : cases) {
    std::string said;
    // After "--", so that a name like "-p" reaches the name check rather than the options.
    EXPECT_EQ(AddPlotter({"--", c.name, c.uri}, &said), 2) << c.name << " " << c.uri;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  std::string said;
  EXPECT_EQ(AddPlotter({"--connect-timeout", "0", "Cutter", "socket://h"}, &said), 2) << said;
  EXPECT_EQ(AddPlotter({"OnlyAName"}, &said), 2) << said;
  EXPECT_EQ(AddPlotter({"--bogus", "Cutter", "socket://h"}, &said), 2) << said;

  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(port.ListQueues(), queuesBefore);
}

TEST_F(AddPlotterTest, ReportsWhenCupsDoesNotCreateTheQueue) {
  std::string said;
  EXPECT_EQ(AddPlotter({"--ppd", "/nonexistent/plotter.ppd", "Cutter", "socket://h"}, &said), 2);
  EXPECT_NE(said.find("no PPD file '/nonexistent/plotter.ppd'"), std::string::npos) << said;

  // A server that is not there: lpadmin fails, and so does the script.
  std::string unreachable;
  EXPECT_EQ(server_->Run(MORVIK_ADD_PLOTTER,
                         {"--server", server_->folder() + "/nobody.sock", "Cutter", "socket://h"},
                         &unreachable),
            1);
  EXPECT_NE(unreachable.find("CUPS did not create the queue 'Cutter'"), std::string::npos)
      << unreachable;
}

}  // namespace
}  // namespace morvik
