// Plotters written to straight from Morvik (device file, serial line, TCP socket), as the
// profile describes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/profile_store.h"

namespace morvik {

enum class DirectKind { Device, Serial, Socket };
enum class FlowControl { None, XonXoff, RtsCts };

// One profile entry: section "Direct Ports", key "Port N", value
// "NAME|KIND|TARGET[|OPTIONS]", for example
//   Cutter A|socket|192.168.1.20:9100
//   Cutter B|serial|/dev/ttyUSB0|9600,rtscts
//   Cutter C|device|/dev/usb/lp0|timeout=60
// OPTIONS is a comma-separated list: a serial speed in baud, a flow control ("none",
// "xonxoff", "rtscts"), and "timeout=SECONDS" for any kind.
struct DirectPortConfig {
  std::string name;
  DirectKind kind = DirectKind::Device;
  std::string path;                      // Device, Serial: the device file
  std::string host;                      // Socket: a name or address (IPv6 without its brackets)
  int tcpPort = 9100;                    // Socket
  int baud = 9600;                       // Serial
  FlowControl flow = FlowControl::None;  // Serial
  // How long, in milliseconds, the device may take no data before a write or the end of a
  // document fails; also the limit of a TCP connect. A plotter that is cutting holds off
  // its data for a while, so this is generous.
  int stallTimeoutMs = 30000;
  friend bool operator==(const DirectPortConfig&, const DirectPortConfig&) = default;
};

inline constexpr std::string_view kDirectPortsSection = "Direct Ports";

// Parses one profile value. On a bad value: nothing, and `problem` says what is wrong.
std::optional<DirectPortConfig> ParseDirectPort(std::string_view value, std::string& problem);

// The configured direct ports, in the order of their numbers, and a line for each entry
// that was left out (bad value, a name used twice, a key that is not "Port N").
struct DirectPortList {
  std::vector<DirectPortConfig> ports;
  std::vector<std::string> problems;
};
DirectPortList ReadDirectPorts(const ProfileStore& profile);

// What the queue list shows as port: the device path, "PATH (9600 baud, RTS/CTS)" for a
// serial line, "socket://HOST:PORT" for a TCP socket (the notation of CUPS device URIs).
std::string PortText(const DirectPortConfig& config);

// The driver name of a direct port: contains "KORVANTA", so that the Output dialog offers it.
std::string DriverName(const DirectPortConfig& config);

}  // namespace morvik
