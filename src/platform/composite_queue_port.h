// Several print queue ports seen as one: the queue list the Output dialog and the CLI show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/print_queue_port.h"

namespace morvik {

// Lists the queues of its ports in the order the ports were given, each name once: a name
// an earlier port already has hides the later port's queue of that name, and Information
// and Open go to the same port that the list shows.
class CompositeQueuePort final : public PrintQueuePort {
 public:
  explicit CompositeQueuePort(std::vector<std::unique_ptr<PrintQueuePort>> ports);

  std::vector<std::string> ListQueues() override;
  std::string ListProblem() const override;
  std::optional<QueueInfo> Information(const std::string& queueName) override;
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override;

 private:
  PrintQueuePort* Owner(const std::string& queueName);
  std::vector<std::unique_ptr<PrintQueuePort>> ports_;
  // The port of each name of the last list: a list followed by a question for each of its
  // queues asks every port for its list once, not once per queue.
  std::unordered_map<std::string, PrintQueuePort*> listed_;
};

}  // namespace morvik
