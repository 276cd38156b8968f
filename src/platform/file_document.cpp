// Writing a print document to a file beside its target and renaming it into place.
#include "platform/file_document.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // stat, fchmod
#include <unistd.h>    // write, fsync, close, access

#include <cerrno>
#include <climits>  // PATH_MAX
#include <cstdint>
#include <cstdio>   // rename, snprintf
#include <cstdlib>  // realpath
#include <random>
#include <system_error>

namespace morvik {
namespace {

// Builds a document under a hidden temporary name in the target's folder and renames it over the
// target once its data is flushed. Start resolves links, checks the target and creates the
// temporary file; Write appends to it; Finish flushes, closes and renames. An open descriptor
// marks a document in progress, and Discard relies on it to know whether there is a temporary file
// to remove.
std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A link is followed: the file it points to is the one replaced, and the link stays.
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
  struct stat link;
  // A path that does not exist yet also ends up here and is used as given.
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    target = path;
    return true;
  }
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    error = "Cannot write " + Quoted(path) + ": the link points to nothing";
    return false;
  }
  target = resolved;
  return true;
}

}  // namespace

FileDocument::~FileDocument() { Discard(); }

bool FileDocument::Start(const std::string& path, std::string& error) {
  // A second Start drops the document still in progress, so its temporary file is not left behind.
  Discard();
  if (path.empty()) {
    error = "No output file was given";
    return false;
  }
  std::string target;
  if (!ResolveTarget(path, target, error)) return false;

  struct stat existing;
  const bool exists = stat(target.c_str(), &existing) == 0;
  // ENOENT is let through because a new file is normal. A missing folder gives the same code and
  // is reported when open fails below.
  if (!exists && errno != ENOENT) {
    error = "Cannot write " + Quoted(path) + ": " + ErrnoText(errno);
    return false;
  }
  if (exists && S_ISDIR(existing.st_mode)) {
    error = "Cannot write " + Quoted(path) + ": it is a folder";
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    error = "Cannot write " + Quoted(path) + ": it is not a regular file";
    return false;
  }
  // Renaming over a file needs only the folder's permission; the file's own is honoured here.
  if (exists && access(target.c_str(), W_OK) != 0) {
    error = "Cannot write " + Quoted(path) + ": " + ErrnoText(errno);
    return false;
  }

  // For "/out/a.cmd" the folder is "/out/" and the base "a.cmd", so the candidate is
  // "/out/.a.cmd.", 16 hex digits and ".part". Sharing the folder keeps both names on one file
  // system, which rename requires.
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::random_device entropy;
  std::mt19937_64 generator((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part",
                  static_cast<unsigned long long>(generator()));
    std::string candidate =
        (slash == std::string::npos ? "" : folder) + "." + base + suffix;
    // Exclusive creation: nothing planted under this name is ever followed or overwritten.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
    if (fd >= 0) {
      // The umask limits the mode given to open but not fchmod, so the old permission bits carry
      // over whole; the mask strips the file type.
      if (exists) fchmod(fd, existing.st_mode & 07777);
      fd_ = fd;
      target_ = std::move(target);
      temporary_ = std::move(candidate);
      return true;
    }
    // Only a name already in use is worth another try with a new suffix.
    if (errno != EEXIST) {
      error = "Cannot write " + Quoted(path) + ": " + ErrnoText(errno);
      return false;
    }
  }
  error = "Cannot write " + Quoted(path) + ": no free name for the new file in " + folder;
  return false;
}

bool FileDocument::Write(const char* bytes, std::size_t length, std::string& error) {
  if (fd_ < 0) {
    error = "No output file is open";
    return false;
  }
  while (length > 0) {
    // write may take fewer bytes than asked, so the loop advances by what was taken. After an
    // error the temporary file stays until Discard.
    const ssize_t written = write(fd_, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = "Cannot write " + Quoted(target_) + ": " + ErrnoText(errno);
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FileDocument::Finish(std::string& error) {
  if (fd_ < 0) {
    error = "No output file is open";
    return false;
  }
  const int fd = fd_;
  // Cleared first, so that a later Discard does not close the descriptor again or touch the
  // renamed file.
  fd_ = -1;
  bool ok = fsync(fd) == 0;
  // Saved now because close may overwrite errno; the first failure is the one reported.
  int failure = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  // Renaming comes after the flush and close, so a failure in either leaves the old target
  // untouched.
  if (ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    error = "Cannot write " + Quoted(target_) + ": " + ErrnoText(failure);
    unlink(temporary_.c_str());
  }
  temporary_.clear();
  return ok;
}

void FileDocument::Discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace morvik
