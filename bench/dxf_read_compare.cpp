// dxf_read_compare: times Morvik's DXF reader against dxflib and a read-and-count-lines
// baseline on one file, and measures the reader's peak memory in a child process.
#include <fcntl.h>
#include <sys/resource.h>  // getrusage
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_side.h"
#include "dxflib_loader.h"
#include "files/dxf_reader.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "model_size.h"

namespace {

using morvik::CutObject;
using morvik::CutObjectList;
using morvik::LayerList;

// main() always prints how the ratios stand against these targets, but a miss changes the exit
// status only with --check. The first is a lower bound and the other two are upper bounds.
constexpr double kMinDxflibRatio = 20.0;         // dxflib's time over Morvik's, at least
constexpr double kMaxOneThreadRatio = 2.0;       // Morvik on one thread over the baseline
constexpr double kMaxSharedRatio = 1.0;          // Morvik on every core over the baseline

constexpr const char* kUsage =
    "usage: dxf_read_compare FILE [--repeat N] [--check] [--no-memory] [--no-dxflib]\n"
    "       dxf_read_compare --compare PATH...\n"
    "  --repeat N    timed runs of each reader; the median counts (default 3)\n"
    "  --check       exit 1 when a target is missed\n"
    "  --no-memory   skip the peak-memory child\n"
    "  --no-dxflib   skip dxflib (its target and the model comparison with it)\n"
    "  --compare     read every .dxf file under the paths with the reader before its last\n"
    "                speed-up and today's, on one thread and shared among three; exit 3\n"
    "                unless all give the same result and the same model\n";

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Mib(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The floor any reader stands on: the whole file read into memory with one buffer and its
// lines counted. -1 when the file cannot be read.
std::int64_t ReadAndCountLines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return -1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // The for_overwrite form leaves the buffer uninitialised. Zeroing it first would touch every
  // page an extra time and make the baseline slower than the floor it stands for.
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer.get() + got, size - got);
    // A signal may interrupt the read before any byte arrives; that is no failure, so the same
    // stretch is asked for again.
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat gave, for instance because it was cut short
    // meanwhile. The check of got against size then turns this into -1, as it does for a read
    // error.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != size) return -1;
  std::int64_t lines = std::count(buffer.get(), buffer.get() + size, '\n');
  // A last line without a newline still counts: "a\nb" holds one newline but two lines. An empty
  // file has none.
  if (size > 0 && buffer[size - 1] != '\n') ++lines;
  return lines;
}

