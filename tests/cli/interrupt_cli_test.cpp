// Ctrl-C and SIGTERM sent to a real morvik-cli: the work stops at its next write or check,
// nothing half written is left behind, and the exit code says it was stopped.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>  // getpid

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "../support/background_process.h"
#include "../support/dxf_text.h"
#include "loopback_listener.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvik::test::BackgroundProcess;

// A drawing of many short lines: its load, sort and output all take a while.
void WriteDrawing(const fs::path& path, int lines) {
  morvik::test::DxfText dxf;
  dxf.Section("ENTITIES");
  unsigned seed = 1;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 50000) / 100.0;
  };
  for (int i = 0; i < lines; ++i) {
    const double x = next();
    const double y = next();
    dxf.Line(x, y, x + next() / 100.0, y + next() / 100.0);
  }
  dxf.EndSection().Eof();
  std::ofstream(path, std::ios::binary) << dxf.Text();
}

struct SignalCase {
  int signal;
  int exitCode;
};
constexpr SignalCase kSignals[] = {{SIGINT, 130}, {SIGTERM, 143}};

class InterruptCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("morvik_interrupt_cli_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    WriteDrawing(folder_ / "lines.dxf", 20000);
    WriteDrawing(folder_ / "huge.dxf", 300000);
    // A CUT file keeps its order: cut spends its time writing.
    const std::string convert = std::string(MORVIK_CLI) + " convert " +
                                (folder_ / "lines.dxf").string() + " " +
                                (folder_ / "lines.cut").string();
    ASSERT_EQ(std::system(convert.c_str()), 0);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void SetUp() override {
    out_ = folder_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Fresh();
  }
  void Fresh() {
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
  // Every file in the output folder, temporary ones included.
  std::vector<std::string> Left() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename());
    return names;
  }
  BackgroundProcess Start(const std::vector<std::string>& arguments) {
    return BackgroundProcess(MORVIK_CLI, arguments, (folder_ / "said.txt").string(),
                             {"XDG_CONFIG_HOME=" + (folder_ / "config").string()});
  }

  static inline fs::path folder_;
  fs::path out_;
};

TEST_F(InterruptCliTest, CutToAFileStopsAtTheNextWriteAndLeavesNoFile) {
  for (const SignalCase& c : kSignals) {
    Fresh();
    BackgroundProcess cli = Start({"cut", (folder_ / "lines.cut").string(), "-o",
                                   (out_ / "lines.cmd").string(), "--copies", "999"});
    // The output has begun once its temporary file is there.
    ASSERT_TRUE(cli.WaitUntil([&] { return !Left().empty(); }, 120s)) << cli.Said();
    cli.Signal(c.signal);
    EXPECT_EQ(cli.Wait(120s), c.exitCode) << cli.Said();
    EXPECT_EQ(Left(), std::vector<std::string>{}) << c.signal;
    EXPECT_NE(cli.Said().find("Stopped by SIG"), std::string::npos) << cli.Said();
  }
}

// Whether the signal meets the load, the sort or the save's start, the program stops and no
// file is left: a CUT file only appears when its save is complete.
TEST_F(InterruptCliTest, ALongConvertOrOrderStops) {
  const std::string huge = (folder_ / "huge.dxf").string();
  const struct {
    std::vector<std::string> arguments;
    SignalCase signal;
  } cases[] = {
      {{"convert", huge, (out_ / "huge.cut").string()}, kSignals[0]},
      {{"convert", huge, (out_ / "huge.cut").string()}, kSignals[1]},
      {{"order", huge, "--mode", "all"}, kSignals[0]},
  };
  for (const auto& c : cases) {
    Fresh();
    BackgroundProcess cli = Start(c.arguments);
    // A tenth of a second of work: the handlers are in place and the load has begun.
    ASSERT_TRUE(cli.WaitUntil([&] { return cli.CpuTicks() >= 10; }, 120s)) << cli.Said();
    cli.Signal(c.signal.signal);
    EXPECT_EQ(cli.Wait(120s), c.signal.exitCode) << c.arguments[0] << ": " << cli.Said();
    EXPECT_EQ(Left(), std::vector<std::string>{}) << c.arguments[0];
  }
}

// A direct port whose plotter takes the connection but no data: the write waits for it, and
// Ctrl-C must end that wait, not the port's stall timeout.
TEST_F(InterruptCliTest, CtrlCStopsAWriteToAPlotterThatTakesNoData) {
  morvik::test::LoopbackListener plotter(std::numeric_limits<std::size_t>::max(), true);
  ASSERT_NE(plotter.port(), 0);
  fs::create_directories(folder_ / "config" / "Korvanta");
  std::ofstream(folder_ / "config" / "Korvanta" / "Morvik.ini")
      << "[Direct Ports]\nPort 1=Stuck|socket|127.0.0.1:" << plotter.port() << "\n";
  BackgroundProcess cli = Start({"cut", (folder_ / "lines.cut").string(), "--queue", "Stuck"});
  ASSERT_TRUE(cli.WaitUntil([&] { return plotter.connections() > 0; }, 60s)) << cli.Said();
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Wait(120s), 130) << cli.Said();
  EXPECT_NE(cli.Said().find("Stopped by the operator"), std::string::npos) << cli.Said();
  fs::remove(folder_ / "config" / "Korvanta" / "Morvik.ini");
}

}  // namespace
