// Reading, looking up and rewriting the lines of an INI profile file.
#include "prefs/ini_profile.h"

#include <fstream>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "prefs/profile_paths.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Keeps an INI file in memory as a list of classified lines and splices changes into that list.
// Reload reads the bytes, and Parse and Classify turn them into lines_, which lookups search by
// section header and then by key. WriteString checks its input and describes the change as an
// Edit; Apply writes the resulting text to the file first and changes lines_ only once that has
// worked. state_, set by Reload, decides whether a write is tried at all.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Plain ranges instead of tolower, so the result depends neither on the locale nor on the sign of
// char.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Profile names compare without regard to case in ASCII only: bytes above 127 are compared as
// they are, whatever their encoding.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The set key for spotting repeated names: two names fold to the same text exactly when SameName
// holds for them.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// Gives offsets, not a view, because Line stores offsets. "  a " gives {2, 3}; text of blanks
// alone gives two equal offsets, which callers take as empty.
std::pair<std::size_t, std::size_t> Trimmed(std::string_view text, std::size_t begin,
                                            std::size_t end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return {begin, end};
}

bool IsBlankLine(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool HasLineBreakOrNul(std::string_view text) {
  // The length 3 is needed: without it the view would stop at the NUL and that byte would not be
  // searched for.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool HasOuterBlank(std::string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// Windows drops one pair of matching quotes around a value when it reads it.
bool IsQuoted(std::string_view value) {
  // The size test comes first so that a lone quote is not taken as both ends of a pair.
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

std::string_view Unquoted(std::string_view value) {
  return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// Reading trims blanks around a value and drops enclosing quotes, so a value that has either
// is written inside a pair of double quotes: it then reads back exactly (" " stays one blank).
std::string Encoded(std::string_view value) {
  // Just one pair is added because Unquoted takes off just one: the value "a" with its own quotes
  // is stored as ""a"" and comes back with them.
  std::string encoded;
  const bool quoted = HasOuterBlank(value) || IsQuoted(value);
  if (quoted) encoded += '"';
  encoded += value;
  if (quoted) encoded += '"';
  return encoded;
}

bool IsValidSection(std::string_view section) {
  // Classify ends a name at the first "]" and trims it, so a header with such a name would not be
  // found again under the name given.
  return !section.empty() && !HasOuterBlank(section) && !HasLineBreakOrNul(section) &&
         section.find(']') == std::string_view::npos;
}

bool IsValidKey(std::string_view key) {
  // A leading ";" or "[" would make Classify take the line for a comment or a header, and an "="
  // would end the key early.
  return !key.empty() && !HasOuterBlank(key) && !HasLineBreakOrNul(key) &&
         key.find('=') == std::string_view::npos && key.front() != ';' && key.front() != '[';
}

}  // namespace

// " -12abc" gives -12, and "0x10" gives 0 because the digits end at the "x".
std::int32_t ParseProfileInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;  // unsigned, so that wrapping past 32 bits is defined
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Negating while unsigned also covers the lowest value: "-2147483648" collects 2147483648, which
  // negates to the same bits.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);  // modulo 2^32
}

std::string_view IniProfile::Line::Name() const {
  // Offsets stay right when a Line is moved inside lines_, where a stored view could dangle. The
  // returned view lasts no longer than this line's text.
  return std::string_view(text).substr(nameBegin, nameEnd - nameBegin);
}

std::string_view IniProfile::Line::Value() const {
  return std::string_view(text).substr(valueBegin, valueEnd - valueBegin);
}

IniProfile::IniProfile(fs::path path, IniProfileOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
  Reload();
}

// Everything learnt from the previous read is dropped first, so after a failed reload no old
// values are left and lookups give their defaults.
IniProfile::LoadState IniProfile::Reload() {
  lines_.clear();
  crlf_ = false;
  byteOrderMark_ = false;

  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  // Tested before ec, since a missing file may set ec as well and would then count as unreadable,
  // which blocks writing.
  if (status.type() == fs::file_type::not_found) return state_ = LoadState::NoFile;
  // Only regular files: a FIFO would block the open, a device might never end.
  if (ec || status.type() != fs::file_type::regular) return state_ = LoadState::Unreadable;

  std::ifstream in(path_, std::ios::binary);
  if (!in) return state_ = LoadState::Unreadable;
  // One byte more than the limit is asked for: a file of exactly 262144 bytes is still whole,
  // while 262145 bytes read mean it is too long.
  std::string bytes(kMaxFileBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets the fail and end-of-file bits in normal use, so only bad()
  // tells of a real read error.
  if (in.bad()) return state_ = LoadState::Unreadable;
  bytes.resize(static_cast<std::size_t>(in.gcount()));

  state_ = LoadState::Loaded;
  if (bytes.size() > kMaxFileBytes) {
    state_ = LoadState::TooLarge;
    // The search starts at the last byte inside the limit. With no line break there, nothing is
    // kept, as even the first line would be cut.
    const std::size_t lastBreak = bytes.rfind('\n', kMaxFileBytes - 1);
    bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
  }
  Parse(bytes);
  return state_;
}

// Each early return hands back the text with kind Other, so Serialize can still write out a line
// that lookups skip. New lines pass through here too, which sets their offsets.
IniProfile::Line IniProfile::Classify(std::string text, bool crlf) {
  Line line;
  line.text = std::move(text);
  line.crlf = crlf;
  // Must view line.text, as the parameter has been moved from.
  const std::string_view t = line.text;
  // The length limit also means that the offsets below fit their 32-bit fields.
  if (t.size() > kMaxLineBytes || t.find('\0') != std::string_view::npos) return line;

  const auto [begin, end] = Trimmed(t, 0, t.size());
  if (begin == end || t[begin] == ';') return line;
  if (t[begin] == '[') {
    // Text after the "]" is ignored: "[ A ] x" is section "A". A line with no "]" stays Other even
    // if it holds an "=". "[]" is a section with an empty name and still ends the one before it.
    const std::size_t close = t.find(']', begin + 1);
    if (close == std::string_view::npos) return line;
    const auto [nameBegin, nameEnd] = Trimmed(t, begin + 1, close);
    line.kind = LineKind::Section;
    line.nameBegin = static_cast<std::uint32_t>(nameBegin);
    line.nameEnd = static_cast<std::uint32_t>(nameEnd);
    return line;
  }
  // The first "=" splits the line, so "a = b=c" has the key "a" and the value "b=c".
  const std::size_t equals = t.find('=');
  if (equals == std::string_view::npos) return line;
  const auto [keyBegin, keyEnd] = Trimmed(t, 0, equals);
  if (keyBegin == keyEnd) return line;
  const auto [valueBegin, valueEnd] = Trimmed(t, equals + 1, t.size());
  line.kind = LineKind::Key;
  line.nameBegin = static_cast<std::uint32_t>(keyBegin);
  line.nameEnd = static_cast<std::uint32_t>(keyEnd);
  line.valueBegin = static_cast<std::uint32_t>(valueBegin);
  line.valueEnd = static_cast<std::uint32_t>(valueEnd);
  return line;
}

void IniProfile::Parse(std::string_view bytes) {
  // Left in place, the mark would hide a "[" at the start of the first line, and that section
  // would not be found.
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    byteOrderMark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  bool firstBreak = true;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t lineBreak = bytes.find('\n', pos);
    const std::size_t end = lineBreak == std::string_view::npos ? bytes.size() : lineBreak;
    std::string_view text = bytes.substr(pos, end - pos);
    // A carriage return belongs to the line end only when a line feed follows it; on an unfinished
    // last line it stays in the text.
    const bool cr = lineBreak != std::string_view::npos && !text.empty() && text.back() == '\r';
    if (cr) text.remove_suffix(1);
    if (lineBreak != std::string_view::npos && firstBreak) {
      crlf_ = cr;
      firstBreak = false;
    }
    lines_.push_back(Classify(std::string(text), cr));
    // Steps over the line break. "a\n" therefore gives one line, with no empty line after it.
    pos = end + 1;
  }
}

std::size_t IniProfile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == LineKind::Section && SameName(lines_[i].Name(), section)) return i;
  }
  return std::string::npos;
}

