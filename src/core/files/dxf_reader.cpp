// The DXF reader: buffered line and group reading, the three section readers, and the
// resolution of layers, colours and extents after the load.
#include "files/dxf_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/aci_palette.h"
#include "files/object_bounds.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/load_control.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// The progress bar hears about the position once per this many bytes.
constexpr std::int64_t kProgressGrain = 1 << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// atoi's rules (leading white space, optional sign, digits up to the first other character),
// saturating instead of overflowing.
std::int64_t ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = 1LL << 40;  // far beyond int32, far below overflow
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::int32_t ToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ParseInt32(std::string_view text) { return ToInt32(ParseInteger(text)); }

// A C-locale decimal number, read as atof reads it: leading white space, then the longest
// prefix that is a number; no number at all gives 0. A value that is not a finite number
// (NaN, an infinity, or beyond the range of a double) cannot be cut and makes the file
// invalid; values too small for a double read as 0.
// The power of ten of a decimal number's first significant digit ("123.4" 2, "0.05" -2,
// "1e-400" -400), saturating far beyond the range of a double.
std::int64_t DecimalMagnitude(std::string_view number) {
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  std::int64_t magnitude = 0;
  bool significant = false;
  bool afterPoint = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (!significant && c != '0') {
        significant = true;
        if (afterPoint) --magnitude;  // the first significant decimal
      } else if (significant && !afterPoint) {
        ++magnitude;
      } else if (!significant && afterPoint) {
        --magnitude;
      }
    } else {
      break;
    }
  }
  if (!significant) return -1;  // all zeros: as small as it gets
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    const std::int64_t exponent = ParseInteger(number.substr(i + 1));
    magnitude += std::clamp<std::int64_t>(exponent, -(1LL << 40), 1LL << 40);
  }
  return magnitude;
}

double ParseRealSlow(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
  if (first < last && *first == '+') ++first;
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::invalid_argument) return 0.0;
  if (error == std::errc::result_out_of_range) {
    // Too small for a double is as good as 0; too large is no coordinate at all. Which of the
    // two: the decimal exponent of the first significant digit.
    if (DecimalMagnitude(std::string_view(first, static_cast<std::size_t>(end - first))) < 0)
      return 0.0;
    throw FormatError("real value out of range");
  }
  if (!std::isfinite(value)) throw FormatError("real value is not a finite number");
  return value;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Nearly every real in a DXF file is a plain decimal such as "-12.345678". When its digits
// fit in 2^53 and it has at most 22 decimals, the mantissa and the power of ten are both
// exact doubles and one division rounds correctly: the same value the general parser gives,
// several times faster. Everything else goes to the general parser.
inline double ParseReal(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits) {
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits, ++decimals) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  const bool exponent = p < end && (*p == 'e' || *p == 'E');
  if (digits == 0 || digits > 19 || decimals > 22 || exponent || mantissa > (1ULL << 53)) {
    return ParseRealSlow(text);
  }
  const double value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
  return negative ? -value : value;
}

enum class EntityKind { Other, Line, Circle, Arc, Ellipse, LwPolyline, Polyline, Spline };

EntityKind EntityKindOf(std::string_view name) {
  if (name == "LINE") return EntityKind::Line;
  if (name == "CIRCLE") return EntityKind::Circle;
  if (name == "ARC") return EntityKind::Arc;
  if (name == "ELLIPSE") return EntityKind::Ellipse;
  if (name == "LWPOLYLINE") return EntityKind::LwPolyline;
  if (name == "POLYLINE") return EntityKind::Polyline;
  if (name == "SPLINE") return EntityKind::Spline;
  return EntityKind::Other;
}

bool AllZero(const Bounds& b) { return b.minX == 0 && b.minY == 0 && b.maxX == 0 && b.maxY == 0; }

bool ExtentsUnusable(Point min, Point max) {
  const double width = min.x < 0 ? max.x - min.x : max.x;
  const double height = min.y < 0 ? max.y - min.y : max.y;
  return (width == 0 && height == 0) || max.x < min.x || max.y < min.y;
}

// Gives the object the layer `index` and its state (-1: none; the object keeps its layer
// index), and resolves its colour: "by layer" from `layer`, the record of the object's layer
// index then (null: none), a palette number from the palette.
void ApplyLayer(CutObject& object, std::int32_t index, const LayerRecord* layer) {
  if (index >= 0) {
    object.layerIndex = index;
    object.enabled = layer->on != 0 ? 1 : 0;
  }
  if (object.colourNumber == 256) {
    if (layer != nullptr) {
      object.colourNumber = layer->colourIndex;
      object.colour = layer->colour;
    }
  } else if (object.colourNumber >= 1 && object.colourNumber <= 255) {
    object.colour = AciPalette[static_cast<std::size_t>(object.colourNumber)];
  }
}

bool FiniteBounds(const Bounds& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
         std::isfinite(b.maxY);
}

