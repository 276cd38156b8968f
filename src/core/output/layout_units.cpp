// Millimetre and inch texts of the layout fields, and the field readers.
#include "output/layout_units.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "model/geometry.h"

namespace morvik {

namespace {

std::string Fixed2(double value) {
  // The largest double has 309 digits before the point, so sign, point and two decimals still fit.
  // to_chars ignores the locale, so the point is the '.' that ReadDecimalField accepts.
  char buffer[512];  // any double in fixed notation
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (error != std::errc()) return "0.00";
  return std::string(buffer, end);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string LengthText(double mm, std::int32_t unit) {
  return Fixed2(unit == kUnitInch ? mm * kInchPerMm : mm);
}

std::string OverlapText(double mm, std::int32_t unit) {
  if (unit == kUnitInch) return Fixed2(mm * kInchPerMm);
  // The integer part, truncated toward zero.
  return std::to_string(SaturateToInt32(mm));
}

double EnteredLength(double value, std::int32_t unit) {
  return unit == kUnitInch ? value * kMmPerInch : value;
}

double EnteredOverlap(double value, std::int32_t unit) {
  // Millimetres are kept as entered; 0.33 inch is 8.382 mm and becomes 8.3.
  if (unit != kUnitInch) return value;
  // Whole tenths of a millimetre, truncated toward zero.
  return std::trunc(value * kMmPerInch * 10) * 0.1;
}

double LimitInUnit(double mm, std::int32_t unit) {
  // 5 mm is about 0.197 inch and gives 0.19, where rounding would give 0.20, a limit beyond the
  // real one.
  if (unit != kUnitInch) return mm;
  // Cut toward zero to two decimals.
  return std::trunc(mm * kInchPerMm * 100) / 100;
}

std::optional<double> ReadDecimalField(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int points = 0;
  int digits = 0;
  for (const char c : text) {
    if (c == '.') {
      ++points;
    } else if (IsDigit(c)) {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or point holds no number at all.
  if (points > 1 || digits == 0) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int32_t> ReadWholeField(std::string_view text) {
  const std::optional<double> value = ReadDecimalField(text);
  // A fraction is dropped rather than refused: 2.9 reads as 2 and -0.9 as 0.
  if (!value) return std::nullopt;
  // The integer part, truncated toward zero.
  return SaturateToInt32(*value);
}

std::optional<std::int32_t> ReadDigitsField(std::string_view text) {
  constexpr std::int32_t kCap = 999999;
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    // Blanks, signs and points are refused here, unlike in the other two readers.
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Capping after each digit keeps the next step at 9999999 or less, so input of any length
    // cannot overflow; 12345678 reads as 999999.
    if (value > kCap) value = kCap;
  }
  return value;
}

std::string IntegerRangeMessage(std::int32_t low, std::int32_t high) {
  return "Please input a value in the range " + std::to_string(low) + " to " + std::to_string(high);
}

std::string DecimalRangeMessage(double low, double high) {
  return "Please input a value in the range " + Fixed2(low) + " to " + Fixed2(high) + ".";
}

}  // namespace morvik
