// A timed run of the whole output job: a generated drawing of 100,000 objects (by default),
// sorted, sent through the "Print to File" queue into a command file. Target: the job under
// 2 s. The sort before it and the load are timed apart.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "dxf_generator.h"
#include "model/progress.h"
#include "output/layout.h"
#include "platform/file_queue_port.h"
#include "prefs/preferences.h"

namespace {

using namespace morvik;

// Generates a drawing in a temporary folder, opens it through the document classes and then
// repeats sort and output on that one document, each timed with Seconds. BenchPrompts stands in
// for the operator, so nothing waits for input while the clock runs. The output settings have to
// name the file queue before the first job. The fastest sort and the fastest job are reported, and
// a failed step ends the program with 1.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Answers every question at once: the command file's name, go on at every pause.
class BenchPrompts final : public OperatorPrompts {
 public:
  explicit BenchPrompts(std::string file) : file_(std::move(file)) {}
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return MessageAnswer::No;
  }
  // Every run gets the same path, which main later measures for the size of the command text.
  std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override { return file_; }
  PauseAnswer AskPause(const std::string&) override { return PauseAnswer::Continuous; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetInputLocked(bool) override {}

 private:
  std::string file_;
};

}  // namespace

int main(int argc, char** argv) {
  const long entities = argc > 1 ? std::stol(argv[1]) : 100000;
  // A count below 1 is raised to 1, so the loop runs at least once and both best times hold a
  // measured value.
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 3;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvik_job_bench";
  std::filesystem::create_directories(folder);
  const std::string dxf = (folder / "drawing.dxf").string();
  const std::string commands = (folder / "drawing.cmd").string();
  bench::DxfGeneratorOptions options;
  options.entities = entities;
  if (!bench::DxfGenerator(options).WriteFile(dxf)) {
    std::fprintf(stderr, "cannot write %s\n", dxf.c_str());
    return 1;
  }

  Preferences preferences;
  BenchPrompts prompts(commands);
  NullProgress progress;
  // The step is read from preferences whenever the sorter calls the lambda, not once here. The
  // capture is by reference, so preferences must outlive the sorter.
  DriverDocumentSorter sorter([&preferences] { return preferences.StepMicrometres(); });
  DrawingDocument document(preferences, prompts, progress, sorter);
  auto start = std::chrono::steady_clock::now();
  if (!document.Open(dxf)) return 1;  // a DXF is sorted as it opens
  const double open = Seconds(start);

  // This is a copy: the changes below reach the document only through SetOutputSettings, which
  // must therefore come before Output.
  OutputSettings settings = document.Settings().outputSettings;
  settings.printerName = FileQueuePort::kQueueName;
  settings.portName = FileQueuePort::kPortName;
  RecomputeLayout(settings);
  document.SetOutputSettings(settings);
  FileQueuePort port;

  // Starting values far above a real run, in seconds, so the first run replaces them.
  double bestSort = 1e9, bestJob = 1e9;
  for (int run = 0; run < runs; ++run) {
    start = std::chrono::steady_clock::now();
    // The drawing is already sorted from opening, so this sorts it again. The clock restarts
    // afterwards, which keeps the sort out of the job time.
    document.Sort(true);
    bestSort = std::min(bestSort, Seconds(start));
    start = std::chrono::steady_clock::now();
    const OutputJobResult result = document.Output(port, "Morvik");
    bestJob = std::min(bestJob, Seconds(start));
    // A time counts only if the job finished and ended exactly one document; otherwise the
    // benchmark stops without printing figures.
    if (result.status != OutputJobStatus::Done || result.documentsEnded != 1) {
      std::fprintf(stderr, "the job failed: %s\n", result.detail.c_str());
      return 1;
    }
  }
  std::size_t groups = document.Settings().cutOrder.groups.size();
  // Megabytes of 1,000,000 bytes: 50,000,000 bytes in 0.5 s print as 50.0 MB and 100 MB/s. The
  // size must be taken before the folder is removed.
  const double mb = static_cast<double>(std::filesystem::file_size(commands)) / 1e6;
  std::printf("%zu objects in %zu groups; open (read and sort) %.3f s\n",
              document.Objects().Count(), groups, open);
  std::printf("sort %.3f s\njob  %.3f s  (%.1f MB of commands, %.0f MB/s)  target < 2 s: %s\n",
              bestSort, bestJob, mb, mb / bestJob, bestJob < 2.0 ? "met" : "MISSED");
  // The two minima may come from different runs: sorts of 0.30 and 0.40 s with jobs of 1.50 and
  // 1.20 s give 0.30 + 1.20 = 1.50 s.
  std::printf("sort + job %.3f s\n", bestSort + bestJob);
  std::filesystem::remove_all(folder);
  return 0;
}
