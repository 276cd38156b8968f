// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace morvik::test {

// TempFolder creates its folder when constructed and deletes it when destroyed, so a test's files
// last as long as the object. WriteBytes and ReadBytes move whole files in binary mode, which lets
// tests compare contents byte for byte.
class TempFolder {
 public:
  TempFolder() {
    std::random_device entropy;
    // Two random numbers make it unlikely that tests running at the same time share a folder.
    path_ = std::filesystem::temp_directory_path() /
            ("morvik-prefs-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // Errors go into ec and are dropped, because a destructor must not throw.
    std::error_code ec;
    // A test may have taken away its own rights to the folder, and without them remove_all could
    // not empty it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, or while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // The names in the folder, for spotting files left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Only the top level is listed, in no particular order.
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace morvik::test
