// A program run in the background, for tests that act on it while it runs: read what it has
// said so far, send it a signal, wait for its end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace morvik::test {

class BackgroundProcess {
 public:
  // Starts `program` with `arguments` and the test's environment plus `environment`
  // ("NAME=value" entries, which win), standard input from /dev/null, standard output and
  // error into the file `errorFile` (both, in order).
  BackgroundProcess(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& errorFile, const std::vector<std::string>& environment = {})
      : errorFile_(errorFile) {
    std::vector<std::string> strings = {program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable(*entry);
      const std::string name = variable.substr(0, variable.find('='));
      bool replaced = false;
      for (const std::string& own : environment) replaced |= own.rfind(name + "=", 0) == 0;
      if (!replaced) variables.push_back(variable);
    }
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    const int out = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(out);
    close(in);
  }
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  ~BackgroundProcess() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  void Signal(int signal) const {
    if (pid_ > 0 && status_ < 0) kill(pid_, signal);
  }

  // Polls `ready` until it holds, the process has ended, or `limit` has passed; whether it
  // holds.
  bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (ready()) return true;
      if (Ended() || std::chrono::steady_clock::now() >= deadline) return ready();
      poll(nullptr, 0, 20);
    }
  }

  // Waits up to `limit` for the end. The exit code; -1 when it is still running, and
  // 1000 + the signal when a signal ended it (so that a program that did not handle
  // SIGINT cannot pass for one that exited with 130).
  int Wait(std::chrono::milliseconds limit) {
    WaitUntil([this] { return Ended(); }, limit);
    if (status_ < 0) return -1;
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    return WIFSIGNALED(status_) ? 1000 + WTERMSIG(status_) : -1;
  }

  // What it wrote so far.
  std::string Said() const {
    std::ifstream in(errorFile_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The processor time it has used, in clock ticks (Linux /proc).
  long CpuTicks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // After the name: state, then 10 fields, then utime and stime.
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = close + 2; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += text[i];
      }
    }
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
  }

 private:
  bool Ended() {
    if (status_ >= 0) return true;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_ >= 0;
  }

  std::string errorFile_;
  pid_t pid_ = -1;
  int status_ = -1;  // the wait status once it ended
};

}  // namespace morvik::test
