// Where the per-user profile lives and which folder holds the running program.
#pragma once

#include <filesystem>
#include <string_view>

namespace morvik {

// `<config>/Korvanta/Morvik.ini`, where <config> is $XDG_CONFIG_HOME when it is an absolute
// path and `$HOME/.config` otherwise. Empty when neither gives an absolute folder: the
// preferences then keep their defaults and cannot be saved. Writers create the folder
// (IniProfileOptions::createFolder).
std::filesystem::path UserProfilePath();
// The same rule on given values of the two variables (empty = not set).
std::filesystem::path UserProfilePath(std::string_view xdgConfigHome, std::string_view home);

// The folder of the running executable (from /proc/self/exe), else the current folder, else
// ".". The folder preferences start there.
std::filesystem::path ProgramFolder();

}  // namespace morvik