// `boundsKnown`: every object's bounds were computed as it was read, and `boundsFinite` says
// whether they are finite numbers. `resolvedAsRead`: every object not listed in `unresolved`
// has its layer and colour already. False when a bounds value is not a finite
// number: every value read was one, but a shape can still overflow (a radius of 1e308 at
// 1e308), and such a drawing cannot be shown, laid out or cut.
bool ResolveObjects(LayerList& layers, CutObjectList& objects, LoadControl& control,
                    const std::vector<std::size_t>& unresolved, bool boundsFinite,
                    bool boundsKnown, bool resolvedAsRead, unsigned threads) {
  if (layers.Count() == 0) layers.Append(LayerRecord{"0", 7, 0, 1});
  const DxfLayerNames names(layers);
  // The bounds of a large drawing take a good part of a second: the window keeps going.
  if (!boundsKnown) RecalcAllBounds(objects, &control, threads);
  ThrottledPump pump(control, 256);
  DxfLayerNames::Last last;
  const auto resolve = [&](CutObject& object) {
    const std::int32_t index = names.Find(object.layerName, last);
    ApplyLayer(object, index, layers.At(index >= 0 ? index : object.layerIndex));
  };
  if (resolvedAsRead) {
    for (const std::size_t n : unresolved) {
      pump.Tick();
      resolve(objects.At(n));
    }
    if (boundsKnown) return boundsFinite;
  }
  bool finite = true;
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    pump.Tick();
    CutObject& object = objects.At(n);
    // In the same pass, while the object is in the cache.
    finite = finite && FiniteBounds(object.bounds);
    resolve(object);
  }
  return finite && (!boundsKnown || boundsFinite);
}

void FixExtents(CutObjectList& objects) {
  if (!ExtentsUnusable(objects.extMin, objects.extMax)) return;
  objects.extMin = objects.limMin;
  objects.extMax = objects.limMax;
  if (!ExtentsUnusable(objects.extMin, objects.extMax)) return;
  Bounds box = objects.At(0).bounds;
  for (std::size_t n = 1; n < objects.Count(); ++n) {
    const Bounds& b = objects.At(n).bounds;
    if (AllZero(box)) {
      box = b;
    } else if (!AllZero(b)) {
      box.minX = std::min(box.minX, b.minX);
      box.minY = std::min(box.minY, b.minY);
      box.maxX = std::max(box.maxX, b.maxX);
      box.maxY = std::max(box.maxY, b.maxY);
    }
  }
  if (box.maxX < box.minX) std::swap(box.minX, box.maxX);
  if (box.maxY < box.minY) std::swap(box.minY, box.maxY);
  objects.extMin = {box.minX, box.minY};
  objects.extMax = {box.maxX, box.maxY};
}

}  // namespace

DxfLayerNames::DxfLayerNames(const LayerList& layers) {
  records_ = layers.Records();
  byName_.reserve(records_.size());
  // First match wins, as a scan from the front would find it.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    byName_.emplace(records_[i].name, static_cast<std::int32_t>(i));
  }
}

std::int32_t DxfLayerNames::Find(std::string_view name, Last& last) const {
  if (last.known && last.name == name) return last.index;
  const auto found = byName_.find(name);
  if (found == byName_.end()) {
    last.known = false;
    return -1;
  }
  last = Last{found->first, found->second, true};
  return found->second;
}

DxfReader::DxfReader() : control_(quiet_) {}

DxfReader::DxfReader(LoadControl& control) : control_(control) {}

DxfReader::~DxfReader() {
  if (file_ != nullptr) std::fclose(file_);
}

void DxfReader::Open(const std::string& path) {
  // Only a regular file: a FIFO would block the open, a device might never end.
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::not_found) throw FileSystemError("no such file", true);
  if (type != std::filesystem::file_type::regular)
    throw FileSystemError("not a regular file", false);
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    throw FileSystemError(std::strerror(errno), errno == ENOENT || errno == ENOTDIR);
  }
  // Our own buffer does the buffering; stdio would only copy the bytes once more.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  length_ = 0;
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    length_ = std::max<long>(0, std::ftell(file_));
    std::fseek(file_, 0, SEEK_SET);
  }
  storage_.resize(kBufferSize);
  data_ = storage_.data();
  size_ = 0;
  pos_ = 0;
  endOfFile_ = false;
}

void DxfReader::OpenMemory(const void* data, std::size_t size) {
  data_ = static_cast<const char*>(data);
  if (data_ == nullptr) data_ = "";
  size_ = size;
  pos_ = 0;
  endOfFile_ = true;
  length_ = static_cast<std::int64_t>(size);
}

void DxfReader::Fill(std::size_t want) {
  if (endOfFile_ || size_ - pos_ >= want) return;
  char* buffer = storage_.data();
  const std::size_t rest = size_ - pos_;
  std::memmove(buffer, buffer + pos_, rest);
  consumedBefore_ += static_cast<std::int64_t>(pos_);
  pos_ = 0;
  size_ = rest;
  while (size_ < storage_.size()) {
    const std::size_t got = std::fread(buffer + size_, 1, storage_.size() - size_, file_);
    size_ += got;
    if (got == 0) {
      if (std::ferror(file_)) throw FileSystemError(std::strerror(errno), false);
      endOfFile_ = true;
      break;
    }
  }
}

namespace {
// Bytes that end a line.
constexpr std::array<bool, 256> kLineEnd = [] {
  std::array<bool, 256> table{};
  table['\n'] = true;
  table['\r'] = true;
  return table;
}();

// Index of the first LF or CR in p[0..limit), or limit; p[0..readable) may be read, and
// readable >= limit. Sixteen bytes at a time where the processor has the instructions, which
// covers nearly every line of a drawing in one step; then eight at a time: a byte of the word
// is flagged when it is LF or CR; only the lowest flagged byte is trusted, since the borrow
// of the zero-byte test can flag bytes above it.
[[gnu::always_inline]] inline std::size_t FindLineEnd(const char* p, std::size_t limit,
                                                      std::size_t readable) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i returns = _mm_set1_epi8('\r');
  for (; i + 16 <= readable; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, returns))));
    if (hits != 0) return std::min(limit, i + static_cast<std::size_t>(std::countr_zero(hits)));
    if (i + 16 >= limit) return limit;
  }
