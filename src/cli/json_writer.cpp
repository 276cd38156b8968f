// JSON text output for morvik-cli.
#include "json_writer.h"

#include <cmath>
#include <cstdio>

namespace morvik::cli {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t n = 0;
  // C0 and C1 could only start overlong forms and F5 and above lie past U+10FFFF, so these lead
  // bytes are refused, as is a stray continuation byte.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
  // inside the text.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

// Runs before each key and value. A value right after its key takes no comma; otherwise the first
// element of a container clears its flag and later ones get one. Begin and End calls must pair up,
// as each End pops a flag.
void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

void JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  first_.push_back(true);
}

void JsonWriter::EndObject() {
  first_.pop_back();
  out_ += '}';
}

void JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  first_.push_back(true);
}

void JsonWriter::EndArray() {
  first_.pop_back();
  out_ += ']';
}

void JsonWriter::Key(std::string_view key) {
  Separate();
  String(key);
  out_ += ':';
  afterKey_ = true;
}

void JsonWriter::Value(double value) {
  Separate();
  if (!std::isfinite(value)) {
    out_ += "null";  // JSON has no NaN or infinity
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  out_ += buffer;
}

void JsonWriter::Value(std::int64_t value) {
  Separate();
  out_ += std::to_string(value);
}

void JsonWriter::Value(bool value) {
  Separate();
  out_ += value ? "true" : "false";
}

void JsonWriter::Value(std::string_view text) {
  Separate();
  String(text);
}

void JsonWriter::String(std::string_view text) {
  out_ += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out_ += buffer;
    } else if (c < 0x80) {
      out_ += static_cast<char>(c);
    } else if (const std::size_t n = Utf8Length(text, i)) {
      out_.append(text.substr(i, n));
      // The loop's own ++i accounts for the last byte.
      i += n - 1;
    } else {
      // Byte E9 becomes C3 A9: E9 >> 6 is 3, and its low six bits are 29.
      out_ += static_cast<char>(0xC0 | (c >> 6));  // Latin-1 byte as UTF-8
      out_ += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out_ += '"';
}

}  // namespace morvik::cli