// The search stops at the next header. sectionLine must be a real index: npos + 1 wraps to 0 and
// would search from the top of the file, so callers test for npos first.
std::size_t IniProfile::FindKey(std::size_t sectionLine, std::string_view key) const {
  for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != LineKind::Section;
       ++i) {
    if (lines_[i].kind == LineKind::Key && SameName(lines_[i].Name(), key)) return i;
  }
  return std::string::npos;
}

// Of repeated sections or keys the first one counts, for reading and for writing.
const IniProfile::Line* IniProfile::FindValue(std::string_view section,
                                              std::string_view key) const {
  const std::size_t sectionLine = FindSection(section);
  if (sectionLine == std::string::npos) return nullptr;
  const std::size_t keyLine = FindKey(sectionLine, key);
  // Points into lines_, so it holds only until the next Reload or successful write.
  return keyLine == std::string::npos ? nullptr : &lines_[keyLine];
}

std::int32_t IniProfile::GetInt(std::string_view section, std::string_view key,
                                std::int32_t defaultValue) const {
  const Line* line = FindValue(section, key);
  if (line == nullptr) return defaultValue;
  // A key with an empty value counts as missing, as with the Windows functions.
  const std::string_view value = Unquoted(line->Value());
  // Quotes are taken off before the test, so a value of "" gives the default too, while text
  // without digits, such as "abc", gives 0.
  return value.empty() ? defaultValue : ParseProfileInt(value);
}

