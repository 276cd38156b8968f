// A profile kept in memory, for tests of code that reads the profile port.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prefs/profile_store.h"

namespace morvik::test {

// Sections and keys compared without regard to case, order kept; integers read as the
// profile port describes (leading blanks, sign, digits).
class MemoryProfile final : public ProfileStore {
 public:
  std::int32_t GetInt(std::string_view section, std::string_view key,
                      std::int32_t defaultValue) const override {
    // Find returns null only when the section or the key is absent, so the default stands in for a
    // missing key and not for a stored text that is no number: "abc" gives 0.
    const std::string* value = Find(section, key);
    if (value == nullptr) return defaultValue;
    return static_cast<std::int32_t>(std::strtol(value->c_str(), nullptr, 10));
  }
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const override {
    const std::string* value = Find(section, key);
    return value != nullptr ? *value : std::string(defaultValue);
  }
  bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) override {
    // Stored as text, so GetInt parses back the same digits GetString would show.
    return WriteString(section, key, std::to_string(value));
  }
  bool WriteString(std::string_view section, std::string_view key,
                   std::string_view value) override {
    Section* found = FindSection(section);
    if (found == nullptr) {
      sections_.push_back({std::string(section), {}});
      // Taken after push_back, since growing the vector may move the sections and would leave an
      // earlier pointer dangling.
      found = &sections_.back();
    }
    for (auto& [name, stored] : found->entries) {
      if (Same(name, key)) {
        // Only the value changes; the key keeps its place and the spelling it was first written
        // with, so Keys never lists two spellings of one key.
        stored = std::string(value);
        return true;
      }
    }
    found->entries.emplace_back(std::string(key), std::string(value));
    return true;
  }
  std::vector<std::string> Keys(std::string_view section) const override {
    std::vector<std::string> keys;
    if (const Section* found = FindSection(section)) {
      for (const auto& entry : found->entries) keys.push_back(entry.first);
    }
    return keys;
  }
  std::vector<std::string> Sections() const override {
    std::vector<std::string> names;
    for (const Section& section : sections_) names.push_back(section.name);
    return names;
  }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  static bool Same(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             // tolower is undefined for negative values, which a plain char above 0x7F can be,
             // hence the casts.
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  }
  const Section* FindSection(std::string_view name) const {
    for (const Section& section : sections_) {
      if (Same(section.name, name)) return &section;
    }
    return nullptr;
  }
  Section* FindSection(std::string_view name) {
    // as_const picks the const overload; without it this function would call itself forever.
    // Casting const away is sound because this object is not const here.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
  }
  // The pointer refers into the stored entries and may dangle after the next write, so the getters
  // copy from it at once.
  const std::string* Find(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (const auto& [name, value] : found->entries) {
      if (Same(name, key)) return &value;
    }
    return nullptr;
  }
  std::vector<Section> sections_;
};

}  // namespace morvik::test
