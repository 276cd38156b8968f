// The recent-file list.
#include "prefs/recent_file_list.h"

#include <algorithm>

namespace morvik {

namespace {
// Keeps paths newest first, with slot 0 stored under "File1". Load rebuilds the entries from a
// profile, Add and Remove change them in memory only, and nothing reaches the profile until Save.
constexpr std::string_view kSection = "Recent File List";
std::string Key(std::size_t slot) { return "File" + std::to_string(slot + 1); }
}  // namespace

RecentFileList::RecentFileList(std::int32_t capacity)
    : capacity_(static_cast<std::size_t>(std::clamp(capacity, 0, kMaxEntries))) {}

void RecentFileList::Load(const ProfileStore& profile) {
  entries_.clear();
  for (std::size_t slot = 0; slot < capacity_; ++slot) {
    std::string path = profile.GetString(kSection, Key(slot), "");
    // Skipped slots leave no gap: with File1 empty and File2 "a.x", "a.x" becomes entry 0. A
    // repeated path keeps its first position.
    if (path.empty() || std::find(entries_.begin(), entries_.end(), path) != entries_.end()) {
      continue;
    }
    entries_.push_back(std::move(path));
  }
}

bool RecentFileList::Save(ProfileStore& profile) const {
  bool ok = true;
  for (std::size_t slot = 0; slot < capacity_; ++slot) {
    const std::string_view value = slot < entries_.size() ? entries_[slot] : std::string_view();
    // The write stands before `&& ok`, so one failure does not stop the later slots from being
    // written.
    ok = profile.WriteString(kSection, Key(slot), value) && ok;
  }
  return ok;
}

void RecentFileList::Add(std::string_view path) {
  if (capacity_ == 0 || path.empty()) return;
  Remove(path);
  entries_.insert(entries_.begin(), std::string(path));
  if (entries_.size() > capacity_) entries_.resize(capacity_);
}

void RecentFileList::Remove(std::string_view path) {
  std::erase_if(entries_, [&](const std::string& entry) { return entry == path; });
}

}  // namespace morvik