// The default stands in only for a missing key; a key with an empty value gives an empty string,
// unlike GetInt.
std::string IniProfile::GetString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
  const Line* line = FindValue(section, key);
  return std::string(line == nullptr ? defaultValue : Unquoted(line->Value()));
}

bool IniProfile::WriteInt(std::string_view section, std::string_view key, std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniProfile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  if (state_ == LoadState::TooLarge || state_ == LoadState::Unreadable) return false;
  // Checked before any Edit is built. A line break in the value would split the line, and a NUL
  // would make Classify leave it uninterpreted.
  if (!IsValidSection(section) || !IsValidKey(key) || HasLineBreakOrNul(value)) return false;
  const std::string encoded = Encoded(value);

  Edit edit;
  const std::size_t sectionLine = FindSection(section);
  if (sectionLine == std::string::npos) {
    // A blank line sets the new section apart, unless the file is empty or already ends with one.
    if (!lines_.empty() && !IsBlankLine(lines_.back().text)) edit.lines.push_back(NewLine(""));
    std::string header = "[";
    header += section;
    header += ']';
    edit.lines.push_back(NewLine(header));
    edit.lines.push_back(NewLine(std::string(key) + "=" + encoded));
    edit.at = lines_.size();
  } else if (const std::size_t keyLine = FindKey(sectionLine, key); keyLine != std::string::npos) {
    // In place: the key's spelling, indentation and spacing around "=" stay.
    const Line& old = lines_[keyLine];
    // With an empty value valueBegin lies after any trailing blanks, so the text up to "=" is kept
    // instead: "k=  " becomes "k=new". Otherwise the blanks before the old value stay and those
    // after it go.
    const std::size_t prefix =
        old.valueBegin < old.valueEnd ? old.valueBegin : old.text.find('=') + 1;
    std::string text = old.text.substr(0, prefix) + encoded;
    // Nothing would change, so the file is not rewritten.
    if (text == old.text) return true;
    edit.at = keyLine;
    edit.replaceCount = 1;
    // Keeps the line end of the replaced line, where NewLine would take the file's usual one.
    edit.lines.push_back(Classify(std::move(text), old.crlf));
  } else {
    // Starts at the header so that a section without keys gets its first one right below it. For
    // [A], x=1, a blank line and [B], last is 1 and the new key goes in at 2, before the blank
    // line.
    std::size_t last = sectionLine;
    for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != LineKind::Section;
         ++i) {
      if (lines_[i].kind == LineKind::Key) last = i;
    }
    edit.at = last + 1;
    edit.lines.push_back(NewLine(std::string(key) + "=" + encoded));
  }
  // A line too long to be read back would make the value vanish on the next load.
  for (const Line& line : edit.lines) {
    if (line.text.size() > kMaxLineBytes) return false;
  }
  return Apply(std::move(edit));
}

