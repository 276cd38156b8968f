// Putting the machine's print queue ports together.
#include "platform/system_queues.h"

#include "platform/composite_queue_port.h"
#include "platform/cups_queue_port.h"
#include "platform/direct_port_config.h"
#include "platform/direct_queue_port.h"
#include "platform/file_queue_port.h"

namespace morvik {

// Builds the machine's single queue port by reading the direct ports from the profile and handing
// them, CUPS and the optional file queue to a CompositeQueuePort that owns them. The order of the
// push_back calls is the order in which the composite receives the ports, so it decides
// precedence.
std::unique_ptr<PrintQueuePort> MakeSystemQueuePort(const ProfileStore& profile,
                                                    std::vector<std::string>* problems) {
  DirectPortList direct = ReadDirectPorts(profile);
  if (problems != nullptr) *problems = std::move(direct.problems);
  std::vector<std::unique_ptr<PrintQueuePort>> ports;
  ports.push_back(std::make_unique<DirectQueuePort>(std::move(direct.ports)));
  ports.push_back(std::make_unique<CupsQueuePort>());
  if (profile.GetInt("Option", "File Queue", 1) != 0) {
    ports.push_back(std::make_unique<FileQueuePort>());
  }
  return std::make_unique<CompositeQueuePort>(std::move(ports));
}

}  // namespace morvik
