// Where the setting files live: the user's settings folder and the read-only factory folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace morvik {

struct ConditionFolders {
  // The user's media; every read and write of a media by name goes here unless a folder is
  // given. Empty when no absolute folder could be found: nothing is read or written then.
  std::filesystem::path settings;
  // Media delivered with Morvik, only read and offered for copying into `settings`.
  std::filesystem::path factory;
};

// `<data>/Morvik/Settings/`, where <data> is $XDG_DATA_HOME when it is an absolute path and
// `$HOME/.local/share` otherwise; empty when neither is absolute (a relative folder would put
// the media wherever the program is started). The folder is not created here: the media
// list creates it before its first write.
std::filesystem::path SettingsFolderFor(std::string_view xdgDataHome, std::string_view home);

// `DefSettings/` beside the executable when that folder exists (a build tree, or a program
// unpacked into one folder), else `<prefix>/share/morvik/DefSettings/` for an executable
// installed in `<prefix>/bin`.
std::filesystem::path FactoryFolderFor(const std::filesystem::path& programFolder);

// The two folders for this process: from the environment and from ProgramFolder().
ConditionFolders DefaultConditionFolders();

// The folder's text as the length rules count it: ending with exactly one "/" as the folder
// part of a file's path does ("" stays "").
std::string FolderText(const std::filesystem::path& folder);

}  // namespace morvik