#else
  (void)readable;
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    for (; i + 8 <= limit; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      const std::uint64_t lf = word ^ (kOnes * '\n');
      const std::uint64_t cr = word ^ (kOnes * '\r');
      const std::uint64_t hits = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
      if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  while (i < limit && !kLineEnd[static_cast<unsigned char>(p[i])]) ++i;
  return i;
}

}  // namespace

[[gnu::always_inline]] inline void DxfReader::EndLine(const char* p, std::size_t i,
                                                     std::size_t available) {
  if (p[i] == '\n') {
    pos_ += i + 1;
  } else if (p[i] == '\r') {
    pos_ += i + 1;
    if (!crOnly && i + 1 < available) {
      if (p[i + 1] == '\n') {
        ++pos_;
      } else {
        crOnly = true;  // a CR alone: from now on it ends lines by itself
      }
    }
  } else {
    pos_ += i;  // cut after `kept` bytes; the rest is the next line
  }
}

[[gnu::always_inline]] inline bool DxfReader::NextLine(std::string_view& line, std::size_t kept) {
  constexpr std::size_t kKept = kValueCapacity - 1;
  if (size_ - pos_ < kKept + 2) Fill(kKept + 2);
  if (pos_ >= size_) return false;
  const char* p = data_ + pos_;
  const std::size_t available = size_ - pos_;
  const std::size_t limit = std::min(available, std::min(kept, kKept));
  const std::size_t i = FindLineEnd(p, limit, available);
  line = std::string_view(p, i);
  if (i == available) {  // the file ends inside the line
    pos_ += i;
    return true;
  }
  EndLine(p, i, available);
  return true;
}

bool DxfReader::ReadLine(char* buffer, std::size_t capacity) {
  if (capacity == 0) return false;
  std::string_view line;
  if (!NextLine(line, capacity - 1)) return false;
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return true;
}

bool DxfReader::ReadGroup() {
  if (!ReadCode()) return false;
  TakeText();
  return true;
}

bool DxfReader::ReadCode() {
  // A cancel from another thread or a signal waits for the next pump: a few hundred groups.
  if (pump_.Tick() && control_.Cancelled()) throw CancelError();
  groupStart_ = Position();

  // Nearly every code line is a few spaces and digits ended by LF or CR LF ("  8", " 10",
  // "100"): read in place, without the general line scan. Anything else (a sign, a tab, a CR
  // alone, a long line, the end of the buffer) takes the general path below, which gives the
  // same code for these lines.
  // Most of them are three characters wide: "  8", " 10", "100".
  if (size_ - pos_ >= 5) {
    const char* b = data_ + pos_;
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
    // LF, or CR LF while a CR alone has not been seen (after one, CR LF is two line ends).
    const std::size_t width = b[3] == '\n' ? 4 : b[3] == '\r' && b[4] == '\n' && !crOnly ? 5 : 0;
    if (width != 0 && digit(b[2])) {
      std::int32_t value = -1;
      if (b[1] == ' ') {
        if (b[0] == ' ') value = b[2] - '0';
      } else if (digit(b[1])) {
        if (b[0] == ' ') value = (b[1] - '0') * 10 + (b[2] - '0');
        else if (digit(b[0])) value = (b[0] - '0') * 100 + (b[1] - '0') * 10 + (b[2] - '0');
      }
      if (value >= 0) {
        pos_ += width;
        groupCode = value;
        return true;
      }
    }
  }
  constexpr std::size_t kShortCode = 8;  // at most 7 digits: no clamping needed
  if (size_ - pos_ >= kShortCode) {
    const char* start = data_ + pos_;
    const char* stop = start + kShortCode;
    const char* c = start;
    while (c < stop && *c == ' ') ++c;
    const char* digits = c;
    std::int32_t value = 0;
    for (; c < stop && static_cast<unsigned>(*c - '0') < 10; ++c) value = value * 10 + (*c - '0');
    std::size_t width = 0;
    if (c < stop && *c == '\n') {
      width = 1;
    } else if (c + 1 < stop && *c == '\r' && c[1] == '\n' && !crOnly) {
      width = 2;
    }
    if (width != 0 && c > digits) {
      pos_ += static_cast<std::size_t>(c - start) + width;
      groupCode = value;
      return true;
    }
  }

  std::string_view code;
  if (!NextLine(code)) return false;
  // Validation and atoi in one pass: blanks, an optional '-', digits; then the rest of the
  // line may only hold digits, blanks and '-' (atoi would stop at them, the check would not).
  const char* c = code.data();
  const char* end = c + code.size();
  while (c < end && IsBlank(*c)) ++c;
  bool negative = false;
  if (c < end && *c == '-') {
    negative = true;
    ++c;
  }
  std::int64_t value = 0;
  for (; c < end && static_cast<unsigned>(*c - '0') < 10; ++c) {
    if (value < (1LL << 40)) value = value * 10 + (*c - '0');
  }
  for (; c < end; ++c) {
    if (static_cast<unsigned>(*c - '0') >= 10 && !IsBlank(*c) && *c != '-') {
      throw FormatError("invalid group code");
    }
  }
  groupCode = ToInt32(negative ? -value : value);
  return true;
}

