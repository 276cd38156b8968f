// The machine's queue list: direct ports, then CUPS, then Print to File, each name once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "memory_profile.h"
#include "platform/composite_queue_port.h"
#include "platform/direct_queue_port.h"
#include "platform/file_queue_port.h"
#include "platform/system_queues.h"

namespace morvik {
namespace {

// Checks how print queue ports merge into one list, and that a lookup by name reaches the port
// that supplied the listed queue. The fixture's tests build the port from a profile, whose keys
// decide which queues exist; the others pass in a vector of ports, whose order decides precedence.
// Lookups can reuse what an earlier listing found, so the counting test lists first and looks up
// afterwards.
DirectPortConfig Socket(std::string name, int tcpPort) {
  DirectPortConfig config;
  config.name = std::move(name);
  config.kind = DirectKind::Socket;
  config.host = "127.0.0.1";
  config.tcpPort = tcpPort;
  return config;
}

// SetUp runs before each test body, so the variable is in place before a port is built. The last
// argument of setenv is 1 so that a value already in the environment is replaced.
class SystemQueues : public ::testing::Test {
 protected:
  // No CUPS server here: its part of the list is empty, whatever runs on this machine.
  void SetUp() override { setenv("CUPS_SERVER", "/nonexistent/morvik-test/cups.sock", 1); }
  test::MemoryProfile profile_;
};

TEST_F(SystemQueues, ListsDirectPortsThenPrintToFile) {
  // Port 2 is written before Port 1, so the expected order cannot come from the order of writing.
  profile_.WriteString("Direct Ports", "Port 2", "Cutter B|device|/dev/usb/lp0");
  profile_.WriteString("Direct Ports", "Port 1", "Cutter A|socket|192.168.1.20:9100");
  // The entry put in beforehand must be gone afterwards: the call replaces what the vector held
  // and does not append to it.
  std::vector<std::string> problems{"stale"};
  auto port = MakeSystemQueuePort(profile_, &problems);
  EXPECT_EQ(port->ListQueues(),
            (std::vector<std::string>{"Cutter A", "Cutter B", "Print to File"}));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(port->Information("Cutter A"),
            (QueueInfo{"Cutter A", "socket://192.168.1.20:9100", "KORVANTA Direct Socket"}));
  EXPECT_EQ(port->Information("Print to File"),
            (QueueInfo{"Print to File", "FILE:", "KORVANTA File Output"}));
  EXPECT_FALSE(port->Information("Nobody").has_value());
  EXPECT_EQ(port->Open("Nobody"), nullptr);
  EXPECT_NE(port->Open("Print to File"), nullptr);
}

// A missing key counts as on, and so does 2; of these values just 0 removes the queue, and then
// Open refuses the name too.
TEST_F(SystemQueues, TheFileQueueFollowsItsProfileKey) {
  const struct {
    const char* value;  // nullptr: no key
    bool listed;
  } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"2", true}};
  for (const auto& c : cases) {
    test::MemoryProfile profile;
    if (c.value != nullptr) profile.WriteString("Option", "File Queue", c.value);
    auto port = MakeSystemQueuePort(profile);
    const auto names = port->ListQueues();
    EXPECT_EQ(names == std::vector<std::string>{"Print to File"}, c.listed)
        << (c.value ? c.value : "no key");
    EXPECT_EQ(port->Open("Print to File") != nullptr, c.listed);
  }
}

TEST_F(SystemQueues, HandsBackTheEntriesItLeftOut) {
  profile_.WriteString("Direct Ports", "Port 1", "Cutter A|usb|/dev/usb/lp0");
  std::vector<std::string> problems;
  auto port = MakeSystemQueuePort(profile_, &problems);
  // A refused entry does not stop the port from being made, and its message gives the section, the
  // key and the reason.
  EXPECT_EQ(problems, std::vector<std::string>{
                          "Direct Ports: Port 1: the kind must be device, serial or socket, "
                          "not \"usb\""});
  EXPECT_EQ(port->ListQueues(), std::vector<std::string>{"Print to File"});
}

