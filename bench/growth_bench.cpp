// growth_bench: how time and memory grow with the size of what is read, for the two inputs
// whose size a user controls most: the layers of a DXF drawing (opened, sorted and saved as a
// CUT file, as `morvik-cli convert` does) and the direct ports of the profile (listed with
// their port and driver, as `morvik-cli queues` does). Each size runs in a child process of
// its own, so that its peak resident size is its own.
//
//   growth_bench [--layers N] [--ports N] [--doublings K] [--check]
//
// Sizes are N, 2N, ... 2^K N (defaults: 125,000 layers, 600 ports, 3 doublings). Printed per
// size: the time, the peak resident size and both per item. With --check, a time per item at
// the largest size more than three times that at the smallest exits 1: linear growth keeps
// it near 1, quadratic growth doubles it with every doubling.
#include <sys/resource.h>  // getrusage
#include <sys/wait.h>      // waitpid
#include <unistd.h>        // fork, pipe

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "files/cut_file.h"
#include "model/load_control.h"
#include "model/progress.h"
#include "platform/composite_queue_port.h"
#include "platform/direct_port_config.h"
#include "platform/direct_queue_port.h"
#include "platform/file_queue_port.h"
#include "prefs/ini_profile.h"
#include "prefs/preferences.h"

namespace {

using namespace morvik;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class QuietPrompts final : public OperatorPrompts {
 public:
  MessageAnswer ShowMessage(const std::string&, MessageIcon, MessageButtons) override {
    return MessageAnswer::Ok;
  }
  std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override {
    return std::nullopt;
  }
  PauseAnswer AskPause(const std::string&) override { return PauseAnswer::Stop; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}
};

// `layers` layers, a line on every thousandth of them.
void WriteLayerDrawing(const fs::path& path, long long layers) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (long long i = 0; i < layers; ++i) {
    out << "0\nLAYER\n2\nLayer " << i << "\n70\n0\n62\n" << 1 + i % 254 << "\n";
  }
  out << "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (long long i = 0; i < layers; i += 1000) {
    out << "0\nLINE\n8\nLayer " << i << "\n10\n0\n20\n0\n11\n" << i % 500 << "\n21\n1\n";
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

// `ports` socket ports in section "Direct Ports".
void WritePortProfile(const fs::path& path, long long ports) {
  std::ofstream out(path, std::ios::binary);
  out << "[Direct Ports]\n";
  for (long long i = 1; i <= ports; ++i)
    out << "Port " << i << "=Cutter " << i << "|socket|10.0.0.1:9100\n";
}

bool ConvertLayers(const fs::path& dxf, const fs::path& cut) {
  Preferences preferences;
  QuietPrompts prompts;
  NullProgress progress;
  DriverDocumentSorter sorter([&preferences] { return preferences.StepMicrometres(); });
  DrawingDocument document(preferences, prompts, progress, sorter);
  return document.Open(dxf.string()) && document.Save(cut.string());
}

bool ListPorts(const fs::path& profilePath, long long expected) {
  const IniProfile profile(profilePath);
  DirectPortList direct = ReadDirectPorts(profile);
  std::vector<std::unique_ptr<PrintQueuePort>> ports;
  ports.push_back(std::make_unique<DirectQueuePort>(std::move(direct.ports)));
  ports.push_back(std::make_unique<FileQueuePort>());
  CompositeQueuePort queues(std::move(ports));
  long long described = 0;
  for (const std::string& name : queues.ListQueues()) described += queues.Information(name) ? 1 : 0;
  return described == expected + 1;
}

struct Run {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
};

// The work in a child: its time and its own peak resident size come back through a pipe.
template <typename Work>
Run InChild(Work&& work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    const auto start = Clock::now();
    Run run;
    run.ok = work();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const ssize_t written = ::write(fds[1], &run, sizeof run);
    ::_exit(written == static_cast<ssize_t>(sizeof run) ? 0 : 1);
  }
  ::close(fds[1]);
  Run run;
  const ssize_t got = ::read(fds[0], &run, sizeof run);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got != static_cast<ssize_t>(sizeof run) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  return run;
}

// Runs every size; false when a run failed or, with `check`, the growth is not linear.
template <typename Prepare, typename Work>
bool Series(const char* what, long long first, int doublings, bool check, Prepare&& prepare,
            Work&& work) {
  std::printf("%s\n%12s %10s %10s %14s %12s\n", what, "items", "seconds", "peak MB", "us per item",
              "bytes/item");
  double firstPerItem = 0;
  double lastPerItem = 0;
  for (int d = 0; d <= doublings; ++d) {
    const long long n = first << d;
    prepare(n);
    const Run run = InChild([&] { return work(n); });
    if (!run.ok) {
      std::printf("%12lld failed\n", n);
      return false;
    }
    const double perItem = run.seconds * 1e6 / static_cast<double>(n);
    std::printf("%12lld %10.3f %10.1f %14.3f %12.0f\n", n, run.seconds, run.peakMb, perItem,
                run.peakMb * 1024 * 1024 / static_cast<double>(n));
    if (d == 0) firstPerItem = perItem;
    lastPerItem = perItem;
  }
  const double growth = firstPerItem > 0 ? lastPerItem / firstPerItem : 0;
  std::printf("time per item, largest against smallest: %.2f\n\n", growth);
  return !check || growth <= 3.0;
}

bool ParseCount(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  long long layers = 125'000;
  long long ports = 600;
  long long doublings = 3;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--check") {
      check = true;
    } else if (arg == "--layers" && hasValue && ParseCount(argv[i + 1], layers)) {
      ++i;
    } else if (arg == "--ports" && hasValue && ParseCount(argv[i + 1], ports)) {
      ++i;
    } else if (arg == "--doublings" && hasValue && ParseCount(argv[i + 1], doublings) &&
               doublings < 12) {
      ++i;
    } else {
      std::fprintf(stderr,
                   "usage: growth_bench [--layers N] [--ports N] [--doublings K] [--check]\n");
      return 2;
    }
  }
  const fs::path dir =
      fs::temp_directory_path() / ("morvik_growth_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path dxf = dir / "layers.dxf";
  const fs::path cut = dir / "layers.cut";
  const fs::path profile = dir / "Morvik.ini";
  const int k = static_cast<int>(doublings);
  bool ok = Series(
      "DXF layers: open, sort and save as CUT", layers, k, check,
      [&](long long n) { WriteLayerDrawing(dxf, n); },
      [&](long long) { return ConvertLayers(dxf, cut); });
  // The profile holds at most 256 KiB: sizes beyond it are cut off by the reader.
  ok = Series(
           "Direct ports: read from the profile, listed and described", ports, k, check,
           [&](long long n) { WritePortProfile(profile, n); },
           [&](long long n) { return ListPorts(profile, n); }) &&
       ok;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return ok ? 0 : 1;
}
