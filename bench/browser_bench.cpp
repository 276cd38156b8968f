// browser_bench: how fast the thumbnail browser shows a large folder. A folder of generated
// DXF drawings (500 by default, of mixed sizes, every hundredth one of 100,000 objects) is
// shown in the grid twice: with one worker thread (which reads every drawing on its own
// thread: the single-thread time), then with one per core, and that in several rounds, the
// two runs of a round one after the other, so that both meet the same load of a shared
// machine; the medians over the rounds are printed. Printed: when the
// first visible row of thumbnails was complete after the folder was chosen, when all were,
// the bound for the second run (the single-thread time divided by 0.7 times the cores), and
// the longest stretch the interface thread went without processing events, measured as the
// open benchmark measures it: the time between calls of the listing's event pump and between
// the event loop's timer rounds. Beside the times, the processor time the program spent, which
// tells work added by running in parallel (it would grow) from cores the machine's load
// withheld (the cores busy fall short of the workers).
//
//   browser_bench [--drawings N] [--large N] [--threads N] [--rounds N] [--keep FOLDER] [--check]
//
// With --check a missed target (first row 200 ms, all within the bound, gaps 50 ms) exits 1.
// --keep reuses (or writes) the drawings in FOLDER. --threads runs the second pass with N
// workers instead of one per core (the bound then counts N).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>  // getrusage
#include <unistd.h>        // getpid

#include "browser/browse_doc.h"
#include "browser/browse_file_view.h"
#include "dxf_generator.h"
#include "model/load_control.h"

namespace {

using namespace morvik;
using namespace morvik::gui;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Notes the longest time between two of its calls, then lets the events run.
class GapPump final : public EventPump {
 public:
  void Start() {
    last_ = Clock::now();
    longest = 0.0;
  }
  void Note() {
    const auto now = Clock::now();
    longest = std::max(longest, Milliseconds(now - last_));
    last_ = now;
  }
  void Pump() override {
    Note();
    QCoreApplication::processEvents();
    Note();
  }
  double longest = 0.0;

 private:
  Clock::time_point last_{};
};

struct Run {
  double firstRowMs = 0.0;
  double allMs = 0.0;
  double longestGapMs = 0.0;
  // The processor time of the whole program meanwhile, every thread's: how many cores' worth
  // of work the run had, whatever the machine's load left it.
  double cpuMs = 0.0;
  int shown = 0;
};

double ProcessCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Run ShowFolder(const std::string& folder, unsigned threads) {
  GapPump pump;
  CBrowseDoc document(&pump, threads);
  CBrowseFileView grid(document);
  grid.resize(900, 700);
  grid.show();
  QCoreApplication::processEvents();

  Run run;
  bool firstRowDone = false;
  const auto start = Clock::now();
  auto checkFirstRow = [&] {
    if (firstRowDone || document.count() == 0) return;
    const int columns = grid.columns();
    for (int i = 0; i < std::min(columns, document.count()); ++i) {
      if (!document.item(i).HasBitmap()) return;
    }
    firstRowDone = true;
    run.firstRowMs = Milliseconds(Clock::now() - start);
  };
  QObject::connect(&document, &CBrowseDoc::thumbnailMade, &grid, checkFirstRow);
  // The event loop's own rounds: a timer that fires whenever the loop gets to it.
  QTimer rounds;
  rounds.setInterval(1);
  QObject::connect(&rounds, &QTimer::timeout, &grid, [&] { pump.Note(); });
  rounds.start();
  pump.Start();
  const double cpuStart = ProcessCpuMs();
  document.LoadFolder(QString::fromStdString(folder));
  // An event loop as the window's: it sleeps until something arrives. (processEvents with a
  // time limit ignores WaitForMoreEvents and would spin, taking a core from the workers.)
  QEventLoop loop;
  QObject::connect(&document, &CBrowseDoc::thumbnailsDone, &loop, &QEventLoop::quit);
  if (document.making()) loop.exec();
  pump.Note();
  run.allMs = Milliseconds(Clock::now() - start);
  run.longestGapMs = pump.longest;
  run.cpuMs = ProcessCpuMs() - cpuStart;
  run.shown = document.count();
  return run;
}

// Each time's median over the rounds, on its own; the longest gap of all, since the interface
// thread must never go that long.
Run Median(const std::vector<Run>& runs) {
  const auto median = [&runs](double Run::*field) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(run.*field);
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  };
  Run m;
  m.firstRowMs = median(&Run::firstRowMs);
  m.allMs = median(&Run::allMs);
  m.cpuMs = median(&Run::cpuMs);
  for (const Run& run : runs) m.longestGapMs = std::max(m.longestGapMs, run.longestGapMs);
  m.shown = runs.back().shown;
  return m;
}

