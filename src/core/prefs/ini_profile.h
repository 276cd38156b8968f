// A ProfileStore kept in an INI text file, read and written as Windows profile files are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prefs/atomic_file.h"
#include "prefs/profile_store.h"

namespace morvik {

// Integer text as the Windows profile functions read it: leading blanks, an optional sign,
// then decimal digits up to the first other character; no digits gives 0. Values beyond 32
// bits wrap around modulo 2^32, as there, so a value written with "%u" reads back as the
// same bit pattern.
std::int32_t ParseProfileInt(std::string_view text);

struct IniProfileOptions {
  // Create the file's folder (and its parents) on the first write. The per-user profile
  // wants this; condition files are written only into folders their callers made.
  bool createFolder = false;
  WriteFault writeFault;  // tests only
};

// The file is read once, on construction, and again on Reload; reads are answered from
// memory. Every successful write rewrites the whole file atomically (ReplaceFileContents), so
// a failed or interrupted write leaves both the file and the values in memory as they were.
//
// Text is kept as it was: comments, blank lines, lines that are not understood and the
// spelling of sections and keys survive a write; a changed value replaces only the value part
// of its line; a new key goes after the last key of its section, a new section at the end of
// the file. Each line keeps its line end (LF or CRLF); new lines take the one of the file's
// first line (LF for a new file). A UTF-8 byte order mark is kept.
//
// Limits, so that a damaged or hostile file costs bounded memory and time: at most
// kMaxFileBytes are read. A longer file is read as far as the last whole line inside the
// limit and is then never written (a write would drop the rest). A line longer than
// kMaxLineBytes, or one holding a NUL byte, is kept but not interpreted: its key reads as
// missing. Writes that would break either limit, or that would change the file's structure (a
// line end in a value, "=" in a key, "]" in a section), are refused.
class IniProfile final : public ProfileStore {
 public:
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;
  static constexpr std::size_t kMaxLineBytes = 32 * 1024;

  enum class LoadState {
    NoFile,      // nothing at the path yet: every key is missing; a write creates the file
    Loaded,      // read whole
    TooLarge,    // read in part; writes are refused
    Unreadable,  // not a regular file, or could not be read; writes are refused
  };

  explicit IniProfile(std::filesystem::path path, IniProfileOptions options = {});

  LoadState Reload();
  LoadState State() const { return state_; }
  const std::filesystem::path& Path() const { return path_; }

  std::int32_t GetInt(std::string_view section, std::string_view key,
                      std::int32_t defaultValue) const override;
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const override;
  bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) override;
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  std::vector<std::string> Keys(std::string_view section) const override;
  std::vector<std::string> Sections() const override;
  std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const override;

 private:
  enum class LineKind : std::uint8_t { Other, Section, Key };

  // One line of the file without its line end. For a section the name lies between
  // nameBegin and nameEnd; for a key the key name there and the stored value (blanks around
  // it trimmed, quotes not yet removed) between valueBegin and valueEnd.
  struct Line {
    std::string text;
    LineKind kind = LineKind::Other;
    bool crlf = false;
    std::uint32_t nameBegin = 0, nameEnd = 0, valueBegin = 0, valueEnd = 0;
    std::string_view Name() const;
    std::string_view Value() const;
  };

  // One pending change: `lines` replace `replaceCount` lines from `at` (0 or 1 of them).
  struct Edit {
    std::size_t at = 0;
    std::size_t replaceCount = 0;
    std::vector<Line> lines;
  };

  static Line Classify(std::string text, bool crlf);
  Line NewLine(std::string text) const { return Classify(std::move(text), crlf_); }
  void Parse(std::string_view bytes);
  std::size_t FindSection(std::string_view section) const;  // index of its header, or npos
  std::size_t FindKey(std::size_t sectionLine, std::string_view key) const;
  const Line* FindValue(std::string_view section, std::string_view key) const;
  std::string Serialize(const Edit& edit) const;
  bool Apply(Edit edit);

  std::filesystem::path path_;
  IniProfileOptions options_;
  LoadState state_ = LoadState::NoFile;
  std::vector<Line> lines_;
  bool crlf_ = false;
  bool byteOrderMark_ = false;
};

// Why the preferences changed in this session will not be saved to `profile`: it is too
// large to be written back whole, or it could not be read. Empty when writes can succeed.
std::string UnsavedProfileText(const IniProfile& profile);

// The per-user profile: UserProfilePath(), its folder created on the first write.
IniProfile OpenUserProfile();

}  // namespace morvik