// Every run's time; the median is what the figures and ratios use, since the best of a few
// runs on a shared machine says more about the luck of one run than about the reader.
struct Timing {
  std::vector<double> runs;
  void Add(std::chrono::steady_clock::duration d) { runs.push_back(Seconds(d)); }
  double Best() const { return *std::min_element(runs.begin(), runs.end()); }
  // Sorts a copy, so runs keeps its order. Three runs of 1, 2 and 9 s give the middle one, 2 s;
  // four runs of 1, 2, 4 and 9 s give (2 + 4) / 2 = 3 s. There must be at least one run, which
  // ParseOptions ensures by refusing a repeat count below 1; dxflibTime stays empty under
  // --no-dxflib, so main() asks for its median only when dxflib ran.
  double Median() const {
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// What the memory child reports through its pipe.
struct MemoryReport {
  // Later code takes 0 as a successful load, so the starting value of -1 cannot pass for one.
  int result = -1;               // the FileResult of the load
  std::int64_t baselineRss = 0;  // peak resident size before the load, bytes
  std::int64_t residentBefore = 0;
  std::int64_t peakRss = 0;  // peak resident size after the load, bytes
  morvik::bench::ModelSize model;
  std::int64_t objects = 0;
};

// The kernel's high-water mark for this process: it never falls when memory is freed. That is why
// the load is measured in a process of its own, where nothing earlier can have raised the mark by
// reading the file.
std::int64_t MaxRssBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // Linux gives KiB
}

// The second field of statm is the number of resident pages, so 500 pages of 4096 bytes give
// 2,048,000 bytes. The first field is read only to get past it. The result is 0 when the file
// cannot be read or parsed; main() just prints the figure and no target depends on it.
std::int64_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long long pages = 0, resident = 0;
  const int read = std::fscanf(statm, "%lld %lld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

// Loads the file in a child forked before the parent reads anything, so the child's peak is
// the reader's own plus the process it runs in, which is reported and not subtracted.
bool MeasureMemory(const std::string& path, MemoryReport& report) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // The child inherits a copy of whatever stdio still holds in its buffers. Flushing first leaves
  // it nothing that could be written a second time.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    MemoryReport r;
    // Both figures are taken before the model lists exist, so they show what the process already
    // occupied. They are reported beside the peak, which includes them.
    r.baselineRss = MaxRssBytes();
    r.residentBefore = ResidentBytes();
    {
      LayerList layers;
      CutObjectList objects;
      morvik::NullProgress progress;
      morvik::LoadControl control(progress);
      r.result = static_cast<int>(morvik::LoadDxf(path, layers, objects, control));
      // The peak is read before MeasureModel walks the model, so that whatever the walk itself
      // needs cannot be charged to the reader.
      r.peakRss = MaxRssBytes();
      r.model = morvik::bench::MeasureModel(layers, objects);
      r.objects = static_cast<std::int64_t>(objects.Count());
      // The report crosses the pipe as raw bytes. That works because parent and child are the same
      // program with the same layout, and only as long as no member owns memory: a string or
      // vector would arrive as a pointer into the child's address space.
      const bool whole = ::write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
      // Freeing a million objects would only cost time: the process ends here.
      ::_exit(whole ? 0 : 1);
    }
  }
  ::close(fds[1]);
  // The parent has closed its own write end by now. If the child dies before writing, the pipe
  // therefore has no writer left and this read returns 0 instead of waiting forever.
  const bool whole = ::read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // True means that a complete report arrived and the child ended normally, not that the drawing
  // loaded. A failed load still sends its report, with the code in result, and main() counts it as
  // a missed memory target.
  return whole && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The colour number Morvik gives an object after resolving "by layer" (256), from the raw
// number dxflib reports.
std::int32_t ResolvedColour(const CutObject& raw, const LayerList& layers) {
  // A colour of 5 is returned as it stands. A colour of 256 on a layer whose colourIndex is 3
  // becomes 3. A layer name that is not in the table falls back to the record at index 0, and 256
  // is kept only when there is no such record either.
  if (raw.colourNumber != 256) return raw.colourNumber;
  const auto index = layers.IndexOfName(raw.layerName);
  const morvik::LayerRecord* layer = layers.At(index.value_or(0));
  return layer != nullptr ? layer->colourIndex : 256;
}

// Both objects are cast to the kind of the first, so the caller must have checked that the kinds
// are equal; FirstDifference does so earlier in its chain. Numbers are compared exactly, without a
// tolerance, so the last bit of a radius or an angle counts. A kind not listed here compares as
// different, which makes a newly added kind show up as a difference until it gets a case.
bool SameGeometry(const CutObject& a, const CutObject& b) {
  using namespace morvik;
  switch (a.Kind()) {
    case kKindLine: {
      const auto& x = static_cast<const Line&>(a);
      const auto& y = static_cast<const Line&>(b);
      return x.start == y.start && x.end == y.end;
    }
    case kKindArc: {
      const auto& x = static_cast<const Arc&>(a);
      const auto& y = static_cast<const Arc&>(b);
      return x.centre == y.centre && x.radius == y.radius && x.startAngle == y.startAngle &&
             x.endAngle == y.endAngle;
    }
    case kKindCircle: {
      const auto& x = static_cast<const Circle&>(a);
      const auto& y = static_cast<const Circle&>(b);
      return x.centre == y.centre && x.radius == y.radius;
    }
    case kKindEllipse: {
      const auto& x = static_cast<const Ellipse&>(a);
      const auto& y = static_cast<const Ellipse&>(b);
      return x.centre == y.centre && x.majorAxis == y.majorAxis && x.axisRatio == y.axisRatio &&
             x.startParam == y.startParam && x.endParam == y.endParam;
    }
    case kKindPolyline: {
      const auto& x = static_cast<const Polyline&>(a);
      const auto& y = static_cast<const Polyline&>(b);
      return x.polylineFlags == y.polylineFlags && x.vertices == y.vertices;
    }
    case kKindSpline: {
      const auto& x = static_cast<const Spline&>(a);
      const auto& y = static_cast<const Spline&>(b);
      return x.splineFlags == y.splineFlags && x.degree == y.degree &&
             x.controlPoints == y.controlPoints && x.fitPoints == y.fitPoints && x.knots == y.knots;
    }
    default: return false;
  }
}

// Checks that both readers built the same drawing, so that the times compare like with like.
// Empty when they agree, else the first difference.
std::string FirstDifference(const LayerList& morvikLayers, const CutObjectList& morvik,
                            const LayerList& dxflibLayers, const CutObjectList& dxflib) {
  char text[200];
  // The layers come first because ResolvedColour later looks up the dxflib objects' layers in
  // Morvik's table, which is fair only once both tables are known to be equal.
  if (morvikLayers.Records() != dxflibLayers.Records()) {
    std::snprintf(text, sizeof text, "layer tables differ (%zu and %zu layers)",
                  morvikLayers.Count(), dxflibLayers.Count());
    return text;
  }
  // The loop below uses one index for both lists, so it relies on the counts being equal. It also
  // pairs objects by position: the same objects in another order are reported as a difference.
  if (morvik.Count() != dxflib.Count()) {
    std::snprintf(text, sizeof text, "%zu objects from Morvik, %zu from dxflib", morvik.Count(),
                  dxflib.Count());
    return text;
  }
  for (std::size_t n = 0; n < morvik.Count(); ++n) {
    const CutObject& a = morvik.At(n);
    const CutObject& b = dxflib.At(n);
    const char* what = nullptr;
    // The chain stops at the first mismatch, and its order matters: SameGeometry may run only
    // after the kinds have proved equal.
    if (a.Kind() != b.Kind()) what = "kind";
    else if (a.layerName != b.layerName) what = "layer name";
    else if (a.colourNumber != ResolvedColour(b, morvikLayers)) what = "colour number";
    else if (!SameGeometry(a, b)) what = "geometry";
    if (what != nullptr) {
      std::snprintf(text, sizeof text, "object %zu (kind %d) differs in its %s", n, a.Kind(), what);
      return text;
    }
  }
  return {};
}

// Either path or comparePaths is filled after a successful parse, never both, and main() picks the
// mode by whether comparePaths is empty.
struct Options {
  std::string path;
  std::vector<std::string> comparePaths;
  int repeat = 3;
  bool check = false;
  bool memory = true;
  bool dxflib = true;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  // --compare is recognised only as the first argument, and everything after it is taken as a
  // path, even if it starts with a dash. At least one path is required.
  if (argc >= 2 && std::string_view(argv[1]) == "--compare") {
    options.comparePaths.assign(argv + 2, argv + argc);
    return !options.comparePaths.empty();
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // When --repeat is the last argument it has no value, so this test fails and the word falls
    // through to the final branch, which rejects it.
    if (arg == "--repeat" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), options.repeat);
      // The whole value must be a number of at least 1: "3x" stops before the end, "0" is too
      // small, and a number too big for an int sets error. All three lead to the usage text.
      if (error != std::errc() || end != value.data() + value.size() || options.repeat < 1)
        return false;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--no-memory") {
      options.memory = false;
    } else if (arg == "--no-dxflib") {
      // Anything that starts with a dash and was not matched above is refused, and so is a second
      // file name, since path is then no longer empty.
      options.dxflib = false;
    } else if (!arg.empty() && arg[0] != '-' && options.path.empty()) {
      options.path = arg;
    } else {
      return false;
    }
  }
  return !options.path.empty();
}

