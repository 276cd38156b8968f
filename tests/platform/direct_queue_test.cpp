// Direct plotter ports against real endpoints: a loopback TCP listener, a pseudo-terminal as
// the serial line, a named pipe as the device file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>  // openpty
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "loopback_listener.h"
#include "platform/direct_queue_port.h"

namespace morvik {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sends documents through the handles DirectQueuePort opens and compares what the far end
// received, or which error was reported, with what was expected. A test builds a config, opens a
// handle by the config's name and either lets SendDocument take a whole document through it or
// makes the single calls itself. On the socket side a LoopbackListener collects the data on its
// own thread. The serial and device tests hold the far end themselves, so a document larger than
// the kernel's buffer has to be drained by a second thread while it is being sent.
DirectPortConfig SocketPort(int tcpPort) {
  DirectPortConfig config;
  config.name = "Cutter A";
  config.kind = DirectKind::Socket;
  config.host = "127.0.0.1";
  config.tcpPort = tcpPort;
  config.stallTimeoutMs = 2000;
  return config;
}

// The name differs from the one SocketPort gives, so that both configs can stand in one port and
// be opened separately. The 1000 ms here is the "1 s" that the stall message quotes further down.
DirectPortConfig PathPort(DirectKind kind, std::string path) {
  DirectPortConfig config;
  config.name = "Cutter B";
  config.kind = kind;
  config.path = std::move(path);
  config.stallTimeoutMs = 1000;
  return config;
}

// Bytes that show reordering, loss and any translation (every byte value, line ends, XON
// and XOFF characters), `size` long.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // 131 is odd, so the products run through all 256 byte values before they repeat. Seed 1 gives
  // 1, 132, 7, 138: the third is 2 * 131 + 1 = 263, cut to 7 by the mask.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) & 0xff);
  return bytes;
}

// One document, written in pieces of `piece` bytes; false at the first failing step.
bool SendDocument(PrintHandle& handle, const std::string& bytes, std::size_t piece = 4096) {
  if (!handle.StartDocument("Morvik - sign (Page 1)", std::nullopt, "RAW")) return false;
  if (!handle.StartPage()) return false;
  // The last piece is whatever is left: 10000 bytes go out as 4096, 4096 and 1808. An empty
  // document makes no Write call at all.
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    // Write reports failure as 0. The document is then left as it stands, without an Abort, so the
    // caller can still read LastError() and has to abort before starting another one.
    if (handle.Write(bytes.data() + at, std::min(piece, bytes.size() - at)) == 0) return false;
  }
  // EndDocument is not called when EndPage fails.
  return handle.EndPage() && handle.EndDocument();
}

// The test sets up no endpoint, so names and port texts have to come from the configs alone.
// PathPort leaves the speed unset, which makes the 9600 baud in the expected text the config's
// default.
TEST(DirectQueue, ListsEachPortWithItsPortTextAndAKorvantaDriver) {
  DirectPortConfig serial = PathPort(DirectKind::Serial, "/dev/ttyUSB0");
  serial.flow = FlowControl::RtsCts;
  DirectQueuePort port({SocketPort(9100), serial});
  EXPECT_EQ(port.ListQueues(), (std::vector<std::string>{"Cutter A", "Cutter B"}));
  EXPECT_EQ(port.Information("Cutter A"),
            (QueueInfo{"Cutter A", "socket://127.0.0.1:9100", "KORVANTA Direct Socket"}));
  EXPECT_EQ(port.Information("Cutter B"),
            (QueueInfo{"Cutter B", "/dev/ttyUSB0 (9600 baud, RTS/CTS)", "KORVANTA Direct Serial"}));
  // An unknown name is an empty result and a null handle, not an error text: there is no handle to
  // ask for one.
  EXPECT_FALSE(port.Information("Cutter C").has_value());
  EXPECT_EQ(port.Open("Cutter C"), nullptr);
}

// --- TCP socket ---------------------------------------------------------------------------

