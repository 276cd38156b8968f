// Fuzzes the readers of plotter command text: the blade-path reader that `render` and the
// tests use, and the decoder of the operator's escaped header and footer commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "output/command_escapes.h"
#include "output/command_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  morvik::BladeReadOptions options;
  options.maxPoints = 200000;  // a small input never needs more; beyond it must be refused
  options.keepOtherCommands = size > 0 && (data[0] & 1) != 0;
  const morvik::BladePath path = morvik::ReadBladePath(text, options);
  std::size_t points = 0;
  for (const morvik::BladeStroke& stroke : path.strokes) {
    if (stroke.points.size() < 2 || stroke.commandOffset > size) std::abort();
    points += stroke.points.size();
  }
  if (points > options.maxPoints + 2 * path.strokes.size()) std::abort();
  for (const morvik::PlotterCommand& command : path.otherCommands) {
    if (command.commandOffset >= size) std::abort();
  }
  if (!path.Ok() && path.errorOffset > size) std::abort();
  // Escapes only ever shorten a text.
  if (morvik::DecodeCommandText(text).size() > size) std::abort();
  return 0;
}
