// Plotters that Morvik writes to itself, configured in the profile: a device file such as
// /dev/usb/lp0, a serial line, or a TCP socket. For plotters that CUPS serves badly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/print_queue_port.h"
#include "platform/direct_port_config.h"

namespace morvik {

// Each configured port is a queue under its own name. A document opens the device (or
// connects) in StartDocument, so a plotter that is missing or refuses the connection fails
// there; EndDocument returns once the device has taken every byte. There is no spooler:
// bytes written before an Abort may already have reached the plotter.
class DirectQueuePort final : public PrintQueuePort {
 public:
  explicit DirectQueuePort(std::vector<DirectPortConfig> ports);

  std::vector<std::string> ListQueues() override;
  std::optional<QueueInfo> Information(const std::string& queueName) override;
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override;

 private:
  const DirectPortConfig* Find(const std::string& queueName) const;
  std::vector<DirectPortConfig> ports_;
  std::unordered_map<std::string, std::size_t> byName_;  // the first port of each name
};

}  // namespace morvik
