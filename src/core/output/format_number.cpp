// The plotter's number format.
#include "output/format_number.h"

namespace morvik {

// WriteNumber may touch bytes beyond its text, so it writes to a local buffer and only the text is
// appended.
void AppendNumber(std::string& text, double value) {
  char buffer[kNumberRoom];
  text.append(buffer, static_cast<std::size_t>(WriteNumber(buffer, value) - buffer));
}

std::string FormatNumber(double value, NumberUnit unit) {
  std::string text;
  AppendNumber(text, unit == NumberUnit::kDegrees ? value * 10.0 : value);
  return text;
}

}  // namespace morvik
