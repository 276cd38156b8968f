// Direct plotter ports as the profile describes them: the value syntax, its errors, the list.
#include <gtest/gtest.h>

#include "memory_profile.h"
#include "platform/direct_port_config.h"

namespace morvik {
namespace {

// Checks how a profile value of the form NAME|KIND|TARGET|OPTIONS becomes a port configuration,
// and how that configuration is shown again as text. The two helpers build expected configurations
// by hand and leave unset fields at their defaults, so a comparison also covers what the parser
// fills in. Single values go through ParseDirectPort, which returns a configuration or a problem
// text; ReadDirectPorts applies the rules for a whole section, such as number order and unique
// names.
DirectPortConfig Socket(std::string name, std::string host, int port) {
  DirectPortConfig config;
  config.name = std::move(name);
  config.kind = DirectKind::Socket;
  config.host = std::move(host);
  config.tcpPort = port;
  return config;
}

// Speed, flow control and timeout stay at their defaults, which is what the Plain row below
// expects from a value without options.
DirectPortConfig Path(std::string name, DirectKind kind, std::string path) {
  DirectPortConfig config;
  config.name = std::move(name);
  config.kind = kind;
  config.path = std::move(path);
  return config;
}

TEST(DirectPortConfig, ParsesEveryKindWithItsOptions) {
  DirectPortConfig serialRts = Path("Cutter B", DirectKind::Serial, "/dev/ttyUSB0");
  serialRts.baud = 19200;
  serialRts.flow = FlowControl::RtsCts;
  // The speed is left alone here because the matching value gives none; options may come in part,
  // and the others keep their defaults.
  DirectPortConfig serialXon = Path("B2", DirectKind::Serial, "/dev/ttyS1");
  serialXon.flow = FlowControl::XonXoff;
  // The profile gives the timeout in seconds and the field holds milliseconds, so timeout=90
  // becomes 90000.
  serialXon.stallTimeoutMs = 90000;
  DirectPortConfig device = Path("Cutter C", DirectKind::Device, "/dev/usb/lp0");
  device.stallTimeoutMs = 5000;

  // The rows also fix the lenient parts of the syntax: spaces around fields and options are
  // dropped, and the case of the kind and of flow control words does not matter. A socket without
  // a port number gets 9100. An IPv6 address is written in brackets, which separate its colons
  // from the one before the port, and is stored without them.
  const struct {
    const char* value;
    DirectPortConfig expected;
  } cases[] = {
      {"Cutter A|socket|192.168.1.20:9100", Socket("Cutter A", "192.168.1.20", 9100)},
      {"Cutter A|socket|plotter.local", Socket("Cutter A", "plotter.local", 9100)},
      {" Cutter A | SOCKET | plotter-2:4000 ", Socket("Cutter A", "plotter-2", 4000)},
      {"V6|socket|[fe80::1]:9101", Socket("V6", "fe80::1", 9101)},
      {"V6|socket|[::1]", Socket("V6", "::1", 9100)},
      {"Cutter B|serial|/dev/ttyUSB0|19200,rtscts", serialRts},
      {"B2|serial|/dev/ttyS1|XonXoff, timeout=90", serialXon},
      {"Plain|serial|/dev/ttyS0", Path("Plain", DirectKind::Serial, "/dev/ttyS0")},
      {"Cutter C|device|/dev/usb/lp0|timeout=5", device},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto parsed = ParseDirectPort(c.value, problem);
    // This must be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(parsed.has_value()) << c.value << ": " << problem;
    EXPECT_EQ(*parsed, c.expected) << c.value;
  }
}

TEST(DirectPortConfig, RefusesBadValuesAndSaysWhy) {
  // The number rows sit just outside the limits: 0 and 65536 for the TCP port, 0 and 3601 for the
  // timeout. Options depend on the kind, so 9600 is a speed for a serial port but an unknown
  // option for a device, and rtscts is unknown for a socket. A bare number on a serial port is
  // taken as a speed, so 14400 gets the message listing the speeds.
  const struct {
    const char* value;
    const char* problem;
  } cases[] = {
      {"Cutter A|socket", "expected NAME|KIND|TARGET or NAME|KIND|TARGET|OPTIONS"},
      {"A|socket|h:1|x|y", "expected NAME|KIND|TARGET or NAME|KIND|TARGET|OPTIONS"},
      {"|socket|h:9100", "the name must be 1 to 127 printable characters"},
      {"Tab\there|socket|h:9100", "the name must be 1 to 127 printable characters"},
      {"A|parallel|/dev/lp0", "the kind must be device, serial or socket, not \"parallel\""},
      {"A|socket|host:0", "the TCP port must be a number from 1 to 65535"},
      {"A|socket|host:65536", "the TCP port must be a number from 1 to 65535"},
      {"A|socket|host:", "the TCP port must be a number from 1 to 65535"},
      {"A|socket|host:91x", "the TCP port must be a number from 1 to 65535"},
      {"A|socket|:9100", "\"\" is not a host name or address"},
      {"A|socket|ho st:9100", "\"ho st\" is not a host name or address"},
      {"A|socket|$(reboot):9100", "\"$(reboot)\" is not a host name or address"},
      {"A|socket|[::1", "an IPv6 address needs its closing ']'"},
      {"A|socket|[::1]9100", "only ':PORT' may follow an IPv6 address"},
      {"A|socket|[zz::1]:9100", "\"zz::1\" is not an IPv6 address"},
      {"A|device|dev/usb/lp0", "the device must be an absolute path such as /dev/usb/lp0"},
      {"A|serial|", "the device must be an absolute path such as /dev/usb/lp0"},
      {"A|serial|/dev/ttyS0|9601",
       "9601 is not a serial speed: use 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 or "
       "230400 baud"},
      {"A|serial|/dev/ttyS0|14400",
       "14400 is not a serial speed: use 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 or "
       "230400 baud"},
      {"A|serial|/dev/ttyS0|dtrdsr", "unknown option \"dtrdsr\""},
      {"A|device|/dev/usb/lp0|9600", "unknown option \"9600\""},
      {"A|socket|h:9100|rtscts", "unknown option \"rtscts\""},
      {"A|socket|h:9100|timeout=0", "the timeout must be a number of seconds from 1 to 3600"},
      {"A|socket|h:9100|timeout=3601", "the timeout must be a number of seconds from 1 to 3600"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseDirectPort(c.value, problem).has_value()) << c.value;
    EXPECT_EQ(problem, c.problem) << c.value;
  }
}

TEST(DirectPortConfig, ReadsThePortsInNumberOrderAndReportsWhatItLeavesOut) {
  test::MemoryProfile profile;
  profile.WriteString("Direct Ports", "Port 10", "Ten|socket|10.0.0.10:9100");
  profile.WriteString("Direct Ports", "Port 2", "Two|device|/dev/usb/lp1");
  // Section and key are matched without regard to case, so this entry is port number 1.
  profile.WriteString("direct ports", "PORT 1", "One|serial|/dev/ttyUSB0|9600,xonxoff");
  profile.WriteString("Direct Ports", "Port 3", "Broken|socket|nowhere:0");
  // Names are compared without regard to case as well: "two" clashes with "Two" from Port 2, and
  // the lower port number keeps the name.
  profile.WriteString("Direct Ports", "Port 4", "two|socket|10.0.0.4");
  // The key is read as a number, so 01 is the same port as 1 and is left out as a repeat.
  profile.WriteString("Direct Ports", "Port 01", "Again|socket|10.0.0.1");
  profile.WriteString("Direct Ports", "Printer", "X|socket|10.0.0.2");
  profile.WriteString("Other", "Port 5", "Elsewhere|socket|10.0.0.5");

  const DirectPortList list = ReadDirectPorts(profile);
  std::vector<std::string> names;
  for (const auto& port : list.ports) names.push_back(port.name);
  // Number order puts 10 after 2, where sorting the keys as text would put it before.
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Two", "Ten"}));
  // Problems with keys come first, then those found in the values, in port number order. The entry
  // in the section "Other" is passed over without a message.
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{
                "Direct Ports: \"Port 01\" repeats port number 1",
                "Direct Ports: \"Printer\" is not a key of the form \"Port N\"",
                "Direct Ports: Port 3: the TCP port must be a number from 1 to 65535",
                "Direct Ports: Port 4: the name \"two\" is already used by another port",
            }));
}