TEST(DirectSocket, DeliversEachDocumentWholeInOrderOnItsOwnConnection) {
  test::LoopbackListener plotter;
  // The listener reports a failed setup only through port 0. Stopping here keeps that from looking
  // like a fault of the port under test.
  ASSERT_NE(plotter.port(), 0);
  DirectQueuePort port({SocketPort(plotter.port())});
  auto handle = port.Open("Cutter A");
  ASSERT_NE(handle, nullptr);
  // Three sizes for the 4096-byte pieces: less than one piece, 3 MiB in 768 writes, and a short
  // command text with no filler.
  const std::vector<std::string> documents = {Pattern(100, 1), Pattern(3 << 20, 2),
                                              "IN;PU0,0;PD10,10;PU;"};
  for (const std::string& document : documents) {
    ASSERT_TRUE(SendDocument(*handle, document)) << handle->LastError();
  }
  // The listener files a document when its connection ends, so three entries appear only if the
  // handle closes a connection after each document.
  const auto received = plotter.WaitForDocuments(3, 10s);
  ASSERT_EQ(received.size(), 3u);
  // Compared as a bool so that a mismatch prints the document's index and not megabytes of binary
  // data.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(received[i] == documents[i]) << "document " << i;
}

TEST(DirectSocket, ARefusedConnectionFailsStartDocument) {
  // The port number comes from a listener that really had it. Leaving the inner scope runs its
  // destructor, which joins the thread and closes the listening socket, so the connection is
  // refused at once rather than timing out.
  int deadPort;
  {
    test::LoopbackListener gone;
    deadPort = gone.port();
  }  // closed: nothing listens there any more
  DirectQueuePort port({SocketPort(deadPort)});
  auto handle = port.Open("Cutter A");
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->StartDocument("doc", std::nullopt, "RAW"));
  EXPECT_EQ(handle->LastError(), "Cannot connect to socket://127.0.0.1:" +
                                     std::to_string(deadPort) + ": Connection refused");
  // A failed start leaves no document open, so there is nothing to write to.
  EXPECT_EQ(handle->Write("x", 1), 0);
}

TEST(DirectSocket, AnUnknownHostFailsStartDocument) {
  DirectPortConfig config = SocketPort(9100);
  // The .invalid domain is reserved and does not resolve, so the lookup fails whatever network the
  // test runs on.
  config.host = "no-such-host.invalid";
  DirectQueuePort port({config});
  auto handle = port.Open("Cutter A");
  EXPECT_FALSE(handle->StartDocument("doc", std::nullopt, "RAW"));
  // Only the part naming the target is looked for. The reason behind it is left open, as resolver
  // messages differ between systems.
  EXPECT_NE(handle->LastError().find("Cannot connect to socket://no-such-host.invalid:9100"),
            std::string::npos);
}

TEST(DirectSocket, APlotterThatDropsTheConnectionIsAFailureNotASilentLoss) {
  test::LoopbackListener plotter(64 * 1024);  // resets after 64 KiB of an 8 MiB document
  DirectQueuePort port({SocketPort(plotter.port())});
  auto handle = port.Open("Cutter A");
  // The step that notices the reset depends on timing: some writes can still succeed into the
  // socket's buffer. SendDocument returns false whichever step it is, so the test does not name
  // one.
  EXPECT_FALSE(SendDocument(*handle, Pattern(8 << 20, 3)));
  EXPECT_FALSE(handle->LastError().empty());
  // The port stays usable: the next document opens a new connection.
  handle->Abort();
  EXPECT_TRUE(handle->StartDocument("next", std::nullopt, "RAW"));
  handle->Abort();
}

