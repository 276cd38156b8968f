// Setting files of media: one INI file per media in the settings or the factory folder.
#include "conditions/condition_file.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "conditions/media_name.h"
#include "prefs/ini_profile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGeneric = "Generic";
constexpr std::string_view kProduct = "Product";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kConditionNumber = "ConditionNumber";
constexpr std::string_view kSpeed = "Speed";
constexpr std::string_view kForce = "Force";
constexpr std::string_view kQuality = "Quality";

// "%u": the value's 32 bits as an unsigned decimal; reading wraps it back to the same value.
std::string UnsignedText(std::int32_t value) {
  return std::to_string(static_cast<std::uint32_t>(value));
}

// A file name holds at most 255 bytes, so a title at most that less the extension.
constexpr int kMaxFileTitleBytes = 255 - static_cast<int>(kSettingFileExtension.size());

}  // namespace

ConditionFile::ConditionFile() : ConditionFile(DefaultConditionFolders(), {}) {}

ConditionFile::ConditionFile(std::string_view mediaName)
    : ConditionFile(DefaultConditionFolders(), mediaName) {}

ConditionFile::ConditionFile(ConditionFolders folders, std::string_view mediaName)
    : folders_(std::move(folders)) {
  SetName(mediaName);
}

void ConditionFile::SetName(std::string_view mediaName) {
  name_.clear();
  if (!mediaName.empty()) name_ = std::string(mediaName) + std::string(kSettingFileExtension);
}

fs::path ConditionFile::DefaultFilePath(bool factory) const {
  const fs::path& folder = factory ? folders_.factory : folders_.settings;
  return fs::path(FolderText(folder) + std::string(kDefaultSettingFile));
}

fs::path ConditionFile::PathIn(const fs::path& folder) const {
  if (folder.empty() || name_.size() <= kSettingFileExtension.size()) return {};
  const std::string_view title =
      std::string_view(name_).substr(0, name_.size() - kSettingFileExtension.size());
  if (!IsSafeMediaName(title)) return {};
  return fs::path(FolderText(folder) + name_);
}

bool ConditionFile::Load(CutCondition& out, const fs::path& folder) const {
  const fs::path path = PathIn(folder);
  if (path.empty()) return false;
  // The profile reads only regular files (a FIFO would block the open) and tells whether the
  // file could be opened at all.
  const IniProfile profile(path);
  if (profile.State() == IniProfile::LoadState::NoFile ||
      profile.State() == IniProfile::LoadState::Unreadable) {
    return false;
  }
  CutCondition read;
  read.conditionNumber = profile.GetInt(kSettings, kConditionNumber, 1);
  read.speed = profile.GetInt(kSettings, kSpeed, 0);
  read.force = profile.GetInt(kSettings, kForce, 0);
  read.quality = profile.GetInt(kSettings, kQuality, 0);
  out = read;
  return true;
}

bool ConditionFile::Save(const CutCondition& condition, const fs::path& folder) {
  const fs::path path = PathIn(folder);
  if (path.empty()) return false;
  IniProfile profile(path);  // createFolder stays off: the callers make the folder
  if (!profile.WriteString(kGeneric, kProduct, kSettingFileProduct)) return false;
  return profile.WriteString(kSettings, kConditionNumber,
                             UnsignedText(condition.conditionNumber)) &&
         profile.WriteString(kSettings, kSpeed, UnsignedText(condition.speed)) &&
         profile.WriteString(kSettings, kForce, UnsignedText(condition.force)) &&
         profile.WriteString(kSettings, kQuality, UnsignedText(condition.quality));
}

std::vector<std::string> ConditionFile::List(const fs::path& folder,
                                             const std::vector<std::string>& exclude) const {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  const std::string folderText = FolderText(folder);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    // Exactly ".qcn": Load opens name + ".qcn", so a title listed from "A.QCN" could not be read.
    if (fileName.size() <= kSettingFileExtension.size() ||
        !fileName.ends_with(kSettingFileExtension)) {
      continue;
    }
    std::string title = fileName.substr(0, fileName.size() - kSettingFileExtension.size());
    if (folderText.size() + fileName.size() >= static_cast<std::size_t>(kMaxPathLength)) continue;
    if (title.size() >= static_cast<std::size_t>(kMaxTitleLength)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || typeError) continue;
    // Reserved names stand for the default conditions, never for a file; unsafe titles could
    // be neither loaded nor renamed nor deleted through their media name.
    if (!IsSafeMediaName(title) || IsReservedMediaName(title)) continue;
    if (MatchesAnyMediaName(title, exclude)) continue;
    names.push_back(std::move(title));
  }
  return names;
}

int ConditionFile::MaxNameLength(const fs::path& folder) {
  const auto used = FolderText(folder).size() + kSettingFileExtension.size();
  if (used >= static_cast<std::size_t>(kMaxPathLength)) return -1;
  const int longest = std::min(kMaxPathLength - 1 - static_cast<int>(used), kMaxFileTitleBytes);
  return longest < 1 ? -1 : longest;
}

}  // namespace morvik
