// "Print to File": a built-in queue on port "FILE:" that writes each document to the file
// the output job asks the operator for, so that output works on a machine without plotters.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/print_queue_port.h"

namespace morvik {

class FileQueuePort final : public PrintQueuePort {
 public:
  static constexpr const char* kQueueName = "Print to File";
  static constexpr const char* kPortName = "FILE:";
  // Contains "KORVANTA": the Output dialog offers the queue like a plotter's.
  static constexpr const char* kDriverName = "KORVANTA File Output";

  std::vector<std::string> ListQueues() override;
  std::optional<QueueInfo> Information(const std::string& queueName) override;
  // A document on this queue needs an output file: StartDocument without one fails.
  std::unique_ptr<PrintHandle> Open(const std::string& queueName) override;
};

}  // namespace morvik
