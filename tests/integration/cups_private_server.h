// A CUPS server of the test's own: cupsd run in the foreground as a child, with its
// configuration, spool, logs and socket in a temporary folder. No system file is touched.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace morvik::test {

class PrivateCupsd {
 public:
  PrivateCupsd() = default;
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;
  ~PrivateCupsd() { Stop(); }

  // The full path of an installed CUPS program (cupsd, lpadmin, ...), or "" when there is
  // none in PATH, /usr/sbin or /usr/bin.
  static std::string FindProgram(const std::string& name);

  // Writes the configuration, starts cupsd and waits until it takes connections. False,
  // with `error` set (and the log's end), when it does not come up; everything made is
  // removed again then.
  bool Start(std::string& error);
  // Stops cupsd (and the backends it runs) and removes the folder. Safe to call twice.
  void Stop();

  // A server in trouble, for the tests of what a client does then. Signal sends `signal`
  // (SIGSTOP pauses the server, SIGCONT resumes it); false when cupsd is not running.
  bool Signal(int signal) const;
  // Ends cupsd with SIGTERM, as an administrator stopping the service does, and waits until
  // it is gone; its folder stays, with the queues and the jobs it keeps on disc.
  void Halt();
  // Starts cupsd again on the folder Halt kept; false with `error` set when it does not come up.
  bool Resume(std::string& error);

  const std::string& socketPath() const { return socketPath_; }
  const std::string& folder() const { return folder_; }

  // Runs a program with `arguments` (no shell), with CUPS_SERVER set to this server; its
  // standard output and error go to `output`. The exit code, or -1.
  int Run(const std::string& program, const std::vector<std::string>& arguments,
          std::string* output = nullptr) const;

  // The end of cupsd's error log, for failure messages.
  std::string LogTail(std::size_t lines = 40) const;

 private:
  bool Launch(std::string& error);
  void End();

  std::string folder_;
  std::string socketPath_;
  pid_t pid_ = -1;
};

}  // namespace morvik::test
