// The start and end commands of a spooled document.
#include "output/command_document.h"

#include <cstdint>
#include <string>

#include "model/geometry.h"
#include "output/command_escapes.h"
#include "output/command_sink.h"
#include "output/output_settings.h"

namespace morvik {

namespace {

LayoutRect FirstPage(const OutputSettings& settings) {
  return settings.pageRects.empty() ? LayoutRect{} : settings.pageRects.front();
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A length in mm as whole steps, rounded up unless within 0.0001 step of the one below; the
// cast truncates toward zero.
std::int64_t StepsUp(double mm, double stepsPerMm) {
  return SaturateToInt32(mm * stepsPerMm + 0.9999);
}

int WriteText(CommandSink& sink, const std::string& text) {
  return sink.Write(text.data(), text.size());
}

}  // namespace

int WriteHeader(CommandSink& sink, const OutputSettings& settings, std::string_view headerCommands,
                double stepsPerMm) {
  std::string text = "=\x03\x03,L0,&1,1,1,";
  if (!headerCommands.empty()) text += DecodeCommandText(headerCommands);
  const LayoutRect page = FirstPage(settings);
  std::int64_t width = StepsUp(page.x2 - page.x1, stepsPerMm);
  std::int64_t length = StepsUp(page.y2 - page.y1, stepsPerMm);
  // The data-specified sheet gets a step more each way (names compared without regard to case).
  if (SameLetters(settings.media.name, kDataSpecifiedSizeName)) {
    ++width;
    ++length;
  }
  text += "\\0,0,Z" + std::to_string(width) + "," + std::to_string(length) + ",";
  return WriteText(sink, text);
}

int WriteFooter(CommandSink& sink, const OutputSettings& settings, std::string_view footerCommands,
                double stepsPerMm) {
  std::string text;
  if (settings.feedOn) {
    double feed = settings.feedLength;
    if (settings.feedFromEnd == 1) {
      const LayoutRect page = FirstPage(settings);
      feed += page.x2 - page.x1;
    }
    // Truncated toward zero.
    text += 'F';
    text += std::to_string(SaturateToInt32(feed * stepsPerMm));
    text += ",0,";
  }
  if (!footerCommands.empty()) text += DecodeCommandText(footerCommands);
  text += "&1,1,1,L0,=\x03\x03,";
  return WriteText(sink, text);
}

}  // namespace morvik