// Builds the text as it would be after the edit and leaves lines_ alone, so Apply can still give
// up.
std::string IniProfile::Serialize(const Edit& edit) const {
  std::string out;
  if (byteOrderMark_) out += kByteOrderMark;
  auto emit = [&](const Line& line) {
    out += line.text;
    out += line.crlf ? "\r\n" : "\n";
  };
  // Runs one past the last line so that an edit at the end of the file is reached.
  for (std::size_t i = 0; i <= lines_.size(); ++i) {
    if (i == edit.at) {
      for (const Line& line : edit.lines) emit(line);
      i += edit.replaceCount;
      if (i >= lines_.size()) break;
    }
    if (i < lines_.size()) emit(lines_[i]);
  }
  return out;
}

// Memory changes last, so a failure at an earlier step leaves lines_ matching the file.
bool IniProfile::Apply(Edit edit) {
  const std::string text = Serialize(edit);
  // Line ends and the byte order mark count as well; a longer file would load as TooLarge and
  // could not be written again.
  if (text.size() > kMaxFileBytes) return false;
  if (options_.createFolder && path_.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    if (ec) return false;
  }
  if (!ReplaceFileContents(path_, text, options_.writeFault)) return false;

  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(edit.at);
  // erase gives the position after the removed line, which is where the new lines belong; for a
  // pure insertion it removes nothing and gives back the same position.
  const auto replacedEnd = lines_.erase(at, at + static_cast<std::ptrdiff_t>(edit.replaceCount));
  lines_.insert(replacedEnd, std::make_move_iterator(edit.lines.begin()),
                std::make_move_iterator(edit.lines.end()));
  // A first write turns NoFile into Loaded.
  state_ = LoadState::Loaded;
  return true;
}

// Lists the first section of that name only, the one GetString and WriteString use.
std::vector<std::string> IniProfile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const std::size_t sectionLine = FindSection(section);
  if (sectionLine == std::string::npos) return keys;
  std::unordered_set<std::string> seen;  // a repeated key is listed once, as first spelt
  for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != LineKind::Section;
       ++i) {
    // The kind is tested first, so names of other lines do not enter the set.
    if (lines_[i].kind == LineKind::Key && seen.insert(Folded(lines_[i].Name())).second) {
      keys.emplace_back(lines_[i].Name());
    }
  }
  return keys;
}

std::vector<std::pair<std::string, std::string>> IniProfile::Values(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> values;
  const std::size_t sectionLine = FindSection(section);
  if (sectionLine == std::string::npos) return values;
  std::unordered_set<std::string> seen;  // the first of repeated keys counts, as for GetString
  for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != LineKind::Section;
       ++i) {
    if (lines_[i].kind == LineKind::Key && seen.insert(Folded(lines_[i].Name())).second) {
      // Quotes are removed here as in GetString, so both give the same text for a key.
      values.emplace_back(std::string(lines_[i].Name()), std::string(Unquoted(lines_[i].Value())));
    }
  }
  return values;
}

std::vector<std::string> IniProfile::Sections() const {
  std::vector<std::string> sections;
  std::unordered_set<std::string> seen;
  for (const Line& line : lines_) {
    if (line.kind == LineKind::Section && seen.insert(Folded(line.Name())).second) {
      sections.emplace_back(line.Name());
    }
  }
  return sections;
}

std::string UnsavedProfileText(const IniProfile& profile) {
  const std::string path = profile.Path().string();
  switch (profile.State()) {
    case IniProfile::LoadState::TooLarge:
      return "The preferences file " + path + " is larger than " +
             std::to_string(IniProfile::kMaxFileBytes / 1024) +
             " KiB: only its beginning was read, and changes to the preferences cannot be saved.";
    case IniProfile::LoadState::Unreadable:
      return "The preferences file " + path +
             " cannot be read: the defaults are used, and changes to the preferences cannot be "
             "saved.";
    // NoFile and Loaded, the two states in which WriteString goes ahead.
    default: return {};
  }
}

IniProfile OpenUserProfile() {
  IniProfileOptions options;
  options.createFolder = true;
  return IniProfile(UserProfilePath(), std::move(options));
}

}  // namespace morvik
