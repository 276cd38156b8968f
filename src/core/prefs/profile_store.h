// The profile port: integer and string values by section and key, as Windows profiles keep them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvik {

// Sections and keys are compared without regard to case; the order of keys is kept; a
// missing key gives the caller's default. Writes change the stored profile at once (an
// implementation backed by a file replaces it atomically) and report false when the value
// could not be stored; what was stored before stays intact then.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // Integers are read as the Windows profile functions read them: leading blanks, an
  // optional sign, the digits up to the first other character; no digits gives 0.
  virtual std::int32_t GetInt(std::string_view section, std::string_view key,
                              std::int32_t defaultValue) const = 0;
  virtual std::string GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const = 0;
  virtual bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) = 0;
  virtual bool WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // The keys of a section in stored order (empty when the section does not exist).
  virtual std::vector<std::string> Keys(std::string_view section) const = 0;
  // The sections in stored order.
  virtual std::vector<std::string> Sections() const = 0;
  // The keys of a section with their string values, as Keys and GetString give them. Stores
  // that can do it in one pass override it: reading a section key by key costs time that
  // grows with the square of its size.
  virtual std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    for (std::string& key : Keys(section)) {
      std::string value = GetString(section, key, "");
      values.emplace_back(std::move(key), std::move(value));
    }
    return values;
  }
};

}  // namespace morvik
