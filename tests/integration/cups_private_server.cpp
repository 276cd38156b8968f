// Starting and stopping a private cupsd for the CUPS integration tests.
#include "cups_private_server.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>  // PR_SET_PDEATHSIG
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace morvik::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A line of `cups-config`'s output, or `fallback` when it is not installed.
std::string CupsConfig(const char* option, const char* fallback) {
  const std::string program = PrivateCupsd::FindProgram("cups-config");
  if (program.empty()) return fallback;
  const std::string command = program + " " + option;  // both fixed strings
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return fallback;
  // Only the first line is read, at most 4095 characters of it.
  char line[4096] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string value = got ? line : "";
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value.empty() ? fallback : value;
}

// The socket file alone proves nothing, as it can outlive the server that made it; only a
// connection shows that someone listens.
bool CanConnect(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure is zeroed and the last byte is left out, so the path always ends in a null.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// A child that dies with the test, so that a crashed test leaves no cupsd behind.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd) {
  // Built before the fork, so that the child allocates nothing: in a process with threads, another
  // thread may have held the allocator's lock at the fork. The pointers borrow from the arguments,
  // which live until execv.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Linux sends this signal when the thread that forked ends, not only the whole process, so
    // Spawn must be called from a thread that outlives the child.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will come; the changed parent id
    // shows it.
    if (getppid() != parent) _exit(127);
    if (outputFd >= 0) {
      // The copies dup2 makes do not carry O_CLOEXEC, so they stay open in the new program while
      // the original closes.
      dup2(outputFd, STDOUT_FILENO);
      dup2(outputFd, STDERR_FILENO);
    }
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process. The caller
    // sees 127 as the exit code.
    _exit(127);
  }
  return pid;
}

}  // namespace

std::string PrivateCupsd::FindProgram(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream list(path);
    for (std::string folder; std::getline(list, folder, ':');) {
      if (!folder.empty()) folders.push_back(folder);
    }
  }
  // Searched after PATH, which often lacks the sbin folders for an ordinary user.
  folders.insert(folders.end(), {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool PrivateCupsd::Start(std::string& error) {
  const std::string cupsd = FindProgram("cupsd");
  if (cupsd.empty()) {
    error = "cupsd is not installed";
    return false;
  }
  // /tmp rather than TMPDIR: a socket path must fit in 108 bytes.
  char pattern[] = "/tmp/morvik-cups-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
    return false;
  }
  // From here on there is a folder to remove, so later failures go through Stop.
  folder_ = pattern;
  socketPath_ = folder_ + "/cups.sock";
  const bool root = geteuid() == 0;
  // As root, cupsd runs backends as "lp", which must get through to the spool.
  chmod(folder_.c_str(), root ? 0711 : 0700);
  for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "ssl"}) {
    fs::create_directories(folder_ + "/" + sub);
  }

  const std::string serverBin = CupsConfig("--serverbin", "/usr/lib/cups");
  const std::string dataDir = CupsConfig("--datadir", "/usr/share/cups");
  if (access((serverBin + "/backend/socket").c_str(), X_OK) != 0) {
    // cupsd alone cannot reach a plotter: the backends come with the package "cups".
    error = "the CUPS socket backend " + serverBin +
            "/backend/socket is missing: install the package cups (scripts/setup does)";
    Stop();
    return false;
  }
  {
    // The block closes the stream, so the file is complete on disc before cupsd reads it. Listen
    // names only the private socket, so no TCP port can clash with a system cupsd. The open policy
    // lets the tests manage queues and jobs without a password.
    std::ofstream conf(folder_ + "/conf/cupsd.conf");
    conf << "LogLevel debug\n"
         << "Listen " << socketPath_ << "\n"
         << "Browsing No\n"
         << "DefaultShared No\n"
         << "WebInterface No\n"
         << "DefaultAuthType None\n"
         << "MaxJobs 0\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
         << "  </Limit>\n</Policy>\n";
  }
  {
    std::ofstream files(folder_ + "/conf/cups-files.conf");
    files << "ServerRoot " << folder_ << "/conf\n"
          << "RequestRoot " << folder_ << "/spool\n"
          << "TempDir " << folder_ << "/spool/tmp\n"
          << "CacheDir " << folder_ << "/cache\n"
          << "StateDir " << folder_ << "/state\n"
          << "ServerKeychain " << folder_ << "/ssl\n"
          << "Printcap " << folder_ << "/state/printcap\n"
          << "AccessLog " << folder_ << "/log/access_log\n"
          << "ErrorLog " << folder_ << "/log/error_log\n"
          << "PageLog " << folder_
          << "/log/page_log\n"
          // Programs and data are read where CUPS is installed; nothing is written there.
          << "ServerBin " << serverBin << "\n"
          << "DataDir " << dataDir << "\n"
          << "DocumentRoot " << dataDir << "/doc-root\n"
          << "FileDevice No\n";
    if (root) {
      files << "User lp\nGroup lp\nSystemGroup root\n";
    } else if (const group* own = getgrgid(getgid())) {
      // Makes the test user's own group the administrators' group when not root; the line is left
      // out if the group has no entry.
      files << "SystemGroup " << own->gr_name << "\n";
    }
  }

  return Launch(error);
}

