// svg_read_compare: generates an SVG drawing of many paths (100,000 by default, about 50 MB)
// and times Morvik's SVG reader on it against libxml2 alone parsing the same bytes, in the
// same run; the target is at most 3 times libxml2's time. The reader before its speed-up
// (bench/reference) reads the same bytes in the same runs, and both must build the same model:
// a digest of the layers, every object and the extents. With --compare, the same check on the
// SVG files found under the paths given (the icons of a theme, the tests' drawings).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "bench_side.h"

namespace {

// Main compares this with the best Morvik time over the best libxml2 time, not with the printed
// median of the runs. A ratio of exactly 3.0 still meets the target.
constexpr double kMaxRatio = 3.0;

constexpr const char* kUsage =
    "usage: svg_read_compare [--paths N] [--repeat N] [--write FILE] [--check]\n"
    "       svg_read_compare --compare PATH...\n"
    "  --paths N     paths in the generated drawing (default 100000)\n"
    "  --repeat N    timed runs of each; the best counts (default 3)\n"
    "  --write FILE  also write the drawing to FILE\n"
    "  --check       exit 1 when the target is missed\n"
    "  --compare     read every .svg file under the paths with both readers; exit 1 when a\n"
    "                model differs\n";

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A sign-shop drawing in the large: layers of lettering-like outlines, each path a closed
// contour of cubic curves, lines and an arc, in its own colour and place.
std::string Generate(long paths) {
  std::string svg;
  // Room for about 600 bytes a path, so that the text does not have to be moved again and again
  // while it grows. It is an estimate, not a limit.
  svg.reserve(static_cast<std::size_t>(paths) * 600 + 1024);
  svg +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
      "width=\"3000mm\" height=\"3000mm\" viewBox=\"0 0 3000 3000\">\n";
  // One line of the drawing at a time. A path's line must stay under 1024 characters: the append
  // below takes its length from snprintf, which returns the full length even when the text was cut
  // short.
  char buffer[1024];
  unsigned seed = 12345;
  auto next = [&seed] {
    // The unsigned product wraps at 32 bits, which the generator relies on. The lowest 8 bits are
    // dropped below because they repeat after very few steps.
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 100.0;  // 0 .. 99.99
  };
  for (long i = 0; i < paths; ++i) {
    // A new layer every 1000 paths, closing the one before it; the last is closed after the loop.
    // 100,000 paths give "Layer 1" to "Layer 100".
    if (i % 1000 == 0) {
      if (i != 0) svg += "</g>\n";
      std::snprintf(buffer, sizeof buffer,
                    "<g inkscape:groupmode=\"layer\" inkscape:label=\"Layer %ld\">\n",
                    i / 1000 + 1);
      svg += buffer;
    }
    // Places run along a grid of 300 by 300 at 10 mm, which fills the 3000 mm page, and start over
    // after 90,000 paths. Path 100,000 has column 100 and row 333 % 300 = 33, so it stands at
    // (1000, 330).
    const double x = static_cast<double>(i % 300) * 10.0;
    const double y = static_cast<double>((i / 300) % 300) * 10.0;
    // Absolute and relative commands, smooth curves and an arc are mixed so that the reader's path
    // parsing is exercised broadly. The compiler chooses the order in which the next() calls are
    // evaluated, so another compiler may put the numbers at other coordinates; within a run all
    // readers get the same text.
    const int n = std::snprintf(
        buffer, sizeof buffer,
        "<path style=\"fill:none;stroke:#%02x%02x%02x\" transform=\"translate(%.2f %.2f)\" "
        "d=\"M %.5f %.5f C %.5f %.5f %.5f %.5f %.5f %.5f c %.5f %.5f %.5f %.5f %.5f %.5f "
        "S %.5f %.5f %.5f %.5f L %.5f %.5f l %.5f %.5f A 3.5 2.5 30 0 1 %.5f %.5f "
        "Q %.5f %.5f %.5f %.5f t %.5f %.5f C %.5f %.5f %.5f %.5f %.5f %.5f "
        "s %.5f %.5f %.5f %.5f L %.5f %.5f Z\"/>\n",
        static_cast<unsigned>(i * 37 % 256), static_cast<unsigned>(i * 91 % 256),
        static_cast<unsigned>(i * 13 % 256), x, y, next() / 20, next() / 20, next() / 10,
        next() / 20, next() / 10, next() / 10, next() / 20, next() / 10, next() / 50, next() / 50,
        next() / 40, next() / 40, next() / 30, next() / 30, next() / 10, next() / 10, next() / 10,
        next() / 10, next() / 10, next() / 10, next() / 50, next() / 50, next() / 10, next() / 10,
        next() / 10, next() / 10, next() / 10, next() / 10, next() / 50, next() / 50, next() / 10,
        next() / 10, next() / 10, next() / 10, next() / 10, next() / 10, next() / 50, next() / 50,
        next() / 50, next() / 50, next() / 10, next() / 10);
    svg.append(buffer, static_cast<std::size_t>(n));
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

// Both readers on every SVG file under `paths`; the number of files whose models differ.
int Compare(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files;
  for (const std::string& path : paths) {
    // A missing path is reported but does not count as a difference, so it leaves the exit code
    // alone.
    if (!std::filesystem::exists(path)) {
      std::printf("not found, left out: %s\n", path.c_str());
    } else if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        // The extension is matched exactly, so ".SVG" is passed over in a folder. A file named
        // directly is read whatever its extension.
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
          files.push_back(entry.path());
        }
      }
    } else {
      files.emplace_back(path);
    }
  }
  // Directory iteration has no set order; sorting makes the report come out alike from run to run.
  std::sort(files.begin(), files.end());
  const auto current = bench_side::CurrentSvgReading();
  const auto reference = bench_side::ReferenceSvgReading();
  int differ = 0;
  std::size_t objects = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto now = current->Load(bytes.data(), bytes.size());
    const auto before = reference->Load(bytes.data(), bytes.size());
    objects += now.objects;
    // The results are compared as well as the digests, so a file that only one reader accepts
    // counts as differing. Two readers that fail with the same result and digest agree.
    if (now.result != before.result || now.digest != before.digest) {
      ++differ;
      std::printf("differs: %s (result %d, was %d; %zu objects, were %zu)\n", file.c_str(),
                  now.result, before.result, now.objects, before.objects);
    }
  }
  std::printf("compared: %zu files, %zu objects, %d differ\n", files.size(), objects, differ);
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  long paths = 100'000;
  int repeat = 3;
  bool check = false;
  std::string write;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--compare" && i + 1 < argc) {
      // Everything after --compare is taken as a path, and no drawing is generated. The count is
      // turned into 0 or 1 because an exit status keeps only 8 bits: 256 differing files would
      // otherwise look like success.
      return Compare(std::vector<std::string>(argv + i + 1, argv + argc)) == 0 ? 0 : 1;
    } else if (arg == "--paths" && i + 1 < argc) {
      paths = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--repeat" && i + 1 < argc) {
      // At least one run, since the median below indexes the list of ratios and needs an entry
      // there.
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--write" && i + 1 < argc) {
      write = argv[++i];
    } else if (arg == "--check") {
      check = true;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const std::string svg = Generate(paths);
  if (!write.empty()) std::ofstream(write, std::ios::binary) << svg;
  std::printf("drawing: %ld paths, %.1f MB\n", paths, static_cast<double>(svg.size()) / 1e6);

  const auto current = bench_side::CurrentSvgReading();
  const auto reference = bench_side::ReferenceSvgReading();
  // Infinity, so that the first run's time always replaces it.
  double bestXml = std::numeric_limits<double>::infinity();
  double bestMorvik = std::numeric_limits<double>::infinity();
  double bestBefore = std::numeric_limits<double>::infinity();
  std::size_t objects = 0;
  bool same = true;
  std::vector<double> ratios;  // of each run, Morvik's time over libxml2's
  for (int run = 0; run < repeat; ++run) {
    // libxml2 alone, with the options the reader uses.
    const auto start = std::chrono::steady_clock::now();
    // The length is passed as an int, so the drawing has to stay below 2 GB, roughly 4 million
    // paths at about 500 bytes each.
    xmlDoc* doc = xmlReadMemory(
        svg.data(), static_cast<int>(svg.size()), "bench.svg", nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    // Taken before the tree is freed, so libxml2 is charged for parsing alone.
    const double xml = Seconds(std::chrono::steady_clock::now() - start);
    if (doc == nullptr) {
      std::fputs("libxml2 could not parse the drawing\n", stderr);
      return 1;
    }
    xmlFreeDoc(doc);
    bestXml = std::min(bestXml, xml);

    const auto now = current->Load(svg.data(), svg.size());
    const auto before = reference->Load(svg.data(), svg.size());
    if (now.result != 0 || before.result != 0) {
      std::fprintf(stderr, "the SVG reader failed: result %d, before its speed-up %d\n",
                   now.result, before.result);
      return 1;
    }
    // Once a run differs this stays false, whatever later runs give.
    same = same && now.digest == before.digest && now.objects == before.objects;
    objects = now.objects;
    bestMorvik = std::min(bestMorvik, now.seconds);
    bestBefore = std::min(bestBefore, before.seconds);
    // Both times come from the same run, so a machine that is slow for a while affects both halves
    // of the ratio.
    ratios.push_back(now.seconds / xml);
    std::printf("run %d: libxml2 %.3f s, Morvik %.3f s (%.2f times), before %.3f s (%.2f times)\n",
                run + 1, xml, now.seconds, now.seconds / xml, before.seconds,
                before.seconds / xml);
  }
  // The two minima may come from different runs; each is the time least disturbed by other work on
  // the machine.
  const double ratio = bestMorvik / bestXml;
  std::sort(ratios.begin(), ratios.end());
  // With 3 runs this is the middle one, index 1; with an even number it is the upper of the two
  // middle ones, index 2 of 4.
  std::printf("median of the runs: %.2f times libxml2\n", ratios[ratios.size() / 2]);
  std::printf(
      "best: libxml2 %.3f s, Morvik %.3f s (%zu objects): %.2f times libxml2 (target at most "
      "%.1f); before %.3f s, %.2f times libxml2; the model %s\n",
      bestXml, bestMorvik, objects, ratio, kMaxRatio, bestBefore, bestBefore / bestXml,
      same ? "the same" : "DIFFERS");
  // A differing model fails the run even without --check; a missed target does so only with it.
  if (!same) return 1;
  return check && ratio > kMaxRatio ? 1 : 0;
}
