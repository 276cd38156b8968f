// The plotter's number format.
#include "output/format_number.h"

#include <charconv>  // to_chars
#include <cmath>
#include <cstdint>

namespace morvik {

void AppendNumber(std::string& text, double value) {
  // m = floor(1000 v + 0.5): thousandths, halves rounded up. 64 bits, because 1000 times a
  // coordinate in fine steps passes the 32-bit range for drawings a few metres wide.
  const double scaled = std::floor(value * 1000.0 + 0.5);
  constexpr double kLimit = 9.0e18;
  std::int64_t m = 0;
  if (scaled >= kLimit) {
    m = static_cast<std::int64_t>(kLimit);
  } else if (scaled <= -kLimit) {
    m = -static_cast<std::int64_t>(kLimit);
  } else if (scaled == scaled) {
    m = static_cast<std::int64_t>(scaled);
  }
  const bool negative = m < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-m) : static_cast<std::uint64_t>(m);
  const std::uint64_t whole = magnitude / 1000;
  const unsigned fraction = static_cast<unsigned>(magnitude % 1000);

  char buffer[32];
  char* p = buffer;
  if (negative) *p++ = '-';
  p = std::to_chars(p, buffer + sizeof buffer, whole).ptr;
  if (fraction != 0) {
    // Three digits with the trailing zeros removed.
    *p++ = '.';
    *p++ = static_cast<char>('0' + fraction / 100);
    const unsigned rest = fraction % 100;
    if (rest != 0) {
      *p++ = static_cast<char>('0' + rest / 10);
      if (rest % 10 != 0) *p++ = static_cast<char>('0' + rest % 10);
    }
  }
  text.append(buffer, static_cast<std::size_t>(p - buffer));
}

std::string FormatNumber(double value, NumberUnit unit) {
  std::string text;
  AppendNumber(text, unit == NumberUnit::kDegrees ? value * 10.0 : value);
  return text;
}

}  // namespace morvik