TEST(CompositeQueuePort, AnEarlierPortHidesALaterQueueOfTheSameName) {
  std::vector<std::unique_ptr<PrintQueuePort>> ports;
  ports.push_back(std::make_unique<DirectQueuePort>(
      std::vector<DirectPortConfig>{Socket("Print to File", 9100), Socket("Cutter", 9101)}));
  ports.push_back(std::make_unique<FileQueuePort>());
  // Cutter is offered again here with 9102, but 9101 came first and must win, so five offered
  // queues shrink to three names.
  ports.push_back(std::make_unique<DirectQueuePort>(
      std::vector<DirectPortConfig>{Socket("Cutter", 9102), Socket("Spare", 9103)}));
  CompositeQueuePort port(std::move(ports));
  EXPECT_EQ(port.ListQueues(), (std::vector<std::string>{"Print to File", "Cutter", "Spare"}));
  // Information and Open go to the port the list shows for the name.
  EXPECT_EQ(port.Information("Print to File")->port, "socket://127.0.0.1:9100");
  EXPECT_EQ(port.Information("Cutter")->port, "socket://127.0.0.1:9101");
  EXPECT_EQ(port.Information("Spare")->port, "socket://127.0.0.1:9103");
}

// Counts how often its list is asked for.
class CountingPort final : public PrintQueuePort {
 public:
  explicit CountingPort(std::vector<DirectPortConfig> ports) : inner_(std::move(ports)) {}
  std::vector<std::string> ListQueues() override {
    ++lists;
    return inner_.ListQueues();
  }
  std::optional<QueueInfo> Information(const std::string& name) override {
    return inner_.Information(name);
  }
  std::unique_ptr<PrintHandle> Open(const std::string& name) override { return inner_.Open(name); }
  int lists = 0;

 private:
  DirectQueuePort inner_;
};

// The queue list with every queue's port and driver costs one list of each port, not one
// per queue, which made a list of thousands of queues take seconds.
TEST(CompositeQueuePort, DescribingEveryListedQueueAsksEachPortForItsListOnce) {
  std::vector<DirectPortConfig> many;
  for (int i = 0; i < 1000; ++i) many.push_back(Socket("Cutter " + std::to_string(i), 9100));
  auto first = std::make_unique<CountingPort>(std::move(many));
  auto second =
      std::make_unique<CountingPort>(std::vector<DirectPortConfig>{Socket("Spare", 9103)});
  // The references are taken before the pointers are moved away. Moving a unique_ptr leaves the
  // object where it is, so the counters stay readable for as long as the composite port lives.
  CountingPort& a = *first;
  CountingPort& b = *second;
  std::vector<std::unique_ptr<PrintQueuePort>> ports;
  ports.push_back(std::move(first));
  ports.push_back(std::move(second));
  CompositeQueuePort port(std::move(ports));
  const std::vector<std::string> names = port.ListQueues();
  ASSERT_EQ(names.size(), 1001u);
  for (const std::string& name : names) EXPECT_TRUE(port.Information(name).has_value()) << name;
  EXPECT_NE(port.Open("Spare"), nullptr);
  // Still 1 after one listing, 1001 calls of Information and one Open: the lookups were answered
  // from the listing already made.
  EXPECT_EQ(a.lists, 1);
  EXPECT_EQ(b.lists, 1);
  // A name the list did not show is looked for afresh.
  EXPECT_FALSE(port.Information("Nobody").has_value());
  EXPECT_EQ(a.lists, 2);
}

TEST(CompositeQueuePort, WithNoPortsHasNoQueues) {
  CompositeQueuePort port({});
  // Print to File is not built into the composite: without a port that offers it, the name is
  // unknown like any other.
  EXPECT_TRUE(port.ListQueues().empty());
  EXPECT_FALSE(port.Information("Print to File").has_value());
  EXPECT_EQ(port.Open("Print to File"), nullptr);
}

}  // namespace
}  // namespace morvik
