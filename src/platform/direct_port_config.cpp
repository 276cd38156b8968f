// Reading direct plotter ports from the profile, and how they are shown.
#include "platform/direct_port_config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

namespace morvik {
namespace {

// The speeds a Linux serial line can be set to and a plotter may use.
constexpr std::array kBaudRates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

// "1200, 2400, ... or 230400": every speed that is taken, so the message never promises more.
std::string BaudRateList() {
  // A speed added to kBaudRates also needs a case in SpeedCode (serial_line.cpp), which otherwise
  // answers B0, and the line is refused when it is set up.
  std::string list;
  for (std::size_t i = 0; i < kBaudRates.size(); ++i) {
    if (i > 0) list += i + 1 == kBaudRates.size() ? " or " : ", ";
    list += std::to_string(kBaudRates[i]);
  }
  return list;
}

// Times 1000 this still fits the int stallTimeoutMs. The message in ParseOptions spells out 3600,
// so change both together.
constexpr int kMaxTimeoutSeconds = 3600;
// Counted in bytes. The message in ParseDirectPort repeats the number.
constexpr std::size_t kMaxNameLength = 127;

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// Strips spaces and tabs only, so a line break at either end stays and HasControl can refuse it.
// The result points into the caller's text.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string result(text);
  // tolower is undefined for negative values other than EOF, and a plain char can be negative for
  // bytes above 127, hence the cast.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Gives one part more than there are separators, blank ones included: "a||b" gives "a", "" and
// "b", and empty text gives one empty part. The parts are views, so the characters behind `text`
// must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    // For the last part `at` is npos, and substr(0, npos) takes all that is left.
    parts.push_back(Trim(text.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A whole decimal number from 1 to `max`, nothing else.
std::optional<int> ParseCount(std::string_view text, int max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no blanks, takes no plus sign and reports overflow in ec. The end check
  // refuses trailing characters: "96x" stops at the x.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > max) return std::nullopt;
  return value;
}

bool HasControl(std::string_view text) {
  // Bytes from 0x80 up pass, so UTF-8 text is accepted. Without the cast they could be negative
  // and count as below 0x20.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A colon is refused, which lets PortText tell an IPv6 address by its colon.
bool ValidHostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

bool ValidIpv6(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
  });
}

// Takes HOST or HOST:PORT, with an IPv6 host in brackets to keep its own colons apart from the one
// before the port. After a failure config may already hold the host, so the caller must drop it.
bool ParseSocketTarget(std::string_view target, DirectPortConfig& config, std::string& problem) {
  std::string_view host = target;
  std::string_view port;
  // Tells a missing port from an empty one: "plotter" keeps the default 9100, while "plotter:"
  // hands ParseCount an empty text and is refused.
  bool hasPort = false;
  if (!target.empty() && target.front() == '[') {
    const auto close = target.find(']');
    if (close == std::string_view::npos) {
      problem = "an IPv6 address needs its closing ']'";
      return false;
    }
    host = target.substr(1, close - 1);
    const std::string_view rest = target.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        problem = "only ':PORT' may follow an IPv6 address";
        return false;
      }
      port = rest.substr(1);
      hasPort = true;
    }
    if (!ValidIpv6(host)) {
      problem = Quoted(host) + " is not an IPv6 address";
      return false;
    }
  } else {
    // "plotter:9101" has its colon at 7, giving host "plotter" and port "9101". An IPv6 address
    // without brackets leaves a colon in the host and so fails ValidHostName.
    const auto colon = target.rfind(':');
    if (colon != std::string_view::npos) {
      host = target.substr(0, colon);
      port = target.substr(colon + 1);
      hasPort = true;
    }
    if (!ValidHostName(host)) {
      problem = Quoted(host) + " is not a host name or address";
      return false;
    }
  }
  config.host = std::string(host);
  if (hasPort) {
    const auto number = ParseCount(port, 65535);
    if (!number) {
      problem = "the TCP port must be a number from 1 to 65535";
      return false;
    }
    config.tcpPort = *number;
  }
  return true;
}

// Depends on config.kind, so the kind must be set before the call. Options apply from left to
// right and a later one replaces an earlier: "9600,19200" ends at 19200.
bool ParseOptions(std::string_view text, DirectPortConfig& config, std::string& problem) {
  // Split would turn empty text into one empty option, refused below as unknown. This lets a value
  // end in a bare '|'.
  if (text.empty()) return true;
  for (const std::string_view option : Split(text, ',')) {
    const std::string word = Lower(option);
    const bool serial = config.kind == DirectKind::Serial;
    if (word.rfind("timeout=", 0) == 0) {
      // 8 is the length of "timeout=". From "timeout=60" the text "60" is left, stored as 60000
      // ms.
      const auto seconds = ParseCount(std::string_view(word).substr(8), kMaxTimeoutSeconds);
      if (!seconds) {
        problem = "the timeout must be a number of seconds from 1 to 3600";
        return false;
      }
      config.stallTimeoutMs = *seconds * 1000;
    } else if (serial && (word == "none" || word == "xonxoff" || word == "rtscts")) {
      config.flow = word == "none"      ? FlowControl::None
                    : word == "xonxoff" ? FlowControl::XonXoff
                                        : FlowControl::RtsCts;
    } else if (const auto baud = ParseCount(word, 4'000'000); serial && baud) {
      // The bound of 4'000'000 only decides the message: 9601 gets the list of speeds, 5000000
      // falls through to the unknown option, as does a plain number for a device or socket.
      if (std::find(kBaudRates.begin(), kBaudRates.end(), *baud) == kBaudRates.end()) {
        problem = std::to_string(*baud) + " is not a serial speed: use " + BaudRateList() + " baud";
        return false;
      }
      config.baud = *baud;
    } else {
      problem = "unknown option \"" + std::string(option) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

// Stops at the first fault, so `problem` describes just one. The fields are views into `value`;
// what is kept is copied into config, and a half-filled config is not returned.
std::optional<DirectPortConfig> ParseDirectPort(std::string_view value, std::string& problem) {
  const std::vector<std::string_view> fields = Split(value, '|');
  if (fields.size() < 3 || fields.size() > 4) {
    problem = "expected NAME|KIND|TARGET or NAME|KIND|TARGET|OPTIONS";
    return std::nullopt;
  }
  DirectPortConfig config;
  config.name = std::string(fields[0]);
  if (config.name.empty() || config.name.size() > kMaxNameLength || HasControl(config.name)) {
    problem = "the name must be 1 to 127 printable characters";
    return std::nullopt;
  }
  const std::string kind = Lower(fields[1]);
  if (kind == "device") {
    config.kind = DirectKind::Device;
  } else if (kind == "serial") {
    config.kind = DirectKind::Serial;
  } else if (kind == "socket") {
    config.kind = DirectKind::Socket;
  } else {
    problem = "the kind must be device, serial or socket, not \"" + std::string(fields[1]) + "\"";
    return std::nullopt;
  }
  const std::string_view target = fields[2];
  if (config.kind == DirectKind::Socket) {
    if (!ParseSocketTarget(target, config, problem)) return std::nullopt;
  } else {
    // The test for empty comes first because front() needs a character. Whether the path exists is
    // not looked at here.
    if (target.empty() || target.front() != '/' || HasControl(target)) {
      problem = "the device must be an absolute path such as /dev/usb/lp0";
      return std::nullopt;
    }
    config.path = std::string(target);
  }
  if (fields.size() == 4 && !ParseOptions(fields[3], config, problem)) return std::nullopt;
  return config;
}

// Works in two passes: the first sorts the entries by number, the second parses their values in
// that order. Complaints about keys therefore come before those about values.
DirectPortList ReadDirectPorts(const ProfileStore& profile) {
  DirectPortList list;
  // Ordered by the number after "Port ": the key and its value.
  std::map<int, std::pair<std::string, std::string>> keysByNumber;
  for (auto& [key, value] : profile.Values(kDirectPortsSection)) {
    const std::string lower = Lower(key);
    // Keys are compared as numbers, so "Port 2" comes before "Port 10", and "port 02" counts as 2.
    const std::optional<int> number =
        lower.rfind("port ", 0) == 0 ? ParseCount(Trim(std::string_view(lower).substr(5)), 9999)
                                     : std::nullopt;
    if (!number) {
      list.problems.push_back("Direct Ports: \"" + key + "\" is not a key of the form \"Port N\"");
    } else if (!keysByNumber.emplace(*number, std::pair(key, std::move(value))).second) {
      // emplace leaves an existing entry alone, so the first key read with a number keeps it.
      list.problems.push_back("Direct Ports: \"" + key + "\" repeats port number " +
                              std::to_string(*number));
    }
  }
  std::set<std::string> names;  // lower case: queue names are compared without regard to case
  for (const auto& [number, entry] : keysByNumber) {
    const auto& [key, value] = entry;
    std::string problem;
    auto config = ParseDirectPort(value, problem);
    // A name is entered in `names` only once its value has parsed, so a bad entry does not block
    // its name. Of two equal names the lower port number wins.
    if (!config) {
      list.problems.push_back("Direct Ports: " + key + ": " + problem);
    } else if (!names.insert(Lower(config->name)).second) {
      list.problems.push_back("Direct Ports: " + key + ": the name \"" + config->name +
                              "\" is already used by another port");
    } else {
      list.ports.push_back(std::move(*config));
    }
  }
  return list;
}

std::string PortText(const DirectPortConfig& config) {
  switch (config.kind) {
    case DirectKind::Device: return config.path;
    case DirectKind::Serial: {
      const char* flow = config.flow == FlowControl::XonXoff  ? "XON/XOFF"
                         : config.flow == FlowControl::RtsCts ? "RTS/CTS"
                                                              : "no flow control";
      return config.path + " (" + std::to_string(config.baud) + " baud, " + flow + ")";
    }
    case DirectKind::Socket: {
      // Puts back the brackets ParseSocketTarget took off, without which the port would run into
      // the address.
      const bool ipv6 = config.host.find(':') != std::string::npos;
      return "socket://" + (ipv6 ? "[" + config.host + "]" : config.host) + ":" +
             std::to_string(config.tcpPort);
    }
  }
  return {};
}

std::string DriverName(const DirectPortConfig& config) {
  switch (config.kind) {
    case DirectKind::Device: return "KORVANTA Direct Device";
    case DirectKind::Serial: return "KORVANTA Direct Serial";
    case DirectKind::Socket: return "KORVANTA Direct Socket";
  }
  return {};
}

}  // namespace morvik
