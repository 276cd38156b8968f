// Replacing a file through a new file beside it and a rename.
#include "prefs/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>  // std::fopen with "x": the new file must not exist yet
#include <string>
#include <system_error>
#include <utility>

namespace morvik {
namespace {

namespace fs = std::filesystem;

// A symbolic link (a profile kept with other dot files, say) stays a link: the file it points
// to is the one replaced.
fs::path ResolveTarget(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path resolved = fs::canonical(path, ec);
  return ec ? path : resolved;
}

// Opens a new, hidden file next to `target`. Creation is exclusive, so an existing file or a
// link planted under that name is never followed or overwritten; a clash (a file left by a
// crash, another writer) just moves on to the next name.
std::FILE* CreateSibling(const fs::path& target, fs::path& created) {
  static std::atomic<std::uint32_t> counter{0};
  const auto ticks = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%llx-%x.tmp", ticks, unsigned{counter++});
    std::string name = ".";
    name += target.filename().string();
    name += suffix;
    fs::path candidate = target.parent_path() / name;
    if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
      created = std::move(candidate);
      return file;
    }
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return nullptr;  // not a name clash
  }
  return nullptr;
}

bool WritePieces(std::FILE* file, std::string_view bytes, const WriteFault& fault) {
  for (std::size_t done = 0; done < bytes.size();) {
    if (fault && !fault(done)) return false;
    const std::size_t piece = std::min(kWritePieceBytes, bytes.size() - done);
    if (std::fwrite(bytes.data() + done, 1, piece, file) != piece) return false;
    done += piece;
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const fs::path& path, std::string_view bytes, const WriteFault& fault) {
  if (path.filename().empty()) return false;
  const fs::path target = ResolveTarget(path);

  fs::path temporary;
  std::FILE* file = CreateSibling(target, temporary);
  if (file == nullptr) return false;

  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  if (fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);

  bool ok = WritePieces(file, bytes, fault);
  ok = (std::fflush(file) == 0) && ok;
  ok = (std::fclose(file) == 0) && ok;
  if (ok && fault) ok = fault(bytes.size());
  if (ok) {
    fs::rename(temporary, target, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

}  // namespace morvik
