// Folding, comparing and checking media names.
#include "conditions/media_name.h"

namespace morvik {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FoldMediaName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(name[i]);
    if (i + 2 < name.size() && (b0 == 0xEF || b0 == 0xE3)) {
      const auto b1 = static_cast<unsigned char>(name[i + 1]);
      const auto b2 = static_cast<unsigned char>(name[i + 2]);
      // U+FF01..U+FF3F is EF BC 81..BF, U+FF40..U+FF5E is EF BD 80..9E; they map to
      // '!'..'~' in order. U+3000 is E3 80 80.
      int ascii = -1;
      if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) ascii = 0x21 + (b2 - 0x81);
      if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) ascii = 0x60 + (b2 - 0x80);
      if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) ascii = ' ';
      if (ascii >= 0) {
        folded += FoldAscii(static_cast<char>(ascii));
        i += 2;
        continue;
      }
    }
    folded += FoldAscii(name[i]);
  }
  return folded;
}

bool SameMediaName(std::string_view a, std::string_view b) {
  // A full-width character takes three bytes and its ASCII form one, so the sizes of equal
  // names may differ by a factor of three but no more.
  if (a.size() > 3 * b.size() || b.size() > 3 * a.size()) return false;
  return FoldMediaName(a) == FoldMediaName(b);
}

bool MatchesAnyMediaName(std::string_view name, const std::vector<std::string>& names) {
  const std::string folded = FoldMediaName(name);
  for (const std::string& other : names) {
    if (FoldMediaName(other) == folded) return true;
  }
  return false;
}

bool IsReservedMediaName(std::string_view name) {
  for (std::string_view reserved : kReservedMediaNames) {
    if (SameMediaName(name, reserved)) return true;
  }
  return false;
}

bool IsSafeMediaName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool IsUsableMediaName(std::string_view name) {
  return IsSafeMediaName(name) && !IsReservedMediaName(name);
}

}  // namespace morvik