// Every .dxf file (any case) under the paths, sorted, so that a run lists them in one order.
std::vector<std::string> DxfFilesUnder(const std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  const auto isDxf = [](const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".dxf";
  };
  for (const std::string& path : paths) {
    std::error_code ec;
    // A file named directly is taken whatever its extension; the .dxf filter applies only to what
    // is found while walking a directory.
    if (fs::is_regular_file(path, ec)) {
      files.push_back(path);
      continue;
    }
    // The error_code forms keep the walk from throwing: an error ends the loop for this path and
    // the next path goes on. Files are not made unique, so one reached through two of the given
    // paths is listed, and compared, twice.
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) && isDxf(it->path())) files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The reader before its last speed-up against today's, on one thread and shared among three
// threads in stretches of any size, file by file: the same result and, for a drawing that
// loads, the same model bit for bit.
int CompareModels(const std::vector<std::string>& paths) {
  const auto current = bench_side::CurrentDxfReading();
  const auto reference = bench_side::ReferenceDxfReading();
  const std::vector<std::string> files = DxfFilesUnder(paths);
  std::size_t differing = 0, loaded = 0;
  for (const std::string& file : files) {
    const auto before = reference->Load(file, 1, 0);
    const auto now = current->Load(file, 1, 0);
    const auto shared = current->Load(file, 3, 1);
    // The older reader sets the expected outcome. Where it fails, the others only have to fail
    // with the same result code; where it loads the file, the object count and digest must match
    // too.
    const auto same = [&before](const bench_side::DxfReading::Result& r) {
      return r.result == before.result &&
             (before.result != 0 || (r.objects == before.objects && r.digest == before.digest));
    };
    if (before.result == 0) ++loaded;
    if (!same(now) || !same(shared)) {
      ++differing;
      std::printf("DIFFERS: %s (results %d, %d, %d; objects %zu, %zu, %zu)\n", file.c_str(),
                  before.result, now.result, shared.result, before.objects, now.objects,
                  shared.objects);
    }
  }
  std::printf("%zu files (%zu loaded): %zu differ\n", files.size(), loaded, differing);
  // Finding no files also gives 3, so that a mistyped path cannot pass as a successful comparison.
  return files.empty() || differing != 0 ? 3 : 0;
}

}  // namespace

