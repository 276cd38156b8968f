// sort_scaling_bench: how the sort through the document grows with the drawing, under every
// priority, today's engine beside the one before its speed-up (bench/reference) in the same
// run. Generated DXF drawings (the generator's mix) of each size are opened by both sides;
// then, round by round, each priority sorts the drawing once on either side, the two in turn.
//
//   sort_scaling_bench [--sizes N,N,...] [--rounds R] [--keep DIR] [--now-only]
//                      [--priority standard|distance|feed]
//
// Printed: the medians by size and priority, the exponent of the growth between sizes
// (log of the time ratio over log of the size ratio), the time by stretch of the sort at the
// largest size, and the order digests, which must be equal on both sides (exit 3 when not).
// --keep reuses (or writes) the drawings in DIR; --now-only leaves the reference out (for
// profiling today's engine: no before column, and the digests are only printed); --priority
// sorts under that priority alone (the others' columns stay empty).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_side.h"
#include "dxf_generator.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPriorities = 3;
constexpr const char* kPriorityNames[kPriorities] = {"standard", "distance", "feed"};
constexpr const char* kPhaseNames[bench_side::Sorting::kPhases] = {
    "prepare", "feed", "join", "extents", "nesting", "rank", "emit"};

double Median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One side's runs of one priority at one size.
struct Runs {
  std::vector<double> seconds;
  std::array<double, bench_side::Sorting::kPhases> phaseSum{};
  std::uint64_t digest = 0;
  std::size_t groups = 0;
  bool digestsAgree = true;  // every round gave the same order

  void Add(const bench_side::Sorting::Result& r) {
    if (!seconds.empty() && r.digest != digest) digestsAgree = false;
    seconds.push_back(r.seconds);
    for (std::size_t p = 0; p < phaseSum.size(); ++p) phaseSum[p] += r.phaseSeconds[p];
    digest = r.digest;
    groups = r.groups;
  }
};

struct Size {
  long long objects = 0;
  Runs now[kPriorities];
  Runs before[kPriorities];
};

bool ParseSizes(std::string_view text, std::vector<long long>& sizes) {
  sizes.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    long long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size() || value <= 0) return false;
    sizes.push_back(value);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return !sizes.empty();
}