namespace {

constexpr std::uint64_t kPowersOfTenInt[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The high bit of every byte of `word` that is not an ASCII digit. Only the lowest flagged
// byte is exact: a borrow or carry from a byte below can flag the bytes above it.
[[gnu::always_inline]] inline std::uint64_t NonDigits(std::uint64_t word) {
  const std::uint64_t t = word - 0x3030303030303030ULL;
  return (t | (t + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
}

// The number of eight decimal digits, the first at the lowest byte; a zero byte counts as a
// leading zero.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint64_t word) {
  word = (word & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
  word = (word & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
  return (word & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32;
}

}  // namespace

std::string_view DxfReader::TakeText() {
  if (!NextLine(groupValue)) groupValue = std::string_view();
  return groupValue;
}

void DxfReader::SkipValue() { TakeText(); }

double DxfReader::TakeReal() {
  constexpr std::size_t kKept = kValueCapacity - 1;
  if (size_ - pos_ < kKept + 2) Fill(kKept + 2);
  // Nearly every real is an optional '-', at most seven digits, and a point and at most seven
  // more, ended by LF or CR: read in place, eight digits at a time, without the line scan.
  // It is the mantissa and power of ten that ParseReal finds for the same line, so the same
  // value. Anything else takes the line and ParseReal.
  if (size_ - pos_ >= 24) {
    const char* p = data_ + pos_;
    const std::size_t negative = p[0] == '-' ? 1 : 0;
    std::uint64_t word;
    std::memcpy(&word, p + negative, 8);
    const std::uint64_t wholeStops = NonDigits(word);
    if (wholeStops != 0) {
      const int whole = std::countr_zero(wholeStops) / 8;
      std::uint64_t mantissa = whole == 0 ? 0 : EightDigits(word << (64 - 8 * whole));
      std::size_t at = negative + static_cast<std::size_t>(whole);
      int decimals = 0;
      bool plain = true;
      if (p[at] == '.') {
        std::memcpy(&word, p + at + 1, 8);
        const std::uint64_t fractionStops = NonDigits(word);
        plain = fractionStops != 0;
        if (plain) {
          decimals = std::countr_zero(fractionStops) / 8;
          if (decimals != 0) {
            mantissa = mantissa * kPowersOfTenInt[decimals] +
                       EightDigits(word << (64 - 8 * decimals));
          }
          at += 1 + static_cast<std::size_t>(decimals);
        }
      }
      if (plain && whole + decimals != 0 && (p[at] == '\n' || p[at] == '\r')) {
        EndLine(p, at, size_ - pos_);
        // At most fourteen digits: exact as a signed number, which converts in one step.
        const double value =
            static_cast<double>(static_cast<std::int64_t>(mantissa)) / kPowersOfTen[decimals];
        return negative != 0 ? -value : value;
      }
    }
  }
  return ParseReal(TakeText());
}

void DxfReader::ReportPosition() {
  const std::int64_t position = Position();
  if (position - reported_ < kProgressGrain && position != length_) return;
  reported_ = position;
  control_.progress().SetPosition(position);
}

void DxfReader::ShowPosition(std::int64_t position) {
  if (position <= reported_) return;
  reported_ = position;
  control_.progress().SetPosition(position);
}

void DxfReader::Seek(std::int64_t position) {
  position = std::clamp<std::int64_t>(position, 0, length_);
  if (file_ == nullptr) {
    pos_ = static_cast<std::size_t>(position);
    return;
  }
  if (::fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) {
    throw FileSystemError(std::strerror(errno), false);
  }
  consumedBefore_ = position;
  pos_ = 0;
  size_ = 0;
  endOfFile_ = false;
}

namespace {

// A code line of group 0 as writers write it: blanks and one zero.
bool IsCodeZero(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || line[i] != '0') return false;
  for (++i; i < line.size(); ++i) {
    if (!IsBlank(line[i])) return false;
  }
  return true;
}

// A name that can start an entity of the ENTITIES section (not one of a polyline's records,
// not the section's end, nothing of another section's structure).
bool CouldStartEntity(std::string_view name) {
  if (name.empty() || name.size() > 32 || name[0] < 'A' || name[0] > 'Z') return false;
  for (const char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return name != "VERTEX" && name != "SEQEND" && name != "ENDSEC" && name != "SECTION" &&
         name != "EOF" && name != "TABLE" && name != "ENDTAB" && name != "BLOCK" &&
         name != "ENDBLK";
}

}  // namespace

bool DxfReader::SeekEntityNear(std::int64_t from, std::int64_t before) {
  if (from <= 0 || from >= length_) return false;
  const bool wasCrOnly = crOnly;
  // The rest of the line that the byte before `from` belongs to.
  Seek(from - 1);
  std::string_view line;
  if (!NextLine(line)) return false;
  bool zero = false;
  std::int64_t zeroStart = 0;
  for (;;) {
    const std::int64_t start = Position();
    if (start >= before || !NextLine(line)) break;
    if (zero && CouldStartEntity(line)) {
      Seek(zeroStart);
      crOnly = wasCrOnly;
      return true;
    }
    zero = IsCodeZero(line);
    zeroStart = start;
  }
  crOnly = wasCrOnly;
  return false;
}

bool DxfReader::ReadHeader(CutObjectList& objects) {
  bool have = ReadGroup();
  while (have) {
    ReportPosition();
    if (Is(0, "ENDSEC")) return true;
    if (groupCode != 9) {
      have = ReadGroup();
      continue;
    }
    Point* target = nullptr;
    bool angleDirection = false;
    if (groupValue == "$ANGDIR") angleDirection = true;
    else if (groupValue == "$EXTMIN") target = &objects.extMin;
    else if (groupValue == "$EXTMAX") target = &objects.extMax;
    else if (groupValue == "$LIMMIN") target = &objects.limMin;
    else if (groupValue == "$LIMMAX") target = &objects.limMax;
    have = ReadGroup();
    if (!angleDirection && target == nullptr) continue;
    while (have && groupCode != 0 && groupCode != 9) {
      if (angleDirection && groupCode == 70) objects.angleDirection = ParseInt32(groupValue);
      if (target != nullptr && groupCode == 10) target->x = ParseReal(groupValue);
      if (target != nullptr && groupCode == 20) target->y = ParseReal(groupValue);
      ReportPosition();
      have = ReadGroup();
    }
  }
  return false;
}

bool DxfReader::ReadTables(LayerList& layers) {
  bool have = ReadGroup();
  while (have) {
    ReportPosition();
    if (groupCode == 0 && groupValue == "ENDSEC") return true;
    if (!Is(0, "LAYER")) {
      have = ReadGroup();
      continue;
    }
    LayerRecord layer;
    have = ReadGroup();
    while (have && groupCode != 0) {
      if (groupCode == 2) {
        layer.name.assign(groupValue.data(), groupValue.size());
      } else if (groupCode == 62) {
        std::int64_t n = ParseInteger(groupValue);
        if (n < 0) {
          layer.on = 0;
          n = -n;
        }
        if (n < 256) {
          layer.colourIndex = static_cast<std::int32_t>(n);
          layer.colour = AciPalette[static_cast<std::size_t>(n)];
        }
      }
      ReportPosition();
      have = ReadGroup();
    }
    if (!layer.name.empty()) layers.Append(layer);
  }
  return false;
}

bool DxfReader::ReadEntities(CutObjectList& objects) {
  return ReadEntitiesUntil(objects, std::numeric_limits<std::int64_t>::max(), false) ==
         PartEnd::EndSection;
}

DxfReader::PartEnd DxfReader::ReadEntitiesUntil(CutObjectList& objects, std::int64_t limit,
                                                bool resume) {
  objects_ = &objects;
  bool have = resume || ReadGroup();
  while (have) {
    if (groupCode != 0) {
      have = ReadGroup();
      continue;
    }
    if (groupValue == "ENDSEC") return PartEnd::EndSection;
    if (groupStart_ >= limit) return PartEnd::Limit;
    if (!ReadEntity(groupValue, have)) return PartEnd::EndOfFile;
    ReportPosition();
  }
  return PartEnd::EndOfFile;
}

template <typename Take>
void DxfReader::ReadGroups(bool& have, Take&& take) {
  have = ReadCode();
  while (have && groupCode != 0) {
    if (!take(groupCode)) SkipValue();
    have = ReadCode();
  }
  // The next entity's name, or ENDSEC.
  if (have) TakeText();
}

bool DxfReader::TakeCommon(CutObject& object) {
  if (groupCode == 8) {
    const std::string_view name = TakeText();
    object.layerName.assign(name.data(), name.size());
    return true;
  }
  if (groupCode == 62) {
    object.colourNumber = ParseInt32(TakeText());
    return true;
  }
  return false;
}

template <typename T>
void DxfReader::Reserve(std::vector<T>& array, std::string_view declared, int leastBytes) const {
  // A declared count only sizes the array: never beyond what the rest of the file could hold
  // (each element takes at least `leastBytes` of it), never trusted further.
  const std::int64_t room = (Length() - Position()) / leastBytes;
  const std::int64_t reserve =
      std::min<std::int64_t>(ParseInteger(declared), std::min<std::int64_t>(room, 1 << 20));
  if (reserve > 0 && static_cast<std::size_t>(reserve) > array.capacity()) {
    array.reserve(static_cast<std::size_t>(reserve));
  }
}

void DxfReader::Keep(std::unique_ptr<CutObject> object, bool have) {
  if (!have || control_.Cancelled()) return;
  // While the object's bytes are still in the cache.
  if (boundsAsRead_) {
    object->RecalcBounds();
    boundsFinite = boundsFinite && FiniteBounds(object->bounds);
  }
  if (layerNames_ != nullptr) {
    const std::int32_t index = layerNames_->Find(object->layerName, lastLayer_);
    if (index >= 0) {
      ApplyLayer(*object, index, &layerNames_->At(index));
    } else {
      unresolved.push_back(share_ != nullptr ? share_->size() : objects_->Count());
    }
  }
  if (share_ != nullptr) {
    share_->push_back(std::move(object));
  } else {
    objects_->Append(std::move(object));
  }
}

bool DxfReader::ReadEntity(std::string_view name, bool& have) {
  switch (EntityKindOf(name)) {
    case EntityKind::Other: ReadGroups(have, [](std::int32_t) { return false; }); break;
    case EntityKind::Line: ReadLineEntity(have); break;
    case EntityKind::Circle: ReadCircleEntity(std::make_unique<Circle>(), nullptr, have); break;
    case EntityKind::Arc: {
      auto arc = std::make_unique<Arc>();
      Arc* angles = arc.get();
      ReadCircleEntity(std::move(arc), angles, have);
      break;
    }
    case EntityKind::Ellipse: ReadEllipseEntity(have); break;
    case EntityKind::LwPolyline: ReadLwPolylineEntity(have); break;
    case EntityKind::Polyline: ReadPolylineEntity(have); break;
    case EntityKind::Spline: ReadSplineEntity(have); break;
  }
  return have;
}

void DxfReader::ReadLineEntity(bool& have) {
  auto line = std::make_unique<Line>();
  ReadGroups(have, [&](std::int32_t code) {
    if (TakeCommon(*line)) return true;
    switch (code) {
      case 10: line->start.x = TakeReal(); return true;
      case 20: line->start.y = TakeReal(); return true;
      case 11: line->end.x = TakeReal(); return true;
      case 21: line->end.y = TakeReal(); return true;
      default: return false;
    }
  });
  Keep(std::move(line), have);
}

void DxfReader::ReadCircleEntity(std::unique_ptr<Circle> circle, Arc* arc, bool& have) {
  ReadGroups(have, [&](std::int32_t code) {
    if (TakeCommon(*circle)) return true;
    switch (code) {
      case 10: circle->centre.x = TakeReal(); return true;
      case 20: circle->centre.y = TakeReal(); return true;
      case 40: circle->radius = TakeReal(); return true;
      case 50:
        if (arc == nullptr) return false;
        arc->startAngle = TakeReal();
        return true;
      case 51:
        if (arc == nullptr) return false;
        arc->endAngle = TakeReal();
        return true;
      default: return false;
    }
  });
  Keep(std::move(circle), have);
}

void DxfReader::ReadEllipseEntity(bool& have) {
  auto ellipse = std::make_unique<Ellipse>();
  ReadGroups(have, [&](std::int32_t code) {
    if (TakeCommon(*ellipse)) return true;
    switch (code) {
      case 10: ellipse->centre.x = TakeReal(); return true;
      case 20: ellipse->centre.y = TakeReal(); return true;
      case 11: ellipse->majorAxis.x = TakeReal(); return true;
      case 21: ellipse->majorAxis.y = TakeReal(); return true;
      case 40: ellipse->axisRatio = TakeReal(); return true;
      case 41: ellipse->startParam = TakeReal(); return true;
      case 42: ellipse->endParam = TakeReal(); return true;
      default: return false;
    }
  });
  Keep(std::move(ellipse), have);
}

void DxfReader::ReadLwPolylineEntity(bool& have) {
  auto polyline = std::make_unique<Polyline>();
  Vertex pending;
  bool isPending = false;
  ReadGroups(have, [&](std::int32_t code) {
    if (TakeCommon(*polyline)) return true;
    switch (code) {
      case 70: polyline->polylineFlags = ParseInt32(TakeText()); return true;
      case 90: Reserve(polyline->vertices, TakeText(), 10); return true;
      case 10:
        if (isPending) {
          polyline->vertices.push_back(pending);
          pending.bulge = 0.0;  // the pending y stays
        }
        pending.x = TakeReal();
        isPending = true;
        return true;
      case 20: pending.y = TakeReal(); return true;
      case 42: pending.bulge = TakeReal(); return true;
      default: return false;
    }
  });
  if (isPending) polyline->vertices.push_back(pending);
  if (!polyline->vertices.empty()) Keep(std::move(polyline), have);
}

void DxfReader::ReadPolylineEntity(bool& have) {
  auto polyline = std::make_unique<Polyline>();
  ReadGroups(have, [&](std::int32_t code) {
    if (TakeCommon(*polyline)) return true;
    if (code != 70) return false;
    polyline->polylineFlags = ParseInt32(TakeText());
    return true;
  });
  // VERTEX and SEQEND records follow, in any mix, until another entity or ENDSEC.
  while (have && groupCode == 0) {
    if (groupValue == "VERTEX") {
      Vertex vertex;
      std::int32_t flags = 0;
      ReadGroups(have, [&](std::int32_t code) {
        switch (code) {
          case 10: vertex.x = TakeReal(); return true;
          case 20: vertex.y = TakeReal(); return true;
          case 42: vertex.bulge = TakeReal(); return true;
          case 70: flags = ParseInt32(TakeText()); return true;
          default: return false;
        }
      });
      if ((flags & 16) == 0) polyline->vertices.push_back(vertex);  // 16: spline frame point
    } else if (groupValue == "SEQEND") {
      ReadGroups(have, [](std::int32_t) { return false; });
    } else {
      break;
    }
  }
  if (!polyline->vertices.empty()) Keep(std::move(polyline), have);
}

void DxfReader::ReadSplineEntity(bool& have) {
  auto spline = std::make_unique<Spline>();
  double pendingX = 0.0;
  ReadGroups(have, [&](std::int32_t code) {
    if (TakeCommon(*spline)) return true;
    switch (code) {
      case 70: spline->splineFlags = ParseInt32(TakeText()); return true;
      case 71: spline->degree = ParseInt32(TakeText()); return true;
      // 72, 73 and 74 declare the numbers of knots, control and fit points; the arrays
      // hold what the file actually gives, and the declarations only size them.
      case 72: Reserve(spline->knots, TakeText(), 8); return true;
      case 73: Reserve(spline->controlPoints, TakeText(), 16); return true;
      case 74: Reserve(spline->fitPoints, TakeText(), 16); return true;
      case 40: spline->knots.push_back(TakeReal()); return true;
      case 10:
      case 11: pendingX = TakeReal(); return true;
      case 20: spline->controlPoints.push_back({pendingX, TakeReal()}); return true;
      case 21: spline->fitPoints.push_back({pendingX, TakeReal()}); return true;
      default: return false;
    }
  });
  Keep(std::move(spline), have);
}

namespace {

// What a thread shows of its position: the loading thread adds these up for the bar.
class PartProgress final : public Progress {
 public:
  void Begin(const std::string&, int, std::int64_t) override {}
  void Step() override {}
  void SetPosition(std::int64_t position) override {
    position_.store(position, std::memory_order_relaxed);
  }
  void End() override {}
  std::int64_t Position() const { return position_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> position_{0};
};

// One stretch of the ENTITIES section, read on a thread of its own from the first line at or
// after `from` that looks like the start of an entity. Whether that guess is where a read
// from the start would be is known only when the stretch before it has been read.
struct EntityPart {
  std::int64_t from = 0;
  std::int64_t before = 0;  // where the next stretch begins
  std::int64_t start = -1;  // the group the thread started at; -1 none was found
  std::vector<std::unique_ptr<CutObject>> objects;
  const DxfLayerNames* names = nullptr;  // null: layers are resolved after the load
  // As the reader leaves them: the objects without a layer yet, and the bounds' finiteness.
  std::vector<std::size_t> unresolved;
  bool finite = true;
  DxfReader::PartEnd end = DxfReader::PartEnd::EndOfFile;
  std::int64_t endGroup = 0;  // where the group it stopped at (a later entity, ENDSEC) starts
  bool endCrOnly = false;
  bool usable = false;  // it ended at its limit or at ENDSEC, without a fault
  PartProgress progress;
  LoadControl control{progress};
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

template <typename OpenFn>
void ReadPart(OpenFn& open, EntityPart& part) {
  try {
    DxfReader reader(part.control);
    open(reader);
    reader.ShareObjects(&part.objects);
    reader.ComputeBoundsAsRead();
    reader.ResolveLayersAsRead(part.names);
    if (reader.SeekEntityNear(part.from, part.before)) {
      part.start = reader.Position();
      CutObjectList unused;
      part.end = reader.ReadEntitiesUntil(unused, part.before, false);
      part.endGroup = reader.GroupStart();
      part.endCrOnly = reader.crOnly;
      part.usable = part.end != DxfReader::PartEnd::EndOfFile && !part.control.Cancelled();
      part.unresolved = std::move(reader.unresolved);
      part.finite = reader.boundsFinite;
    }
  } catch (...) {
    part.usable = false;
  }
  const std::lock_guard lock(part.mutex);
  part.done = true;
  part.finished.notify_one();
}

// The threads of a shared read; however the read leaves, they are stopped and joined.
class PartThreads {
 public:
  explicit PartThreads(std::vector<std::unique_ptr<EntityPart>>& parts) : parts_(parts) {}
  ~PartThreads() {
    for (auto& part : parts_) part->control.Cancel();
    for (std::thread& thread : threads_) thread.join();
  }
  PartThreads(const PartThreads&) = delete;
  PartThreads& operator=(const PartThreads&) = delete;

  template <typename OpenFn>
  void Start(OpenFn& open) {
    threads_.reserve(parts_.size());
    for (auto& part : parts_) {
      try {
        threads_.emplace_back([&open, p = part.get()] { ReadPart(open, *p); });
      } catch (const std::system_error&) {
        // Its stretch is read on the loading thread instead.
        part->done = true;
      }
    }
  }

 private:
  std::vector<std::unique_ptr<EntityPart>>& parts_;
  std::vector<std::thread> threads_;
};

// The ENTITIES section of a large drawing, shared among threads: the loading thread reads the
// first stretch, then takes each following stretch from its thread when that thread started
// exactly where the loading thread's own read reached, and reads the stretch itself when not.
// The objects, their order, the faults and the position after the section are therefore
// those of a read on one thread. Meanwhile it pumps events, shows the position and heeds the
// cancel. Returns as ReadEntities.
template <typename OpenFn>
bool ReadEntitiesShared(DxfReader& reader, OpenFn& open, CutObjectList& objects,
                        LoadControl& control, const DxfLoadThreads& options,
                        const DxfLayerNames* names) {
  const std::int64_t from = reader.Position();
  const std::int64_t rest = reader.Length() - from;
  unsigned threads = options.threads;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::int64_t least = std::max<std::int64_t>(1, options.leastShare);
  const auto shares =
      static_cast<unsigned>(std::min<std::int64_t>(threads, std::max<std::int64_t>(rest / least, 1)));
  // The stretches are guessed from line ends; a file whose lines end in CR alone, or a second
  // ENTITIES section, is read as it always was.
  if (shares < 2 || reader.crOnly || objects.Count() != 0) return reader.ReadEntities(objects);

  constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
  std::vector<std::unique_ptr<EntityPart>> parts;
  for (unsigned k = 1; k < shares; ++k) {
    auto part = std::make_unique<EntityPart>();
    part->from = from + rest / shares * k;
    part->names = names;
    parts.push_back(std::move(part));
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    parts[k]->before = k + 1 < parts.size() ? parts[k + 1]->from : kNoLimit;
  }
  PartThreads team(parts);
  team.Start(open);
  reader.ComputeBoundsAsRead();

  DxfReader::PartEnd end = reader.ReadEntitiesUntil(objects, parts.front()->from, false);
  for (std::size_t k = 0; k < parts.size() && end == DxfReader::PartEnd::Limit; ++k) {
    EntityPart& part = *parts[k];
    {
      std::unique_lock lock(part.mutex);
      while (!part.done) {
        part.finished.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        control.PumpEvents();
        if (control.Cancelled()) throw CancelError();
        std::int64_t shown = reader.Position();
        for (std::size_t n = k; n < parts.size(); ++n) {
          const std::int64_t reached = std::min(parts[n]->progress.Position(), parts[n]->before);
          shown += std::max<std::int64_t>(0, reached - parts[n]->from);
        }
        reader.ShowPosition(std::min(shown, reader.Length()));
        lock.lock();
      }
    }
    // The group the loading thread stopped at is the current one.
    // A CR alone changes where lines end from there on, and a stretch read before knowing it
    // may have split its lines otherwise: such a stretch is read again here.
    if (part.usable && part.start == reader.GroupStart() && !reader.crOnly && !part.endCrOnly) {
      const std::size_t base = objects.Count();
      for (const std::size_t n : part.unresolved) reader.unresolved.push_back(base + n);
      reader.boundsFinite = reader.boundsFinite && part.finite;
      for (auto& object : part.objects) objects.Append(std::move(object));
      std::vector<std::unique_ptr<CutObject>>().swap(part.objects);
      reader.Seek(part.endGroup);
      reader.crOnly = part.endCrOnly;
      reader.ReadGroup();
      end = part.end;
    } else {
      end = reader.ReadEntitiesUntil(objects, part.before, true);
    }
  }
  return end == DxfReader::PartEnd::EndSection;
}

template <typename OpenFn>
FileResult LoadWith(OpenFn&& open, const std::string& name, LayerList& layers,
                    CutObjectList& objects, LoadControl& control, const DxfLoadThreads& options) {
  if (control.Cancelled()) return FileResult::Cancelled;
  FileResult error = FileResult::Ok;
  bool boundsKnown = false;
  // The layers as they are when the first ENTITIES section begins, when there are any.
  std::optional<DxfLayerNames> layerNames;
  bool entitiesSeen = false;
  std::vector<std::size_t> unresolved;
  bool boundsFinite = true;
  try {
    DxfReader reader(control);
    try {
      open(reader);
    } catch (const FileSystemError& e) {
      return e.NotFound() ? FileResult::FileNotFound : FileResult::FileError;
    }
    ProgressScope scope(control.progress(), "Loading file " + name + " (Press ESC key to cancel)",
                        100, reader.Length());
    try {
      bool sawEof = false;
      while (reader.ReadGroup()) {
        if (reader.groupCode == 0 && reader.groupValue == "EOF") {
          sawEof = true;
          // Exactly where the drawing ended, however the positions before were shown.
          control.progress().SetPosition(reader.Position());
          break;
        }
        if (reader.groupCode == 2) {
          bool ended = true;
          if (reader.groupValue == "HEADER") {
            ended = reader.ReadHeader(objects);
          } else if (reader.groupValue == "TABLES") {
            ended = reader.ReadTables(layers);
          } else if (reader.groupValue == "ENTITIES") {
            if (!entitiesSeen && layers.Count() != 0) {
              layerNames.emplace(layers);
              reader.ResolveLayersAsRead(&*layerNames);
            }
            entitiesSeen = true;
            if (options.threads == 1) {
              // While each object's bytes are still in the cache.
              reader.ComputeBoundsAsRead();
              ended = reader.ReadEntities(objects);
            } else {
              ended = ReadEntitiesShared(reader, open, objects, control, options,
                                         layerNames ? &*layerNames : nullptr);
            }
          } else {
            ended = false;
            while (reader.ReadGroup()) {
              if (reader.groupCode == 0 && reader.groupValue == "ENDSEC") {
                ended = true;
                break;
              }
            }
          }
          if (!ended) break;
        }
        reader.ReportPosition();
        if (control.Cancelled()) break;
      }
      boundsKnown = reader.BoundsAsRead();
      unresolved = std::move(reader.unresolved);
      boundsFinite = reader.boundsFinite;
      if (!sawEof) throw FormatError("the file does not end with EOF");
    } catch (const std::bad_alloc&) {
      error = FileResult::OutOfMemory;
    } catch (const FileSystemError& e) {
      error = e.NotFound() ? FileResult::FileNotFound : FileResult::FileError;
    } catch (...) {
      error = control.Cancelled() ? FileResult::Cancelled : FileResult::InvalidContents;
    }
  } catch (const std::bad_alloc&) {
    error = FileResult::OutOfMemory;
  }
  if (control.Cancelled()) return FileResult::Cancelled;
  if (error != FileResult::Ok) return error;
  if (objects.Count() == 0) return FileResult::NoValidData;
  try {
    const bool finite = ResolveObjects(layers, objects, control, unresolved, boundsFinite,
                                       boundsKnown, layerNames.has_value(), options.threads);
    FixExtents(objects);
    if (!finite) return FileResult::InvalidContents;
  } catch (const std::bad_alloc&) {
    return FileResult::OutOfMemory;
  }
  return FileResult::Ok;
}

}  // namespace

FileResult LoadDxf(const std::string& path, LayerList& layers, CutObjectList& objects,
                   LoadControl& control, const DxfLoadThreads& threads) {
  return LoadWith([&](DxfReader& reader) { reader.Open(path); }, FileNameOf(path), layers, objects,
                  control, threads);
}

FileResult LoadDxfFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, LoadControl& control,
                             const DxfLoadThreads& threads) {
  return LoadWith([&](DxfReader& reader) { reader.OpenMemory(data, size); }, name, layers, objects,
                  control, threads);
}

}  // namespace morvik