bool ParseInt(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  long long drawings = 500;
  long long large = 5;
  long long threads = 0;
  long long rounds = 3;
  std::string keep;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--drawings" && i + 1 < argc && ParseInt(argv[i + 1], drawings)) {
      ++i;
    } else if (arg == "--large" && i + 1 < argc && ParseInt(argv[i + 1], large)) {
      ++i;
    } else if (arg == "--threads" && i + 1 < argc && ParseInt(argv[i + 1], threads)) {
      ++i;
    } else if (arg == "--rounds" && i + 1 < argc && ParseInt(argv[i + 1], rounds)) {
      ++i;
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (arg == "--check") {
      check = true;
    } else {
      std::fprintf(stderr,
                   "usage: browser_bench [--drawings N] [--large N] [--threads N] [--rounds N] "
                   "[--keep FOLDER] [--check]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const fs::path folder = keep.empty() ? fs::temp_directory_path() /
                                             ("morvik-browser-bench-" + std::to_string(::getpid()))
                                       : fs::path(keep);
  fs::create_directories(folder);
  // Mixed sizes from 200 to 5,000 objects; `large` of them, spread over the folder, 100,000.
  const long long every = std::max(1LL, drawings / std::max(1LL, large));
  for (long long i = 0; i < drawings; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "drawing %04lld.dxf", i);
    const fs::path path = folder / name;
    if (fs::exists(path)) continue;
    bench::DxfGeneratorOptions options;
    options.entities = (i % every == every / 2) ? 100'000 : 200 + (i * 7919) % 4800;
    options.seed = static_cast<std::uint64_t>(i) + 1;
    if (!bench::DxfGenerator(options).WriteFile(path.string())) {
      std::fprintf(stderr, "browser_bench: cannot write %s\n", path.c_str());
      return 1;
    }
  }

  const unsigned cores = threads > 0 ? static_cast<unsigned>(threads)
                                     : std::max(1u, std::thread::hardware_concurrency());
  ShowFolder(folder.string(), cores);  // the files into the cache, as a folder visited before
  std::vector<Run> singles;
  std::vector<Run> pools;
  for (long long round = 0; round < rounds; ++round) {
    singles.push_back(ShowFolder(folder.string(), 1));
    pools.push_back(ShowFolder(folder.string(), cores));
    const Run& one = singles.back();
    const Run& all = pools.back();
    std::printf(
        "round %lld: one worker %8.1f ms (cpu %8.1f ms), %u workers %8.1f ms (cpu %8.1f ms, "
        "%.1f cores busy), ratio %.2f\n",
        round + 1, one.allMs, one.cpuMs, cores, all.allMs, all.cpuMs, all.cpuMs / all.allMs,
        one.allMs / all.allMs);
  }
  const Run single = Median(singles);
  const Run pool = Median(pools);
  const double bound = single.allMs / (0.7 * cores);
  std::printf("drawings %lld (%lld of 100,000 objects), %u workers\n", drawings, large, cores);
  std::printf(
      "medians of %lld rounds; speed-up %.2f (%.2f asked); processor time %.2f x the "
      "one worker's, %.1f cores busy\n",
      rounds, single.allMs / pool.allMs, 0.7 * cores, pool.cpuMs / single.cpuMs,
      pool.cpuMs / pool.allMs);
  std::printf("one worker:   first row %8.1f ms, all %8.1f ms, longest gap %6.1f ms, shown %d\n",
              single.firstRowMs, single.allMs, single.longestGapMs, single.shown);
  std::printf("%2u workers:   first row %8.1f ms, all %8.1f ms, longest gap %6.1f ms, shown %d\n",
              cores, pool.firstRowMs, pool.allMs, pool.longestGapMs, pool.shown);
  const bool firstRowOk = pool.firstRowMs <= 200.0;
  const bool allOk = pool.allMs <= bound;
  const bool gapOk = pool.longestGapMs <= 50.0 && single.longestGapMs <= 50.0;
  std::printf(
      "targets: first row <= 200 ms %s; all <= %.1f ms (one worker / (0.7 x %u)) %s; "
      "gaps <= 50 ms %s\n",
      firstRowOk ? "met" : "MISSED", bound, cores, allOk ? "met" : "MISSED",
      gapOk ? "met" : "MISSED");
  if (keep.empty()) fs::remove_all(folder);
  return check && !(firstRowOk && allOk && gapOk) ? 1 : 0;
}