double Exponent(long long n1, double t1, long long n2, double t2) {
  return std::log(t2 / t1) / std::log(static_cast<double>(n2) / static_cast<double>(n1));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long long> sizes = {10'000, 100'000, 1'000'000};
  int rounds = 3;
  std::string keep;
  bool nowOnly = false;
  int only = -1;  // every priority
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--sizes" && hasValue && ParseSizes(argv[i + 1], sizes)) {
      ++i;
    } else if (arg == "--rounds" && hasValue && std::atoi(argv[i + 1]) > 0) {
      rounds = std::atoi(argv[++i]);
    } else if (arg == "--keep" && hasValue) {
      keep = argv[++i];
    } else if (arg == "--now-only") {
      nowOnly = true;
    } else if (arg == "--priority" && hasValue &&
               std::find(std::begin(kPriorityNames), std::end(kPriorityNames),
                         std::string_view(argv[i + 1])) != std::end(kPriorityNames)) {
      only = static_cast<int>(std::find(std::begin(kPriorityNames), std::end(kPriorityNames),
                                        std::string_view(argv[++i])) -
                              std::begin(kPriorityNames));
    } else {
      std::fprintf(stderr,
                   "usage: sort_scaling_bench [--sizes N,N,...] [--rounds R] [--keep DIR] "
                   "[--now-only] [--priority standard|distance|feed]\n");
      return 2;
    }
  }
  std::sort(sizes.begin(), sizes.end());
  const fs::path folder =
      keep.empty() ? fs::temp_directory_path() / "morvik_sort_scaling_bench" : fs::path(keep);
  fs::create_directories(folder);

  std::vector<Size> table;
  for (const long long objects : sizes) {
    const std::string path = (folder / ("drawing-" + std::to_string(objects) + ".dxf")).string();
    if (keep.empty() || !fs::exists(path)) {
      morvik::bench::DxfGeneratorOptions options;
      options.entities = objects;
      if (!morvik::bench::DxfGenerator(options).WriteFile(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
    const auto now = bench_side::CurrentSorting();
    const auto before = bench_side::ReferenceSorting();
    if (!now->Open(path) || (!nowOnly && !before->Open(path))) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      return 1;
    }
    Size size;
    size.objects = objects;
    for (int round = 0; round < rounds; ++round) {
      for (int priority = 0; priority < kPriorities; ++priority) {
        if (only >= 0 && priority != only) continue;
        // Who goes first alternates, so that the machine's drift reaches both alike.
        const bool nowFirst = (round + priority) % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
          const bool mine = (turn == 0) == nowFirst;
          if (nowOnly && !mine) continue;
          const bench_side::Sorting::Result r = (mine ? now : before)->Sort(priority);
          if (r.seconds < 0) return 1;
          (mine ? size.now : size.before)[priority].Add(r);
        }
      }
    }
    table.push_back(std::move(size));
    if (keep.empty()) fs::remove(path);
  }
  if (keep.empty()) fs::remove_all(folder);

  std::printf("sort through the document, median of %d rounds, seconds (before / now)\n", rounds);
  std::printf("%10s %8s", "objects", "groups");
  for (const char* name : kPriorityNames) std::printf(" | %-8s %8s %8s", name, "before", "now");
  std::printf("\n");
  for (const Size& s : table) {
    std::printf("%10lld %8zu", s.objects, s.now[only >= 0 ? only : 0].groups);
    for (int p = 0; p < kPriorities; ++p)
      std::printf(" | %8s %8.3f %8.3f", "", Median(s.before[p].seconds), Median(s.now[p].seconds));
    std::printf("\n");
  }
  for (std::size_t k = 1; k < table.size(); ++k) {
    const Size& a = table[k - 1];
    const Size& b = table[k];
    const std::string label = "exp. to " + std::to_string(b.objects);
    std::printf("%19s", label.c_str());
    for (int p = 0; p < kPriorities; ++p) {
      std::printf(" | %8s %8.2f %8.2f", "",
                  Exponent(a.objects, Median(a.before[p].seconds), b.objects,
                           Median(b.before[p].seconds)),
                  Exponent(a.objects, Median(a.now[p].seconds), b.objects,
                           Median(b.now[p].seconds)));
    }
    std::printf("\n");
  }

  const Size& largest = table.back();
  std::printf("\nby stretch at %lld objects, mean seconds (before / now)\n", largest.objects);
  std::printf("%10s", "");
  for (const char* name : kPhaseNames) std::printf(" %15s", name);
  std::printf("\n");
  for (int p = 0; p < kPriorities; ++p) {
    std::printf("%10s", kPriorityNames[p]);
    for (std::size_t phase = 0; phase < bench_side::Sorting::kPhases; ++phase) {
      std::printf(" %7.3f %7.3f", largest.before[p].phaseSum[phase] / rounds,
                  largest.now[p].phaseSum[phase] / rounds);
    }
    std::printf("\n");
  }

  bool same = true;
  std::printf("\norder digests (before / now)\n");
  for (const Size& s : table) {
    for (int p = 0; p < kPriorities; ++p) {
      const bool equal = (nowOnly || s.now[p].digest == s.before[p].digest) &&
                         s.now[p].digestsAgree && s.before[p].digestsAgree;
      same = same && equal;
      std::printf("%10lld %-8s %016llx %016llx %s\n", s.objects, kPriorityNames[p],
                  static_cast<unsigned long long>(s.before[p].digest),
                  static_cast<unsigned long long>(s.now[p].digest), nowOnly ? "" : equal ? "equal" : "DIFFER");
    }
  }
  return same ? 0 : 3;
}
