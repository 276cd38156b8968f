// The queues of several ports, first port first.
#include "platform/composite_queue_port.h"

#include <algorithm>

namespace morvik {

CompositeQueuePort::CompositeQueuePort(std::vector<std::unique_ptr<PrintQueuePort>> ports)
    : ports_(std::move(ports)) {}

std::vector<std::string> CompositeQueuePort::ListQueues() {
  std::vector<std::string> names;
  listed_.clear();
  for (const auto& port : ports_) {
    for (std::string& name : port->ListQueues()) {
      if (listed_.emplace(name, port.get()).second) names.push_back(std::move(name));
    }
  }
  return names;
}

std::string CompositeQueuePort::ListProblem() const {
  std::string problems;
  for (const auto& port : ports_) {
    const std::string problem = port->ListProblem();
    if (problem.empty()) continue;
    if (!problems.empty()) problems += "\n";
    problems += problem;
  }
  return problems;
}

// The first port that lists the name. A port that does not list it is not asked, so a
// name hidden by an earlier port stays hidden. A name of the last list goes to the port that
// listed it; any other is looked for afresh.
PrintQueuePort* CompositeQueuePort::Owner(const std::string& queueName) {
  if (const auto found = listed_.find(queueName); found != listed_.end()) return found->second;
  for (const auto& port : ports_) {
    const std::vector<std::string> names = port->ListQueues();
    if (std::find(names.begin(), names.end(), queueName) != names.end()) return port.get();
  }
  return nullptr;
}

std::optional<QueueInfo> CompositeQueuePort::Information(const std::string& queueName) {
  PrintQueuePort* owner = Owner(queueName);
  return owner != nullptr ? owner->Information(queueName) : std::nullopt;
}

std::unique_ptr<PrintHandle> CompositeQueuePort::Open(const std::string& queueName) {
  PrintQueuePort* owner = Owner(queueName);
  return owner != nullptr ? owner->Open(queueName) : nullptr;
}

}  // namespace morvik
