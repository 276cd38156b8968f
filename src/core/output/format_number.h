// The plotter's number format: values rounded to thousandths, trailing zeros dropped.
#pragma once

#include <charconv>  // to_chars
#include <cstddef>
#include <cstdint>
#include <cstring>  // memcpy
#include <string>

namespace morvik {

enum class NumberUnit {
  kSteps,    // coordinates and radii, written as they are
  kDegrees,  // angles, written in tenths of a degree
};

// The text of `value` in `unit`: "12.5", "12", "3.142", "-0.5", "450" for 45 degrees.
std::string FormatNumber(double value, NumberUnit unit);

// Appends the text of `value`, already in the written scale (steps, or tenths of a degree).
// Values beyond what 64 bits of thousandths hold are written at that limit; NaN as 0.
void AppendNumber(std::string& text, double value);

// The room WriteNumber needs at `out`: the longest text, "-9000000000000000.001" (21 bytes),
// and the spare bytes its fraction write may touch beyond the text.
inline constexpr std::size_t kNumberRoom = 24;

namespace number_detail {
// The fraction of a thousandths value as written: "", ".5", ".25", ".125". Four bytes are
// always copied and `length` of them kept, so that writing one costs no branch.
struct FractionText {
  char text[4];
  unsigned char length;
};
struct FractionTable {
  FractionText entries[1000];
};
constexpr FractionTable MakeFractionTable() {
  FractionTable table{};
  for (unsigned f = 1; f < 1000; ++f) {
    FractionText& e = table.entries[f];
    e.text[0] = '.';
    e.text[1] = static_cast<char>('0' + f / 100);
    e.text[2] = static_cast<char>('0' + f / 10 % 10);
    e.text[3] = static_cast<char>('0' + f % 10);
    e.length = f % 100 == 0 ? 2 : f % 10 == 0 ? 3 : 4;  // trailing zeros dropped
  }
  return table;
}
inline constexpr FractionTable kFractions = MakeFractionTable();

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
inline void Pair(char* out, unsigned v) { std::memcpy(out, kDigitPairs + 2 * v, 2); }
// 0..9999 without leading zeros.
inline char* UpToFourDigits(char* out, unsigned v) {
  if (v < 100) {
    if (v < 10) {
      *out = static_cast<char>('0' + v);
      return out + 1;
    }
    Pair(out, v);
    return out + 2;
  }
  if (v < 1000) {
    *out = static_cast<char>('0' + v / 100);
    Pair(out + 1, v % 100);
    return out + 3;
  }
  Pair(out, v / 100);
  Pair(out + 2, v % 100);
  return out + 4;
}
// The whole steps: coordinates and angles have up to eight digits, which two groups of four
// write without a loop; the rare longer ones go through the library.
inline char* WholeDigits(char* out, std::uint64_t v) {
  if (v < 10000) return UpToFourDigits(out, static_cast<unsigned>(v));
  if (v < 100000000) {
    out = UpToFourDigits(out, static_cast<unsigned>(v / 10000));
    const auto low = static_cast<unsigned>(v % 10000);
    Pair(out, low / 100);
    Pair(out + 2, low % 100);
    return out + 4;
  }
  return std::to_chars(out, out + 20, v).ptr;
}
}  // namespace number_detail

// Writes the text of `value` (as AppendNumber) at `out`, which has kNumberRoom bytes, and
// returns the end of the text.
inline char* WriteNumber(char* out, double value) {
  // m = floor(1000 v + 0.5): thousandths, halves rounded up. 64 bits, because 1000 times a
  // coordinate in fine steps passes the 32-bit range for drawings a few metres wide. Within
  // the limit the floor is the truncation, one less where that lies above: every double that
  // large is a whole number already, so the limits compare the same before the floor.
  const double scaled = value * 1000.0 + 0.5;
  constexpr double kLimit = 9.0e18;
  std::int64_t m = 0;
  if (scaled >= kLimit) {
    m = static_cast<std::int64_t>(kLimit);
  } else if (scaled <= -kLimit) {
    m = -static_cast<std::int64_t>(kLimit);
  } else if (scaled == scaled) {
    m = static_cast<std::int64_t>(scaled);
    if (static_cast<double>(m) > scaled) --m;
  }
  *out = '-';
  out += m < 0 ? 1 : 0;
  const std::uint64_t magnitude =
      m < 0 ? static_cast<std::uint64_t>(-m) : static_cast<std::uint64_t>(m);
  out = number_detail::WholeDigits(out, magnitude / 1000);
  const number_detail::FractionText& fraction = number_detail::kFractions.entries[magnitude % 1000];
  std::memcpy(out, fraction.text, 4);
  return out + fraction.length;
}

}  // namespace morvik