TEST(DirectSocket, AbortDropsTheConnectionAndTheNextDocumentGoesThrough) {
  test::LoopbackListener plotter;
  DirectQueuePort port({SocketPort(plotter.port())});
  auto handle = port.Open("Cutter A");
  ASSERT_TRUE(handle->StartDocument("first", std::nullopt, "RAW"));
  // No StartPage comes before this: a write needs an open document, not an open page.
  ASSERT_NE(handle->Write("PARTIAL", 7), 0);
  handle->Abort();
  ASSERT_TRUE(SendDocument(*handle, "WHOLE")) << handle->LastError();
  const auto received = plotter.WaitForDocuments(2, 10s);
  ASSERT_EQ(received.size(), 2u);
  // The aborted document occupies the first entry. How much of "PARTIAL" it holds is not checked;
  // what counts is that none of it runs into the second document.
  EXPECT_EQ(received[1], "WHOLE");
}

// --- Serial line (a pseudo-terminal plays the plotter's end of the cable) -----------------

class DirectSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handle opens the line again by its path, while lineEnd_ stays open for the whole test.
    // That lets a test read the line's settings, and it keeps reads at the plotter end from
    // failing once the handle has closed its own descriptor.
    ASSERT_EQ(openpty(&plotterEnd_, &lineEnd_, nullptr, nullptr, nullptr), 0);
    // ttyname returns a buffer that a later call may overwrite, so the text is copied.
    path_ = ttyname(lineEnd_);
    // The existing flags are read first and kept. Without blocking, a read that finds nothing
    // returns at once and cannot run past Receive's deadline.
    fcntl(plotterEnd_, F_SETFL, fcntl(plotterEnd_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    close(plotterEnd_);
    close(lineEnd_);
  }
  // What the plotter end has received within `wait`, up to `count` bytes.
  std::string Receive(std::size_t count, std::chrono::milliseconds wait) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    char buffer[4096];
    // `count` ends the loop but does not cut the result: a read that brings more than was missing
    // is kept whole, so surplus bytes show up in the comparison.
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{plotterEnd_, POLLIN, 0};
      // The wait is cut into 20 ms slices so that the deadline is looked at even when nothing
      // arrives.
      if (poll(&ready, 1, 20) <= 0) continue;
      const ssize_t n = read(plotterEnd_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // A failing ASSERT leaves only this helper, not the test that called it.
  void SendFromPlotter(char c) { ASSERT_EQ(write(plotterEnd_, &c, 1), 1); }
  // XOFF, and wait until the line discipline has taken it (the kernel handles input a
  // moment later): the line is then no longer writable.
  void HoldFromPlotter() {
    // XOFF stops the line only while IXON is set, so this has to come after a StartDocument with
    // XonXoff flow control.
    SendFromPlotter('\x13');
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    pollfd writable{lineEnd_, POLLOUT, 0};
    while (poll(&writable, 1, 0) > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    // The loop also ends at its deadline. Polling once more tells the two endings apart: 0 means
    // the line really has stopped.
    ASSERT_EQ(poll(&writable, 1, 0), 0) << "the line did not stop on XOFF";
  }

  // Still -1 if openpty fails. TearDown runs even then, and closing -1 merely returns an error.
  int plotterEnd_ = -1;
  int lineEnd_ = -1;
  std::string path_;
};

TEST_F(DirectSerial, SetsSpeedEightNoneOneAndFlowControl) {
  const struct {
    int baud;
    FlowControl flow;
    speed_t speed;
  } cases[] = {
      {9600, FlowControl::XonXoff, B9600},
      {19200, FlowControl::None, B19200},
      {115200, FlowControl::RtsCts, B115200},
  };
  // The settings belong to the line and not to a descriptor, so what the handle sets on its own
  // descriptor can be read back through lineEnd_. Each case has its own speed, so settings left by
  // the case before would be noticed.
  for (const auto& c : cases) {
    DirectPortConfig config = PathPort(DirectKind::Serial, path_);
    config.baud = c.baud;
    config.flow = c.flow;
    DirectQueuePort port({config});
    auto handle = port.Open("Cutter B");
    ASSERT_TRUE(handle->StartDocument("doc", std::nullopt, "RAW")) << handle->LastError();
    termios line{};
    ASSERT_EQ(tcgetattr(lineEnd_, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), c.speed) << c.baud;
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // No parity and one stop bit: the N and the 1 of 8N1.
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), 0u);
    // With CLOCAL the modem control lines are ignored, so a cable that carries no carrier signal
    // does not hold up the port.
    EXPECT_NE(line.c_cflag & CLOCAL, 0u);
    EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, c.flow == FlowControl::RtsCts) << c.baud;
    EXPECT_EQ((line.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.flow == FlowControl::XonXoff);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);  // no translation of line ends
    // ECHO would send the plotter's own bytes back to it in the middle of the data; ICANON and
    // ISIG would make the line interpret its input.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    handle->Abort();
  }
}

