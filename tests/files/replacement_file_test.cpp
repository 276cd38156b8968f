// The one file writer: what it refuses to replace, what it keeps, and what it leaves behind.
#include "prefs/replacement_file.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>  // mkfifo, umask
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>  // fork, getpid

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../prefs/temp_folder.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// A process that is gone: forked, ended and reaped.
pid_t EndedProcess() {
  const pid_t child = fork();
  // _exit skips the exit handlers and the flushing of buffered output, which the child would
  // otherwise run on its copy of the test process's state.
  if (child == 0) _exit(0);
  // Until it is reaped, an ended child remains as a zombie whose pid still exists, so it could
  // pass for a running process.
  waitpid(child, nullptr, 0);
  return child;
}

// Puts folder listings in a fixed order, so that two of them can be compared as vectors.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Builds a name such as ".out.cmd.1234-0123456789abcdef.part": a dot, the target's name, the
// writer's pid, then 16 hex digits.
std::string PartName(const std::string& target, long pid) {
  return "." + target + "." + std::to_string(pid) + "-0123456789abcdef.part";
}

TEST(ReplacementFile, RefusesTargetsThatAreNotWritableRegularFiles) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;  // puts the thing at the target path
    // Only the end of the message; the loop puts the quoted target path before it.
    std::string reason;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder"},
      {"a FIFO, which would block",
       [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "it is not a regular file"},
      {"a socket",
       [](const fs::path& p) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // sun_path is a short fixed array, so a long temporary folder could overflow it. A failed
         // ASSERT in here leaves only the lambda, not the test.
         ASSERT_LT(p.string().size(), sizeof address.sun_path);
         // string::copy writes no terminating NUL; the zeroed address supplies it.
         p.string().copy(address.sun_path, sizeof address.sun_path - 1);
         // It is bind that creates the socket's entry in the folder, and closing the descriptor
         // does not remove it.
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       "it is not a regular file"},
      // Checked by its bits: root could write it anyway.
      {"a read-only file",
       [](const fs::path& p) {
         WriteBytes(p, "kept");
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "the file is read-only"},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink("missing.cut", p); },
       "the link points to nothing"},
      {"a link to a FIFO",
       [](const fs::path& p) {
         ASSERT_EQ(mkfifo((p.parent_path() / "fifo").c_str(), 0644), 0);
         // A relative link is resolved from the folder it stands in, so "fifo" means the one made
         // just before.
         fs::create_symlink("fifo", p);
       },
       "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path target = folder / "out.cut";
    c.make(target);
    // Taken before Start, so that a leftover new file or a vanished target shows up as a
    // difference afterwards.
    const std::vector<std::string> before = Sorted(folder.Names());
    // symlink_status does not follow links, so in the link rows this is the type of the link
    // itself.
    const fs::file_type type = fs::symlink_status(target).type();

    ReplacementFile file;
    std::string error;
    EXPECT_FALSE(file.Start(target.string(), error));
    EXPECT_EQ(error, "Cannot write \"" + target.string() + "\": " + c.reason);
    EXPECT_EQ(fs::symlink_status(target).type(), type);
    EXPECT_EQ(Sorted(folder.Names()), before);
  }
}

TEST(ReplacementFile, AMissingFolderIsTheSystemsReason) {
  TempFolder folder;
  // The folder "no" is what is missing; a missing file alone would simply be created.
  const std::string target = (folder / "no" / "out.cut").string();
  std::string error;
  EXPECT_FALSE(ReplaceFile(target, "new", error));
  EXPECT_EQ(error, "Cannot write \"" + target + "\": No such file or directory");
}