TEST(DirectPortConfig, NoSectionMeansNoPorts) {
  test::MemoryProfile profile;
  const DirectPortList list = ReadDirectPorts(profile);
  // A missing section is a normal state, not a problem to report.
  EXPECT_TRUE(list.ports.empty());
  EXPECT_TRUE(list.problems.empty());
}

TEST(DirectPortConfig, PortTextAndDriverAsTheQueueListShowsThem) {
  DirectPortConfig serial = Path("S", DirectKind::Serial, "/dev/ttyUSB0");
  serial.baud = 9600;
  serial.flow = FlowControl::RtsCts;
  // The copies differ from serial in flow control alone, so the rows show that it changes the port
  // text and not the driver name.
  DirectPortConfig soft = serial;
  soft.flow = FlowControl::XonXoff;
  DirectPortConfig none = serial;
  none.flow = FlowControl::None;
  const struct {
    DirectPortConfig config;
    const char* port;
    const char* driver;
  } cases[] = {
      {Socket("A", "192.168.1.20", 9100), "socket://192.168.1.20:9100", "KORVANTA Direct Socket"},
      {Socket("A", "fe80::1", 9101), "socket://[fe80::1]:9101", "KORVANTA Direct Socket"},
      {serial, "/dev/ttyUSB0 (9600 baud, RTS/CTS)", "KORVANTA Direct Serial"},
      {soft, "/dev/ttyUSB0 (9600 baud, XON/XOFF)", "KORVANTA Direct Serial"},
      {none, "/dev/ttyUSB0 (9600 baud, no flow control)", "KORVANTA Direct Serial"},
      {Path("C", DirectKind::Device, "/dev/usb/lp0"), "/dev/usb/lp0", "KORVANTA Direct Device"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortText(c.config), c.port);
    // With a start position of 0, rfind can match at the beginning only, so a result of 0 would
    // mean that the text starts with the prefix.
    EXPECT_EQ(DriverName(c.config), c.driver);
    // The output job writes to a file when the port begins with "FILE:"; a direct port never does.
    EXPECT_NE(PortText(c.config).rfind("FILE:", 0), 0u);
  }
}

}  // namespace
}  // namespace morvik