TEST_F(DirectSerial, DeliversTheBytesUnchanged) {
  DirectPortConfig config = PathPort(DirectKind::Serial, path_);
  config.flow = FlowControl::None;  // XON and XOFF bytes in the data pass as data then
  DirectQueuePort port({config});
  auto handle = port.Open("Cutter B");
  const std::string document = Pattern(20000, 5);
  std::string received;
  // Reading has to go on beside the sending: once the pseudo-terminal's buffer is full, further
  // writes wait until it is drained. The 20000 bytes take 40 writes, the last of 32 bytes.
  std::thread plotter([&] { received = Receive(document.size(), 10s); });
  const bool sent = SendDocument(*handle, document, 512);
  // `received` belongs to the thread until it is joined, so it is compared only afterwards.
  plotter.join();
  EXPECT_TRUE(sent) << handle->LastError();
  EXPECT_TRUE(received == document) << "received " << received.size() << " bytes";
}

TEST_F(DirectSerial, XoffHoldsTheDataUntilXonAndAPlotterThatNeverResumesFailsTheWrite) {
  DirectPortConfig config = PathPort(DirectKind::Serial, path_);
  config.flow = FlowControl::XonXoff;
  DirectQueuePort port({config});
  auto handle = port.Open("Cutter B");

  // Held, then released: everything arrives.
  ASSERT_TRUE(handle->StartDocument("held", std::nullopt, "RAW")) << handle->LastError();
  HoldFromPlotter();  // the plotter's buffer is full
  // 300 ms is well inside the 1000 ms stall timeout, so this hold must be waited out and not
  // reported as a failure.
  std::thread resume([&] {
    std::this_thread::sleep_for(300ms);
    SendFromPlotter('\x11');  // XON
  });
  const std::string text = "PU0,0;PD100,100;";
  const auto before = std::chrono::steady_clock::now();
  // The results are kept and checked after the join. Leaving the test while the thread is still
  // joinable would end the program.
  const int written = handle->Write(text.data(), text.size());
  const bool ended = handle->EndDocument();
  resume.join();
  EXPECT_NE(written, 0) << handle->LastError();
  EXPECT_TRUE(ended) << handle->LastError();
  EXPECT_GE(std::chrono::steady_clock::now() - before, 250ms);
  EXPECT_EQ(Receive(text.size(), 2s), text);

  // Held for longer than the stall timeout: the write fails instead of hanging the job,
  // and nothing of it is sent once the plotter resumes.
  ASSERT_TRUE(handle->StartDocument("stuck", std::nullopt, "RAW"));
  HoldFromPlotter();
  // Nobody releases the line this time, so Write gives up after the stall timeout.
  EXPECT_EQ(handle->Write(text.data(), text.size()), 0);
  EXPECT_EQ(handle->LastError(),
            "The plotter on " + path_ + " (9600 baud, XON/XOFF) took no data for 1 s");
  EXPECT_FALSE(handle->EndDocument());
  SendFromPlotter('\x11');
  // Waits the full 300 ms when nothing comes; a single late byte would end the wait and fail the
  // comparison.
  EXPECT_EQ(Receive(1, 300ms), "");
}

