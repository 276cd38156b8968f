// make_big_dxf: writes a large generated DXF drawing for the reading benchmarks.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "dxf_generator.h"

namespace {

// Turns the command line into generator options, has DxfGenerator write the file and prints the
// statistics it filled in. Arguments are handled from left to right, so the first bad one ends the
// program and a repeated option keeps its last value. Exit code 2 means a wrong command line, 1 a
// file that could not be written.
constexpr const char* kUsage =
    "usage: make_big_dxf [--entities N] [--flavour r12|r2000] [--crlf] [--seed S] -o FILE\n"
    "  --entities N   number of entities (default 1000000)\n"
    "  --flavour F    r12: POLYLINE/VERTEX/SEQEND; r2000: LWPOLYLINE (default r2000)\n"
    "  --crlf         end lines with CR LF instead of LF\n"
    "  --seed S       generator seed; the same options always give the same file\n";

// Accepts the text only if the number uses all of it: "12x" stops at the x and fails, as do an
// empty text, a leading plus sign and a value too large for T.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvik::bench;
  DxfGeneratorOptions options;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but comes last matches no branch and ends up as an unexpected
    // argument.
    const bool hasValue = i + 1 < argc;
    if (arg == "--entities" && hasValue) {
      // The increment consumes the value, so the loop does not read it as an option. "-5" parses
      // and is then refused by the sign test; 0 is allowed.
      if (!ParseNumber(argv[++i], options.entities) || options.entities < 0) {
        std::fprintf(stderr, "make_big_dxf: --entities needs a count >= 0\n");
        return 2;
      }
    } else if (arg == "--flavour" && hasValue) {
      const std::string_view name = argv[++i];
      if (name == "r12") {
        options.flavour = DxfFlavour::R12;
      } else if (name == "r2000") {
        options.flavour = DxfFlavour::R2000;
      } else {
        // The index has already moved on, so this prints the flavour given, not the option's name.
        std::fprintf(stderr, "make_big_dxf: unknown flavour '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--crlf") {
      options.crlf = true;
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(argv[++i], options.seed)) {
        std::fprintf(stderr, "make_big_dxf: --seed needs an unsigned number\n");
        return 2;
      }
    } else if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "make_big_dxf: unexpected argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // Catches both a missing -o and one given an empty name.
  if (output.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  DxfGeneratorStats stats;
  if (!DxfGenerator(options).WriteFile(output, &stats)) {
    std::fprintf(stderr, "make_big_dxf: cannot write %s: %s\n", output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  // The casts make each count match %lld whatever integer type the statistics use.
  std::printf(
      "%s: %lld entities (%s, %s), %lld bytes, %lld lines, %lld polyline vertices, "
      "%lld spline control points\n",
      output.c_str(), static_cast<long long>(stats.entities), FlavourName(options.flavour),
      options.crlf ? "CRLF" : "LF", static_cast<long long>(stats.bytes),
      static_cast<long long>(stats.lines), static_cast<long long>(stats.vertices),
      static_cast<long long>(stats.controlPoints));
  return 0;
}
