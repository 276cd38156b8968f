// Writing a file beside its target and renaming it into place.
//
// The one place in the core that calls the operating system directly: standard C++ cannot
// create a file exclusively without following a link, force it to the disc, or tell whether
// the process that left a file behind still runs.
#include "prefs/replacement_file.h"

#include <dirent.h>    // opendir, readdir: stale files of earlier writers
#include <fcntl.h>     // open
#include <signal.h>    // kill(pid, 0)
#include <sys/stat.h>  // stat, lstat, fchmod
#include <unistd.h>    // write, fsync, close, unlink, faccessat, getpid

#include <cerrno>
#include <climits>  // PATH_MAX
#include <cstdint>
#include <cstdio>   // rename, snprintf
#include <cstdlib>  // realpath, strtoul
#include <random>
#include <system_error>

namespace morvik {
namespace {

constexpr const char* kSuffix = ".part";

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A link is followed: the file it points to is the one replaced, and the link stays.
bool ResolveTarget(const std::string& path, std::string& target, std::string& reason) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    target = path;
    return true;
  }
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    reason = "the link points to nothing";
    return false;
  }
  target = resolved;
  return true;
}

// The folder part of `target` with its slash ("" for the current folder) and the name.
void SplitPath(const std::string& target, std::string& folder, std::string& name) {
  const auto slash = target.rfind('/');
  folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  name = slash == std::string::npos ? target : target.substr(slash + 1);
}

// The process id in a file name ".NAME.PID-RANDOM.part" of ours for `name`; 0 when the
// file name is not of that form.
unsigned long WriterOf(const std::string& file, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const std::size_t suffix = std::char_traits<char>::length(kSuffix);
  if (file.size() <= prefix.size() + suffix || file.compare(0, prefix.size(), prefix) != 0 ||
      file.compare(file.size() - suffix, suffix, kSuffix) != 0) {
    return 0;
  }
  const std::string middle = file.substr(prefix.size(), file.size() - prefix.size() - suffix);
  const auto dash = middle.find('-');
  if (dash == std::string::npos || dash == 0 || middle.size() - dash - 1 != 16) return 0;
  for (std::size_t i = 0; i < middle.size(); ++i) {
    const char c = middle[i];
    const bool digit = c >= '0' && c <= '9';
    const bool hex = digit || (c >= 'a' && c <= 'f');
    if (i == dash) continue;
    if (i < dash ? !digit : !hex) return 0;
  }
  return std::strtoul(middle.c_str(), nullptr, 10);
}

// Removes the files that earlier writers of `name` left in `folder` when they were killed.
// A file whose process still runs (or may run: a process of another user) is another
// writer's at work and stays.
void RemoveStaleFiles(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const unsigned long self = static_cast<unsigned long>(getpid());
  while (const dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    const unsigned long pid = WriterOf(file, name);
    if (pid <= 1 || pid == self || pid > static_cast<unsigned long>(INT_MAX)) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + file;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

// The folder's entry of the renamed file reaches the disc too; a folder that cannot be
// synced (some network file systems) changes nothing about the result.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Fail(std::string& error, const std::string& reason) {
  error = "Cannot write " + Quoted(shown_) + ": " + reason;
  return false;
}

bool ReplacementFile::Start(const std::string& path, std::string& error) {
  Discard();
  shown_ = path;
  if (path.empty()) {
    error = "No output file was given";
    return false;
  }
  std::string target, reason;
  if (!ResolveTarget(path, target, reason)) return Fail(error, reason);

  struct stat existing;
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return Fail(error, ErrnoText(errno));
  if (exists && S_ISDIR(existing.st_mode)) return Fail(error, "it is a folder");
  if (exists && !S_ISREG(existing.st_mode)) return Fail(error, "it is not a regular file");
  // Renaming over a file needs only the folder's permission; the file's own is honoured here,
  // by its bits first since root passes every access check.
  if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return Fail(error, "the file is read-only");
  }
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(error, ErrnoText(errno));
  }

  std::string folder, name;
  SplitPath(target, folder, name);
  RemoveStaleFiles(folder, name);

  std::random_device entropy;
  std::mt19937_64 generator((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char middle[48];
    std::snprintf(middle, sizeof middle, ".%ld-%016llx", static_cast<long>(getpid()),
                  static_cast<unsigned long long>(generator()));
    std::string candidate = folder + "." + name + middle + kSuffix;
    const int fd =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (exists) fchmod(fd, existing.st_mode & 07777);
      fd_ = fd;
      target_ = std::move(target);
      temporary_ = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return Fail(error, ErrnoText(errno));
  }
  return Fail(error, "no free name for the new file in " + (folder.empty() ? "." : folder));
}

bool ReplacementFile::Write(const char* bytes, std::size_t length, std::string& error) {
  if (fd_ < 0) {
    error = "No output file is open";
    return false;
  }
  while (length > 0) {
    const ssize_t written = write(fd_, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(error, ErrnoText(errno));
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReplacementFile::Finish(std::string& error) {
  if (fd_ < 0) {
    error = "No output file is open";
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  bool ok = fsync(fd) == 0;
  int failure = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) unlink(temporary_.c_str());
  temporary_.clear();
  if (!ok) return Fail(error, ErrnoText(failure));
  std::string folder, name;
  SplitPath(target_, folder, name);
  SyncFolder(folder);
  return true;
}

void ReplacementFile::Discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  ReplacementFile file;
  return file.Start(path, error) && file.Write(bytes.data(), bytes.size(), error) &&
         file.Finish(error);
}

}  // namespace morvik