// The two paths fail differently. /dev/null exists and can be opened but is not a terminal, which
// gives "Cannot use" with the port's own reason; the missing path gives "Cannot open" with the
// system's.
TEST_F(DirectSerial, SomethingThatIsNotASerialLineFailsStartDocument) {
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"/dev/null", "Cannot use /dev/null: it is not a serial line"},
      {"/dev/no-such-tty", "Cannot open /dev/no-such-tty: No such file or directory"},
  };
  for (const auto& c : cases) {
    DirectQueuePort port({PathPort(DirectKind::Serial, c.path)});
    auto handle = port.Open("Cutter B");
    EXPECT_FALSE(handle->StartDocument("doc", std::nullopt, "RAW"));
    EXPECT_EQ(handle->LastError(), c.error);
  }
}

// --- Device file (a named pipe plays /dev/usb/lp0) ----------------------------------------

class DirectDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time apart.
    folder_ = fs::temp_directory_path() /
              ("morvik_direct_device_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left; mkfifo fails if the name
    // already exists.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fifo_ = (folder_ / "lp0").string();
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
  std::string fifo_;
};

TEST_F(DirectDevice, DeliversTheBytesToTheDevice) {
  // The reading end must be open before StartDocument, which fails on a pipe that nobody reads.
  // O_NONBLOCK lets this open return although there is no writer yet.
  const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DirectQueuePort port({PathPort(DirectKind::Device, fifo_)});
  auto handle = port.Open("Cutter B");
  const std::string document = Pattern(300000, 7);  // more than a pipe holds
  std::string received;
  std::thread plotter([&] {
    char buffer[8192];
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (received.size() < document.size() && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{reader, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      const ssize_t n = read(reader, buffer, sizeof buffer);
      // Once the writer has closed the pipe, read returns 0. Nothing is added then, and the loop
      // runs on until the size or the deadline is reached.
      if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  const bool sent = SendDocument(*handle, document);
  plotter.join();
  // Closed only after the join, as the thread polls and reads this descriptor.
  close(reader);
  EXPECT_TRUE(sent) << handle->LastError();
  EXPECT_TRUE(received == document) << "received " << received.size() << " bytes";
}

TEST_F(DirectDevice, AMissingPlotterOrARegularFileFailsStartDocument) {
  const std::string regular = (folder_ / "commands.plt").string();
  // The temporary stream is closed at the end of the statement, so "keep" is in the file before
  // the port sees it.
  std::ofstream(regular) << "keep";
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {fifo_, "Cannot open " + fifo_ + ": No such device or address"},  // nobody reading
      {(folder_ / "lp9").string(),
       "Cannot open " + (folder_ / "lp9").string() + ": No such file or directory"},
      {regular, "Cannot use " + regular + ": it is not a device"},
  };
  for (const auto& c : cases) {
    DirectQueuePort port({PathPort(DirectKind::Device, c.path)});
    auto handle = port.Open("Cutter B");
    EXPECT_FALSE(handle->StartDocument("doc", std::nullopt, "RAW"));
    EXPECT_EQ(handle->LastError(), c.error);
  }
  std::ifstream in(regular);
  // Refusing the file is not enough: opening it with truncation before the check would already
  // have emptied it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(DirectDevice, ADeviceThatGoesAwayFailsTheDocumentWithoutEndingTheProgram) {
  const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
  DirectQueuePort port({PathPort(DirectKind::Device, fifo_)});
  auto handle = port.Open("Cutter B");
  ASSERT_TRUE(handle->StartDocument("doc", std::nullopt, "RAW"));
  // Nobody reads these five bytes. They fit into the pipe's buffer, so the write succeeds while
  // the reading end is open.
  ASSERT_NE(handle->Write("first", 5), 0);
  close(reader);  // unplugged: a write now raises SIGPIPE, which must not end the program
  EXPECT_EQ(handle->Write("second", 6), 0);
  // With the signal kept from ending the program, the failed write reports EPIPE, whose text is
  // "Broken pipe".
  EXPECT_EQ(handle->LastError(), "Cannot write to " + fifo_ + ": Broken pipe");
  EXPECT_EQ(handle->Write("third", 5), 0);  // the document stays broken
  EXPECT_FALSE(handle->EndPage());
  EXPECT_FALSE(handle->EndDocument());
}

}  // namespace
}  // namespace morvik