// Shared by Start and Resume; the folder and both configuration files must exist. Each failure
// ends in Stop, which removes the folder, so a failed Resume cannot be tried again.
bool PrivateCupsd::Launch(std::string& error) {
  const std::string cupsd = FindProgram("cupsd");
  const std::string outputPath = folder_ + "/log/cupsd.out";
  const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = Spawn(cupsd,
               {"-f", "-c", folder_ + "/conf/cupsd.conf", "-s", folder_ + "/conf/cups-files.conf"},
               output);
  if (output >= 0) close(output);
  if (pid_ < 0) {
    error = "cannot start cupsd";
    Stop();
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    int status = 0;
    // Looking for an early exit first saves waiting the full 20 s. The call also reaps the child,
    // so pid_ is cleared at once: End must not signal a number the system may give to another
    // process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream out(outputPath);
      std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
      // The output and log are read before Stop deletes them with the folder.
      error = "cupsd ended at once: " + said + "\n" + LogTail();
      Stop();
      return false;
    }
    if (CanConnect(socketPath_)) return true;
    poll(nullptr, 0, 50);
  }
  error = "cupsd took no connection within 20 s\n" + LogTail();
  Stop();
  return false;
}

// The check on pid_ matters: kill with -1 would signal every process the user may signal.
bool PrivateCupsd::Signal(int signal) const { return pid_ > 0 && kill(pid_, signal) == 0; }

void PrivateCupsd::Halt() { End(); }

bool PrivateCupsd::Resume(std::string& error) {
  if (pid_ > 0) return true;
  if (folder_.empty()) {
    error = "the server was stopped for good";
    return false;
  }
  return Launch(error);
}

void PrivateCupsd::Stop() {
  // cupsd must be gone first, or it could still write into the folder being removed.
  End();
  if (!folder_.empty()) {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which matters as the
    // destructor calls Stop.
    fs::remove_all(folder_, ignored);
    folder_.clear();
  }
}

void PrivateCupsd::End() {
  if (pid_ > 0) {
    kill(pid_, SIGCONT);  // a paused server cannot act on SIGTERM
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Zero means still running; the child's id or an error ends the loop.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        // Waits without a limit, since SIGKILL cannot be ignored, and leaves no zombie.
        waitpid(pid_, &status, 0);
        break;
      }
      poll(nullptr, 0, 20);
    }
    pid_ = -1;
  }
}

int PrivateCupsd::Run(const std::string& program, const std::vector<std::string>& arguments,
                      std::string* output) const {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  // Set in the test process itself, where it stays after the call; the child inherits it.
  setenv("CUPS_SERVER", socketPath_.c_str(), 1);
  const pid_t pid = Spawn(program, arguments, pipeFds[1]);
  // The read below ends only when every write end is closed, this one included.
  close(pipeFds[1]);
  std::string said;
  char buffer[4096];
  // Reads to the end before waiting for the child: one that writes more than the pipe holds would
  // otherwise block for ever.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    said.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  // A failed fork must not reach waitpid, where -1 means any child and could reap cupsd. The
  // output is left untouched when this returns.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  if (output != nullptr) *output = said;
  // An exit code of 4 comes back as 4; a program ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PrivateCupsd::LogTail(std::size_t lines) const {
  std::ifstream log(folder_ + "/log/error_log");
  std::deque<std::string> last;
  for (std::string line; std::getline(log, line);) {
    last.push_back(line);
    // Keeps a sliding window: with lines = 2, a log of a, b, c leaves b and c. A log that cannot
    // be opened leaves just the heading.
    if (last.size() > lines) last.pop_front();
  }
  std::string text = "--- end of cupsd's error_log ---\n";
  for (const std::string& line : last) text += line + "\n";
  return text;
}

}  // namespace morvik::test
