// Fuzzes the INI profile: any bytes load without a crash or a hang, reads answer, and a write
// either is refused or reads back exactly while leaving the other keys as they were.
#include <unistd.h>  // getpid

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "prefs/ini_profile.h"

namespace {

std::filesystem::path ProfilePath() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("morvik_fuzz_ini_" + std::to_string(::getpid()) + ".ini");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = ProfilePath();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  morvik::IniProfile profile(path);
  const auto sections = profile.Sections();
  for (const auto& section : sections) {
    for (const auto& key : profile.Keys(section)) {
      (void)profile.GetString(section, key, "");
      (void)profile.GetInt(section, key, 0);
    }
  }
  const std::string before = profile.GetString("Option", "Select Color", "none");
  if (profile.WriteString("Fuzz", "Key", "value with = and ; inside")) {
    morvik::IniProfile reread(path);
    if (reread.GetString("Fuzz", "Key", "") != "value with = and ; inside") std::abort();
    if (reread.GetString("Option", "Select Color", "none") != before) std::abort();
  }
  std::filesystem::remove(path);
  return 0;
}