TEST(ReplacementFile, KeepsThePermissionBitsOfTheFileItReplaces) {
  // The modes are 0600 and 0744. A file freshly made from 0666 never has the execute bit, so 0744
  // can only come from the old file.
  for (const fs::perms mode :
       {fs::perms::owner_read | fs::perms::owner_write,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
            fs::perms::others_read | fs::perms::owner_exec}) {
    TempFolder folder;
    const fs::path target = folder / "out.cmd";
    WriteBytes(target, "old");
    fs::permissions(target, mode);
    std::string error;
    ASSERT_TRUE(ReplaceFile(target.string(), "new", error)) << error;
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), mode);
  }
  // A new file gets what the umask leaves of 0666.
  TempFolder folder;
  // The umask belongs to the whole process, so it is set to a known value here and put back after
  // the write. 0666 without 022 leaves 0644.
  const mode_t mask = umask(022);
  std::string error;
  ASSERT_TRUE(ReplaceFile((folder / "new.cmd").string(), "new", error)) << error;
  umask(mask);
  EXPECT_EQ(fs::status(folder / "new.cmd").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST(ReplacementFile, WritesThroughALinkIntoTheFolderOfTheFileItPointsTo) {
  TempFolder links;
  TempFolder files;
  const fs::path real = files / "drawing.cut";
  WriteBytes(real, "old");
  fs::create_symlink(real, links / "drawing.cut");

  ReplacementFile file;
  std::string error;
  ASSERT_TRUE(file.Start((links / "drawing.cut").string(), error)) << error;
  EXPECT_EQ(links.Names().size(), 1u);  // the new file is not made beside the link
  // The two names are drawing.cut and the unfinished file beside it.
  EXPECT_EQ(files.Names().size(), 2u);
  ASSERT_TRUE(file.Write("new", 3, error)) << error;
  ASSERT_TRUE(file.Finish(error)) << error;

  // Replacing the name that was given, and not the file behind it, would have turned the link into
  // a regular file.
  EXPECT_TRUE(fs::is_symlink(links / "drawing.cut"));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(files.Names(), std::vector<std::string>{"drawing.cut"});
}

TEST(ReplacementFile, AnUnfinishedFileIsRemovedAndTheTargetKept) {
  TempFolder folder;
  const fs::path target = folder / "out.cmd";
  WriteBytes(target, "old");
  {
    ReplacementFile file;
    std::string error;
    ASSERT_TRUE(file.Start(target.string(), error)) << error;
    ASSERT_TRUE(file.Write("half", 4, error)) << error;
    // Shows that an unfinished file exists at this point, so the check after the block proves its
    // removal.
    EXPECT_EQ(folder.Names().size(), 2u);
  }  // destroyed unfinished, as when a cancel or an error unwinds
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.cmd"});
  EXPECT_EQ(ReadBytes(target), "old");

  ReplacementFile file;
  std::string error;
  ASSERT_TRUE(file.Start(target.string(), error)) << error;
  // The names are checked while the object is still alive, so it is Discard that removes the file
  // and not the destructor.
  file.Discard();
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.cmd"});
}

TEST(ReplacementFile, RemovesWhatKilledWritersOfTheSameTargetLeft) {
  TempFolder folder;
  // This child only waits for a signal, so its pid stays in use for as long as the test needs a
  // living writer.
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const pid_t ended = EndedProcess();
  struct Left {
    std::string name;
    bool removed;
  };
  // Only a file with the full name pattern, this target and a dead pid may go. The row ending in
  // "-0123.part" has a dead pid too, but 4 hex digits where the pattern has 16.
  const Left left[] = {
      {PartName("out.cmd", ended), true},
      {PartName("out.cmd", running), false},                        // another writer at work
      {PartName("out.cmd", getpid()), false},                       // one of this process
      {PartName("other.cmd", ended), false},                        // another target's
      {".out.cmd." + std::to_string(ended) + "-0123.part", false},  // not our name
      {".out.cmd.12345.tmp", false},
      {"out.cmd.backup", false},
  };
  for (const Left& l : left) WriteBytes(folder / l.name, "left");

  std::string error;
  ASSERT_TRUE(ReplaceFile((folder / "out.cmd").string(), "new", error)) << error;
  // Killed only after ReplaceFile has run: ended any earlier, this child would make its file look
  // abandoned as well.
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);

  for (const Left& l : left) {
    EXPECT_EQ(fs::exists(folder / l.name), !l.removed) << l.name;
  }
  EXPECT_EQ(ReadBytes(folder / "out.cmd"), "new");
}

}  // namespace
}  // namespace morvik
