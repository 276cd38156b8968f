// morvik-cli's output files: every subcommand that writes one saves it the same safe way, never
// onto its own input, and reads only regular files.
#include <gtest/gtest.h>

#include <fcntl.h>     // open
#include <sys/stat.h>  // mkfifo
#include <sys/wait.h>
#include <unistd.h>  // fork, getpid

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks how morvik-cli treats the files it reads and writes: what it refuses, what it replaces
// and what it clears away. The fixture's constructor first runs the program to make a command file
// and a CUT file from a copied drawing, and the tests use these as inputs. Savers supplies one
// command line per writing subcommand, so a rule is tried on convert, cut and render alike. Run
// collects the exit code and both streams, and the tests then look at the folder itself for
// changed, missing or left-over files.
struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class SavingCliTest : public ::testing::Test {
 protected:
  SavingCliTest() {
    dir_ = fs::temp_directory_path() /
           ("morvik_saving_cli_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    // The tests name the drawing as an output too, so they work on a copy and not on the shared
    // sample.
    fs::copy_file(std::string(MORVIK_SAMPLES) + "/shop-sign.dxf", dir_ / "sign.dxf");
    // Fatal assertions cannot be used in a constructor, so a failure here is recorded and the test
    // body still runs.
    EXPECT_EQ(Run("cut " + Path("sign.dxf") + " -o " + Path("sign.cmd")).exitCode, 0);
    EXPECT_EQ(Run("convert " + Path("sign.dxf") + " " + Path("sign.cut")).exitCode, 0);
  }
  ~SavingCliTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A save or load that blocked would hang the suite: `timeout` ends it, and the exit code
  // (124) then fails the test.
  CliRun Run(const std::string& arguments) {
    // With /dev/null as stdin a question meets the end of input at once.
    const std::string command = "XDG_CONFIG_HOME=" + Path("config") + " timeout 120 " + MORVIK_CLI +
                                " " + arguments + " </dev/null >" + Path("stdout") + " 2>" +
                                Path("stderr");
    const int status = std::system(command.c_str());
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Read(dir_ / "stdout");
    run.err = Read(dir_ / "stderr");
    return run;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The three subcommands that write a file, as a command line writing to OUT.
  struct Saver {
    const char* name;
    // Puts the output path into the command line unquoted, so it must have no spaces.
    std::function<std::string(const std::string& out)> command;
  };
  // The functions hold a pointer to the fixture and must not outlive it.
  std::vector<Saver> Savers() const {
    return {
        {"convert",
         [this](const std::string& out) { return "convert " + Path("sign.dxf") + " " + out; }},
        {"cut -o",
         [this](const std::string& out) { return "cut " + Path("sign.dxf") + " -o " + out; }},
        {"render",
         [this](const std::string& out) { return "render " + Path("sign.cmd") + " -o " + out; }},
    };
  }

  fs::path dir_;
};

TEST_F(SavingCliTest, EverySaveRefusesWhatIsNotAWritableRegularFile) {
  struct Target {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string reason;
  };
  const Target targets[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "it is not a regular file"},
      // Refused by its bits, so also when the tests run as root.
      {"a read-only file",
       [](const fs::path& p) {
         // The unnamed stream is closed before the mode changes, so the text is written while the
         // file is still writable.
         std::ofstream(p) << "kept";
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
       },
       "the file is read-only"},
      {"a missing folder", [](const fs::path&) {}, "No such file or directory"},
  };
  for (const Saver& saver : Savers()) {
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(saver.name) + " onto " + target.what);
      // Only this target lies in a folder that is not there; the others share one name, which is
      // why each round ends with a removal.
      const fs::path out =
          std::string(target.what) == "a missing folder" ? dir_ / "none" / "out" : dir_ / "out";
      target.make(out);
      // Taken before the run and compared after it: a FIFO must not have become a regular file,
      // and where nothing was there the type is "not found" and must stay so.
      const fs::file_type type = fs::symlink_status(out).type();

      const CliRun run = Run(saver.command(out.string()));
      EXPECT_EQ(run.exitCode, 4);
      EXPECT_NE(run.err.find("Cannot write \"" + out.string() + "\": " + target.reason),
                std::string::npos)
          << run.err;
      EXPECT_EQ(fs::symlink_status(out).type(), type);
      // Opening the FIFO to read it would block for want of a writer, so only a regular file has
      // its content compared.
      if (type == fs::file_type::regular) {
        EXPECT_EQ(Read(out), "kept");
      }

      std::error_code ec;
      // The missing target makes these calls fail, and the error code keeps that from throwing.
      fs::permissions(out, fs::perms::owner_all, ec);
      fs::remove_all(out, ec);
    }
  }
}

