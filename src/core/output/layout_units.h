// Lengths of the layout pages as the operator sees and types them, in mm or inches, and the
// readers of their decimal fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvik {

inline constexpr std::int32_t kUnitMm = 0;
inline constexpr std::int32_t kUnitInch = 1;
inline constexpr double kInchPerMm = 0.03937007874015748;
inline constexpr double kMmPerInch = 25.4;

// A length (mm) shown in `unit` with two decimals. Locale-free: always a "." point.
std::string LengthText(double mm, std::int32_t unit);
// The overlap (mm) shown: its integer part in mm, two decimals in inches.
std::string OverlapText(double mm, std::int32_t unit);

// An entered length in `unit` as mm: inches times 25.4, unrounded.
double EnteredLength(double value, std::int32_t unit);
// An entered overlap as mm; inches are cut to whole tenths of a millimetre.
double EnteredOverlap(double value, std::int32_t unit);
// A range limit (mm) as a message shows it in `unit`: inches cut toward zero to two decimals.
double LimitInUnit(double mm, std::int32_t unit);

// A decimal field: blanks trimmed on both sides, an optional "+" or "-", then only digits
// with at most one "." and at least one digit. Empty when the text cannot be read.
std::optional<double> ReadDecimalField(std::string_view text);
// Page numbers, lines and rows: the integer part of a decimal field, saturated to int32.
std::optional<std::int32_t> ReadWholeField(std::string_view text);
// The scaling field: digits only, no blanks, sign or point. Values beyond 999999 read as
// 999999, which is out of every range the field accepts.
std::optional<std::int32_t> ReadDigitsField(std::string_view text);

// "Please input a value in the range %d to %d" and "... %.2f to %.2f." with the limits.
std::string IntegerRangeMessage(std::int32_t low, std::int32_t high);
std::string DecimalRangeMessage(double low, double high);

}  // namespace morvik
