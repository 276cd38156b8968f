// svg_read_compare: generates an SVG drawing of many paths (100,000 by default, about 50 MB)
// and times Morvik's SVG reader on it against libxml2 alone parsing the same bytes, in the
// same run; the target is at most 3 times libxml2's time.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "files/svg_reader.h"

namespace {

constexpr double kMaxRatio = 3.0;

constexpr const char* kUsage =
    "usage: svg_read_compare [--paths N] [--repeat N] [--write FILE] [--check]\n"
    "  --paths N     paths in the generated drawing (default 100000)\n"
    "  --repeat N    timed runs of each; the best counts (default 3)\n"
    "  --write FILE  also write the drawing to FILE\n"
    "  --check       exit 1 when the target is missed\n";

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A sign-shop drawing in the large: layers of lettering-like outlines, each path a closed
// contour of cubic curves, lines and an arc, in its own colour and place.
std::string Generate(long paths) {
  std::string svg;
  svg.reserve(static_cast<std::size_t>(paths) * 600 + 1024);
  svg +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
      "width=\"3000mm\" height=\"3000mm\" viewBox=\"0 0 3000 3000\">\n";
  char buffer[1024];
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 100.0;  // 0 .. 99.99
  };
  for (long i = 0; i < paths; ++i) {
    if (i % 1000 == 0) {
      if (i != 0) svg += "</g>\n";
      std::snprintf(buffer, sizeof buffer,
                    "<g inkscape:groupmode=\"layer\" inkscape:label=\"Layer %ld\">\n",
                    i / 1000 + 1);
      svg += buffer;
    }
    const double x = static_cast<double>(i % 300) * 10.0;
    const double y = static_cast<double>((i / 300) % 300) * 10.0;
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

}  // namespace

int main(int argc, char** argv) {
  long paths = 100'000;
  int repeat = 3;
  bool check = false;
  std::string write;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--paths" && i + 1 < argc) {
      paths = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--repeat" && i + 1 < argc) {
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

  double bestXml = std::numeric_limits<double>::infinity();
  double bestMorvik = std::numeric_limits<double>::infinity();
  std::size_t objects = 0;
  for (int run = 0; run < repeat; ++run) {
    // libxml2 alone, with the options the reader uses.
    auto start = std::chrono::steady_clock::now();
    xmlDoc* doc = xmlReadMemory(
        svg.data(), static_cast<int>(svg.size()), "bench.svg", nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    const double xml = Seconds(std::chrono::steady_clock::now() - start);
    if (doc == nullptr) {
      std::fputs("libxml2 could not parse the drawing\n", stderr);
      return 1;
    }
    xmlFreeDoc(doc);
    bestXml = std::min(bestXml, xml);

    morvik::LayerList layers;
    morvik::CutObjectList list;
    morvik::NullProgress progress;
    morvik::LoadControl control(progress);
    start = std::chrono::steady_clock::now();
    const morvik::FileResult result =
        morvik::LoadSvgFromMemory(svg.data(), svg.size(), "bench.svg", layers, list, control);
    const double morvik = Seconds(std::chrono::steady_clock::now() - start);
    if (result != morvik::FileResult::Ok) {
      std::fprintf(stderr, "the SVG reader failed: %s\n",
                   std::string(morvik::FileResultMessage(result)).c_str());
      return 1;
    }
    objects = list.Count();
    bestMorvik = std::min(bestMorvik, morvik);
    std::printf("run %d: libxml2 %.3f s, Morvik %.3f s\n", run + 1, xml, morvik);
  }
  const double ratio = bestMorvik / bestXml;
  std::printf(
      "best: libxml2 %.3f s, Morvik %.3f s (%zu objects): %.2f times libxml2 (target at most "
      "%.1f)\n",
      bestXml, bestMorvik, objects, ratio, kMaxRatio);
  return check && ratio > kMaxRatio ? 1 : 0;
}
