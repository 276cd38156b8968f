// The per-user profile path and the program folder.
#include "prefs/profile_paths.h"

#include <cstdlib>  // std::getenv
#include <system_error>

namespace morvik {

namespace fs = std::filesystem;

fs::path UserProfilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return UserProfilePath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
}

fs::path UserProfilePath(std::string_view xdgConfigHome, std::string_view home) {
  // A relative value would put the profile wherever the program happens to be started.
  fs::path config;
  if (fs::path xdg(xdgConfigHome); xdg.is_absolute()) {
    config = xdg;
  } else if (fs::path homeFolder(home); homeFolder.is_absolute()) {
    config = homeFolder / ".config";
  } else {
    return {};
  }
  return config / "Korvanta" / "Morvik.ini";
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && executable.is_absolute()) return executable.parent_path();
  const fs::path current = fs::current_path(ec);
  return ec ? fs::path(".") : current;
}

}  // namespace morvik