// Runs the memory child, then the timed rounds, then prints the figures and judges them. Exit
// status 2 means bad arguments; 3 means that a step failed or that two readers built different
// models; 1 means a missed target under --check; 0 is everything else. A model difference gives 3
// even without --check, because times of readers that disagree cannot be compared.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!options.comparePaths.empty()) return CompareModels(options.comparePaths);
  const std::string& path = options.path;

  // The child comes first, while this process holds nothing of the file yet.
  MemoryReport memory;
  const bool haveMemory = options.memory && MeasureMemory(path, memory);
  if (options.memory && !haveMemory) {
    std::fprintf(stderr, "dxf_read_compare: the memory child failed\n");
    return 3;
  }

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    std::fprintf(stderr, "dxf_read_compare: %s: %s\n", path.c_str(), std::strerror(errno));
    return 3;
  }
  const std::int64_t fileSize = info.st_size;

  using Clock = std::chrono::steady_clock;
  Timing baseline, morvikTime, oneThreadTime, beforeTime, dxflibTime, boundsTime, parseTime,
      parseBeforeTime;
  // The bounds pass again, kind by kind (in kind order), and the objects of each kind.
  std::array<Timing, 6> kindBoundsTime;
  // Holds indices into morvikObjects, not pointers, with the object's kind as the position in the
  // array. They are valid only for the current run's model and are rebuilt in each run.
  std::array<std::vector<std::size_t>, 6> byKind;
  const auto currentReading = bench_side::CurrentDxfReading();
  const auto referenceReading = bench_side::ReferenceDxfReading();
  // Each run overwrites both digests, so the comparison at the end is between the models of the
  // last run.
  std::uint64_t oneThreadDigest = 0, beforeDigest = 0;
  std::int64_t lines = 0;
  LayerList morvikLayers, dxflibLayers;
  CutObjectList morvikObjects, dxflibObjects;
  for (int run = 0; run < options.repeat; ++run) {
    auto t0 = Clock::now();
    lines = ReadAndCountLines(path);
    baseline.Add(Clock::now() - t0);
    if (lines < 0) {
      std::fprintf(stderr, "dxf_read_compare: cannot read %s\n", path.c_str());
      return 3;
    }

    // The previous run's models are freed here, outside the timed calls.
    morvikLayers = LayerList();
    morvikObjects = CutObjectList();
    morvik::NullProgress progress;
    morvik::LoadControl control(progress);
    t0 = Clock::now();
    const morvik::FileResult result = morvik::LoadDxf(path, morvikLayers, morvikObjects, control);
    morvikTime.Add(Clock::now() - t0);
    if (result != morvik::FileResult::Ok) {
      std::fprintf(stderr, "dxf_read_compare: Morvik: %s\n",
                   std::string(morvik::FileResultMessage(result)).c_str());
      return 3;
    }

    // The same on the calling thread alone, bounds included, today's reader and the one
    // before its last speed-up in turn (which goes first changes from run to run).
    for (int side = 0; side < 2; ++side) {
      // In run 0 today's reader goes first, in run 1 the older one, and so on. Neither side then
      // always profits from caches or an allocator that the other has just warmed up.
      const bool current = (run + side) % 2 == 0;
      const auto r = (current ? currentReading : referenceReading)->Load(path, 1, 0);
      if (r.result != 0) {
        std::fprintf(stderr, "dxf_read_compare: Morvik on one thread%s failed\n",
                     current ? "" : ", before,");
        return 3;
      }
      (current ? oneThreadTime : beforeTime).runs.push_back(r.seconds);
      (current ? oneThreadDigest : beforeDigest) = r.digest;
    }

    // The reader alone, without bounds or layers, today's and before in turn.
    for (int side = 0; side < 2; ++side) {
      const bool current = (run + side) % 2 == 0;
      const double seconds = (current ? currentReading : referenceReading)->Parse(path);
      // Parse gives a negative time for a failure, so this check must come before the value is
      // added to the runs.
      if (seconds < 0) {
        std::fprintf(stderr, "dxf_read_compare: the parse%s failed\n", current ? "" : " before");
        return 3;
      }
      (current ? parseTime : parseBeforeTime).runs.push_back(seconds);
    }

    // How much of the load is the bounds pass that follows the reading, and of each kind.
    t0 = Clock::now();
    // The model already has its bounds from the load; computing them again times that work
    // separately. It runs on one thread over objects already in memory, so the result is an
    // estimate of the share within the load, hence the "about" in the printed row.
    for (std::size_t n = 0; n < morvikObjects.Count(); ++n) morvikObjects.At(n).RecalcBounds();
    boundsTime.Add(Clock::now() - t0);
    for (auto& objects : byKind) objects.clear();
    for (std::size_t n = 0; n < morvikObjects.Count(); ++n) {
      const auto kind = static_cast<std::size_t>(morvikObjects.At(n).Kind());
      // Kinds beyond the six slots are left out of the breakdown by kind but are still part of the
      // overall bounds time.
      if (kind < byKind.size()) byKind[kind].push_back(n);
    }
    for (std::size_t kind = 0; kind < byKind.size(); ++kind) {
      // The sorting into kinds was done before the clock starts, so each figure covers only the
      // bounds calls of one kind and the index lookups around them.
      t0 = Clock::now();
      for (const std::size_t n : byKind[kind]) morvikObjects.At(n).RecalcBounds();
      kindBoundsTime[kind].Add(Clock::now() - t0);
    }

    if (options.dxflib) {
      // As with Morvik's model, the previous dxflib model is released before the clock starts, so
      // neither reader pays for freeing it.
      dxflibLayers = LayerList();
      dxflibObjects = CutObjectList();
      t0 = Clock::now();
      const bool read = morvik::bench::LoadWithDxflib(path, dxflibLayers, dxflibObjects);
      dxflibTime.Add(Clock::now() - t0);
      if (!read) {
        std::fprintf(stderr, "dxf_read_compare: dxflib cannot read %s\n", path.c_str());
        return 3;
      }
    }
  }
  // dxflib leaves the layer list empty when there is no table; Morvik adds layer "0".
  if (dxflibLayers.Count() == 0) dxflibLayers.Append(morvik::LayerRecord{"0", 7, 0, 1});
  // Compares the models left by the last run. An empty string means that they agree or that dxflib
  // was skipped; either way it does not affect the exit status.
  const std::string difference =
      options.dxflib ? FirstDifference(morvikLayers, morvikObjects, dxflibLayers, dxflibObjects)
                     : std::string();

  // Throughput uses decimal megabytes, while sizes are printed in MiB: a file of 104,857,600 bytes
  // shows as 100.0 MiB but counts as about 104.9 MB in the rates.
  const double mb = static_cast<double>(fileSize) / 1e6;
  std::printf("file: %s\n", path.c_str());
  std::printf("  %lld bytes (%.1f MiB), %lld lines, %zu objects, %zu layers\n",
              static_cast<long long>(fileSize), Mib(fileSize), static_cast<long long>(lines),
              morvikObjects.Count(), morvikLayers.Count());
  std::printf("times, median and best of %d:\n", options.repeat);
  // The rate comes from the median, not the best run: 100 MB with a median of 0.5 s prints 200
  // MB/s.
  const auto row = [&](const char* what, const Timing& t) {
    std::printf("  %-40s %8.3f s  %8.3f s  %7.0f MB/s\n", what, t.Median(), t.Best(),
                mb / t.Median());
  };
  row("baseline (read whole file, count lines)", baseline);
  row("Morvik LoadDxf, shared among threads", morvikTime);
  row("Morvik LoadDxf, one thread", oneThreadTime);
  row("  the same before its last speed-up", beforeTime);
  row("  of which the bounds pass, about", boundsTime);
  std::printf("    by kind (medians):");
  // Indexed by kind like byKind, so the names must stay in the numeric order of the kinds, one for
  // each of its slots.
  const char* const kindNames[] = {"lines", "polylines", "arcs", "circles", "ellipses", "splines"};
  for (std::size_t kind = 0; kind < byKind.size(); ++kind) {
    std::printf("%s %s %.3f s", kind == 0 ? "" : ",", kindNames[kind],
                kindBoundsTime[kind].Median());
  }
  std::printf("\n");
  row("  the parse alone (no bounds, no layers)", parseTime);
  row("    the same before", parseBeforeTime);
  if (options.dxflib) row("dxflib into the same objects", dxflibTime);
  std::printf("  model on one thread: %s\n",
              oneThreadDigest == beforeDigest
                  ? "the same bits (objects, layers, colours, bounds) before and after"
                  : "DIFFERS between the reader before and after");
  if (options.dxflib) {
    std::printf("  models: %s\n", difference.empty()
                                      ? "the same objects, layers and geometry from both readers"
                                      : difference.c_str());
  }

  // Without dxflib the ratio is set to the target itself, so that the skipped comparison counts as
  // met and --check judges only what was measured.
  const double dxflibRatio =
      options.dxflib ? dxflibTime.Median() / morvikTime.Median() : kMinDxflibRatio;
  const double sharedRatio = morvikTime.Median() / baseline.Median();
  const double oneThreadRatio = oneThreadTime.Median() / baseline.Median();
  const bool dxflibOk = dxflibRatio >= kMinDxflibRatio;
  // The two targets are printed separately but count as one for --check. With a baseline of 0.10
  // s, a shared load of 0.08 s gives 0.8 and meets its target, while one thread at 0.25 s gives
  // 2.5 and misses, so the whole is false.
  const bool baselineOk = sharedRatio <= kMaxSharedRatio && oneThreadRatio <= kMaxOneThreadRatio;
  std::printf("ratios:\n");
  if (options.dxflib) {
    std::printf("  dxflib / Morvik shared      = %6.2f  (target >= %.0f)  %s\n", dxflibRatio,
                kMinDxflibRatio, dxflibOk ? "met" : "MISSED");
    std::printf("  dxflib / Morvik one thread  = %6.2f\n",
                dxflibTime.Median() / oneThreadTime.Median());
  }
  std::printf("  Morvik shared / baseline    = %6.2f  (target <= %.0f)  %s\n", sharedRatio,
              kMaxSharedRatio, sharedRatio <= kMaxSharedRatio ? "met" : "MISSED");
  std::printf("  Morvik one thread / baseline = %5.2f  (target <= %.0f)  %s\n", oneThreadRatio,
              kMaxOneThreadRatio, oneThreadRatio <= kMaxOneThreadRatio ? "met" : "MISSED");
  // In the before / now figures a value above 1 means that today's reader is faster: 0.30 s before
  // and 0.20 s now print 1.50.
  std::printf("  one thread, before / baseline = %4.2f; before / now = %.2f\n",
              beforeTime.Median() / baseline.Median(), beforeTime.Median() / oneThreadTime.Median());
  std::printf("  the parse alone: before / now = %.2f\n",
              parseBeforeTime.Median() / parseTime.Median());

  // Stays true under --no-memory, so that a skipped measurement cannot fail --check.
  bool memoryOk = true;
  if (haveMemory) {
    const std::int64_t model = memory.model.Total();
    // The allowance grows with the drawing: a 100 MiB file whose model takes 150 MiB may peak
    // below 100 + 2 x 150 = 400 MiB. The peak includes the process itself, so on a very small file
    // that fixed part can outweigh the limit.
    const std::int64_t limit = fileSize + 2 * model;
    memoryOk = memory.result == 0 && memory.peakRss < limit;
    std::printf("peak memory (separate process, LoadDxf only):\n");
    std::printf("  load result %d, %lld objects\n", memory.result,
                static_cast<long long>(memory.objects));
    std::printf(
        "  model %.1f MiB: objects %.1f, arrays %.1f, heap layer names %.1f, pointer array %.1f, "
        "layers %.3f\n",
        Mib(model), Mib(memory.model.objects), Mib(memory.model.arrays), Mib(memory.model.names),
        Mib(memory.model.pointerArray), Mib(memory.model.layers));
    std::printf(
        "  process before the load: peak %.1f MiB, resident %.1f MiB (counted in the peak below)\n",
        Mib(memory.baselineRss), Mib(memory.residentBefore));
    std::printf("  peak RSS %.1f MiB, limit file + 2 x model = %.1f MiB (%.2f of it)  %s\n",
                Mib(memory.peakRss), Mib(limit),
                static_cast<double>(memory.peakRss) / static_cast<double>(limit),
                memoryOk ? "met" : "MISSED");
  }

  // Tested before the targets, so a difference between models gives 3 even when a target was
  // missed as well.
  if (!difference.empty() || oneThreadDigest != beforeDigest) return 3;
  if (options.check && !(dxflibOk && baselineOk && memoryOk)) return 1;
  return 0;
}
