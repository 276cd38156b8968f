// The recent-file list of the File menu, kept in the profile section "Recent File List".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/profile_store.h"

namespace morvik {

class RecentFileList {
 public:
  static constexpr std::int32_t kMaxEntries = 16;

  // `capacity` is the profile's "Option"/"Recent File List" value, kept within 0..16.
  explicit RecentFileList(std::int32_t capacity);

  // Keys "File1".."FileN" of section "Recent File List"; empty values are skipped.
  void Load(const ProfileStore& profile);
  // Writes every slot up to the capacity, unused ones as empty strings; false when any write
  // failed.
  bool Save(ProfileStore& profile) const;

  // Puts `path` first; an entry with the same path moves up instead of appearing twice; the
  // oldest entry falls off beyond the capacity.
  void Add(std::string_view path);
  void Remove(std::string_view path);

  const std::vector<std::string>& Entries() const { return entries_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::vector<std::string> entries_;
};

}  // namespace morvik
