// Direct plotter ports: one queue per configured device file, serial line or socket.
#include "platform/direct_queue_port.h"

#include "platform/basic_print_handle.h"
#include "platform/device_channel.h"

namespace morvik {
namespace {

// Holds a channel from a successful DeviceStart until DeviceEnd or DeviceAbort. DeviceWrite and
// DeviceEnd use it unchecked, so they need a started document.
class DirectHandle final : public BasicPrintHandle {
 public:
  explicit DirectHandle(DirectPortConfig config) : config_(std::move(config)) {}
  // Close has to run here: in the base class's destructor virtual calls no longer reach these
  // overrides, and channel_ is already gone.
  ~DirectHandle() override { Close(); }

 protected:
  bool DeviceStart(const std::string&, std::string& error) override {
    // Both callbacks capture `this`, so the channel must not outlive the handle.
    channel_ = DeviceChannel::Open(config_, error,
                                   {[this] { return StopRequested(); },
                                    [this](std::string state) { ReportState(std::move(state)); }});
    return channel_ != nullptr;
  }
  bool DeviceWrite(const char* bytes, std::size_t length, std::string& error) override {
    return channel_->Write(bytes, length, error);
  }
  bool DeviceEnd(std::string& error) override {
    // The result is kept first because the channel is released whether or not Finish succeeds.
    const bool ok = channel_->Finish(error);
    channel_.reset();
    return ok;
  }
  void DeviceAbort() override { channel_.reset(); }  // the channel discards when destroyed

 private:
  DirectPortConfig config_;
  std::unique_ptr<DeviceChannel> channel_;
};

}  // namespace

DirectQueuePort::DirectQueuePort(std::vector<DirectPortConfig> ports) : ports_(std::move(ports)) {
  byName_.reserve(ports_.size());
  // Reads ports_, since `ports` has been moved from. emplace ignores a name already present, which
  // keeps the first port.
  for (std::size_t i = 0; i < ports_.size(); ++i) byName_.emplace(ports_[i].name, i);
}

// Matches the exact spelling, case included. The pointer leads into ports_, which is not changed
// after construction, so it holds as long as this object.
const DirectPortConfig* DirectQueuePort::Find(const std::string& queueName) const {
  const auto found = byName_.find(queueName);
  return found == byName_.end() ? nullptr : &ports_[found->second];
}

std::vector<std::string> DirectQueuePort::ListQueues() {
  std::vector<std::string> names;
  for (const DirectPortConfig& port : ports_) names.push_back(port.name);
  return names;
}

std::optional<QueueInfo> DirectQueuePort::Information(const std::string& queueName) {
  const DirectPortConfig* port = Find(queueName);
  if (port == nullptr) return std::nullopt;
  return QueueInfo{port->name, PortText(*port), DriverName(*port)};
}

// The handle gets its own copy of the configuration; no device is opened yet.
std::unique_ptr<PrintHandle> DirectQueuePort::Open(const std::string& queueName) {
  const DirectPortConfig* port = Find(queueName);
  if (port == nullptr) return nullptr;
  return std::make_unique<DirectHandle>(*port);
}

}  // namespace morvik
