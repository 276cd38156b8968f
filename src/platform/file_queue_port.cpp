// The "Print to File" queue.
#include "platform/file_queue_port.h"

#include "platform/basic_print_handle.h"

namespace morvik {
namespace {

// Every document goes to its output file (BasicPrintHandle); there is no device behind it.
class FileHandle final : public BasicPrintHandle {
 public:
  ~FileHandle() override { Close(); }

 protected:
  bool DeviceStart(const std::string&, std::string& error) override {
    error = "Print to File needs the name of an output file";
    return false;
  }
  bool DeviceWrite(const char*, std::size_t, std::string&) override { return false; }
  bool DeviceEnd(std::string&) override { return false; }
  void DeviceAbort() override {}
};

}  // namespace

std::vector<std::string> FileQueuePort::ListQueues() { return {kQueueName}; }

std::optional<QueueInfo> FileQueuePort::Information(const std::string& queueName) {
  if (queueName != kQueueName) return std::nullopt;
  return QueueInfo{kQueueName, kPortName, kDriverName};
}

std::unique_ptr<PrintHandle> FileQueuePort::Open(const std::string& queueName) {
  if (queueName != kQueueName) return nullptr;
  return std::make_unique<FileHandle>();
}

}  // namespace morvik
