// The default folders of the setting files.
#include "conditions/condition_folders.h"

#include <cstdlib>  // std::getenv
#include <string>
#include <system_error>

#include "prefs/profile_paths.h"

namespace morvik {

namespace fs = std::filesystem;

// An unset or empty variable arrives as "", which is not absolute, so the next choice is tried.
// The empty last component makes the path end with a slash.
fs::path SettingsFolderFor(std::string_view xdgDataHome, std::string_view home) {
  fs::path data;
  if (fs::path xdg(xdgDataHome); xdg.is_absolute()) {
    data = xdg;
  } else if (fs::path homeFolder(home); homeFolder.is_absolute()) {
    data = homeFolder / ".local" / "share";
  } else {
    return {};
  }
  return data / "Morvik" / "Settings" / "";
}

fs::path FactoryFolderFor(const fs::path& programFolder) {
  const fs::path beside = programFolder / "DefSettings" / "";
  // With the error code, a folder that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  if (fs::is_directory(beside, ec)) return beside;
  // `/usr/bin` becomes `/usr` here; a trailing slash on programFolder would make parent_path
  // remove only that slash.
  return programFolder.parent_path() / "share" / "morvik" / "DefSettings" / "";
}

ConditionFolders DefaultConditionFolders() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  ConditionFolders folders;
  // getenv gives null for an unset variable, and a string_view must not be built from null.
  folders.settings = SettingsFolderFor(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
  folders.factory = FactoryFolderFor(ProgramFolder());
  return folders;
}

std::string FolderText(const fs::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/' && text[text.size() - 2] == '/') text.pop_back();
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

}  // namespace morvik