TEST_F(SavingCliTest, EverySaveWritesThroughALinkAndKeepsTheMode) {
  fs::create_directories(dir_ / "real");
  for (const Saver& saver : Savers()) {
    SCOPED_TRACE(saver.name);
    const fs::path real = dir_ / "real" / "out";
    const fs::path link = dir_ / "out";
    std::ofstream(real) << "old";
    // Owner-only access differs from what a new file gets under the common umask, so a save that
    // replaced the file without carrying its mode over would show.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, link);

    const CliRun run = Run(saver.command(link.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Read(real), "old");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Nothing of the save is left in either folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
    for (const auto& entry : fs::directory_iterator(dir_)) {
      // The partial files of a save have names that begin with a dot.
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
    // This removes the link and not its target, so both need removing before the next round can
    // create them again.
    fs::remove(link);
    fs::remove(real);
  }
}

TEST_F(SavingCliTest, AnOutputThatIsTheInputIsRefused) {
  // The link gives the input a second name, so comparing the two paths as text would not find the
  // clash.
  fs::create_symlink(dir_ / "sign.dxf", dir_ / "link.dxf");
  struct Case {
    std::string arguments;
    std::string input, output;
  };
  const Case cases[] = {
      {"convert " + Path("sign.dxf") + " " + Path("sign.dxf"), Path("sign.dxf"), Path("sign.dxf")},
      {"convert " + Path("sign.cut") + " " + Path("sign.cut"), Path("sign.cut"), Path("sign.cut")},
      {"cut " + Path("sign.dxf") + " -o " + Path("link.dxf"), Path("sign.dxf"), Path("link.dxf")},
      {"render " + Path("sign.cmd") + " -o " + Path("sign.cmd"), Path("sign.cmd"),
       Path("sign.cmd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string before = Read(c.input);
    const CliRun run = Run(c.arguments);
    // Refused as a usage error (2) and not as failed output (4), with the input's bytes unchanged.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("the output \"" + c.output + "\" is the input file \"" + c.input + "\""),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Read(c.input), before);
  }
}

TEST_F(SavingCliTest, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
  // The child ends at once and is waited for, which yields the id of a process that is no longer
  // running. _exit keeps it from running the test program's own exit handlers.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  for (const Saver& saver : Savers()) {
    SCOPED_TRACE(saver.name);
    // The name is built from the output's name, the id of the process that wrote it and 16 hex
    // digits. Cleaning up must match the output's name: the other .part file belongs to none of
    // these saves and has to survive.
    const std::string left = ".out.file." + std::to_string(gone) + "-00000000000000ff.part";
    std::ofstream(dir_ / left) << "half a file";
    std::ofstream(dir_ / ".other.part") << "not ours";

    ASSERT_EQ(Run(saver.command(Path("out.file"))).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir_ / left));
    EXPECT_TRUE(fs::exists(dir_ / ".other.part"));
    fs::remove(dir_ / "out.file");
  }
}

TEST_F(SavingCliTest, WhatASaveStoppedBySigtermLeftIsGoneAfterTheNextSave) {
  // The job waits at the page prompt on an open pipe, its first document in the new file.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const std::string errPath = Path("job.err");
  const std::string sign = Path("sign.dxf");
  const std::string out = Path("out.cmd");
  const pid_t job = fork();
  if (job == 0) {
    dup2(input[0], 0);
    // The parent alone keeps the write end. While that is open the job waits at its prompt instead
    // of seeing the end of its input.
    close(input[1]);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    dup2(null, 1);
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    execl(MORVIK_CLI, MORVIK_CLI, "cut", sign.c_str(), "-o", out.c_str(), "--copies", "2",
          "--pause", static_cast<char*>(nullptr));
    // Reached only when the program could not be started.
    _exit(127);
  }
  close(input[0]);
  int status = 0;
  // Until the job has created its error file this reads as empty, and the loop goes on.
  while (Read(errPath).find("[s]top") == std::string::npos) {
    // Zero means that the job is still running. Any other result ends the test, which would
    // otherwise wait forever for a prompt.
    ASSERT_EQ(waitpid(job, &status, WNOHANG), 0)
        << "the job ended before its prompt: " << Read(errPath);
    usleep(10000);
  }
  kill(job, SIGTERM);
  waitpid(job, &status, 0);
  // Closed only after the job has ended; any earlier, the end of input could have stopped it
  // instead of the signal.
  close(input[1]);
  EXPECT_FALSE(fs::exists(out));

  ASSERT_EQ(Run("cut " + sign + " -o " + out).exitCode, 0);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // Searching backwards from position 0 can match only at the start of the name, so a result of
    // 0 means that a partial file of out.cmd is left.
    EXPECT_NE(entry.path().filename().string().rfind(".out.cmd.", 0), 0u) << entry.path();
  }
}

TEST_F(SavingCliTest, InputsThatAreNotRegularFilesFailAtOnce) {
  for (const char* name : {"fifo.dxf", "fifo.cut", "fifo.cmd"}) {
    // No process writes to these, so a plain open for reading would block until the time limit and
    // give 124 instead of 3.
    ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0644), 0);
  }
  fs::create_directory(dir_ / "folder.dxf");
  const std::string cases[] = {
      "info " + Path("fifo.dxf"),
      "dump " + Path("fifo.cut"),
      "order " + Path("fifo.dxf"),
      "convert " + Path("fifo.cut") + " " + Path("out.cut"),
      "cut " + Path("fifo.dxf") + " -o " + Path("out.cmd"),
      "render " + Path("fifo.cmd") + " -o " + Path("out.svg"),
      "info " + Path("folder.dxf"),
  };
  for (const std::string& arguments : cases) {
    SCOPED_TRACE(arguments);
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 3);
    // Takes the second word of the command line, the input path. For info there is no further
    // space, and the whole rest is kept.
    std::string input = arguments.substr(arguments.find(' ') + 1);
    input = input.substr(0, input.find(' '));
    EXPECT_NE(run.err.find(input), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A file cannot be loaded."), std::string::npos) << run.err;
  }
}

}  // namespace
