// Decoding the escapes of the operator's command texts.
#include "output/command_escapes.h"

namespace morvik {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }
}  // namespace

std::string DecodeCommandText(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c != '\\') {
      bytes.push_back(c);
      continue;
    }
    if (i == text.size()) break;
    const char e = text[i++];
    if (e == 'n') {
      bytes.push_back('\x0A');
    } else if (e == 'x') {
      const int high = i < text.size() ? HexValue(text[i]) : -1;
      const int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      if (high < 0 || low < 0) {
        bytes.push_back('x');
      } else {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
      }
    } else if (IsOctal(e)) {
      // Up to three octal digits, as "\41" for 0x21 shows; a longer run leaves its fourth
      // digit as text.
      unsigned value = static_cast<unsigned>(e - '0');
      for (int more = 0; more < 2 && i < text.size() && IsOctal(text[i]); ++more) {
        value = value * 8 + static_cast<unsigned>(text[i++] - '0');
      }
      bytes.push_back(static_cast<char>(value & 0xFFu));
    } else {
      bytes.push_back(e);
    }
  }
  return bytes;
}

}  // namespace morvik
