// Runs a program as a child process with its standard output and error going
// to files, in an environment without a display, so that the tests see what a
// script or a scheduled task would see.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zorvika::clitest {

class ChildProcess {
 public:
  // Starts `program` with `arguments` (argv[1]...), its output written into
  // `outputFolder`/stdout.txt and stderr.txt. The environment is the test's
  // own without DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and ZORVIKA_SITE_HOST.
  // Fails the test when the program cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& outputFolder);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal) const;
  // Waits up to `timeout` for the child to end; its exit status, or -1 when it
  // is still running (then it is killed) or ended through a signal.
  int Wait(std::chrono::milliseconds timeout);

  std::string Output() const;
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path outputFile_;
  std::filesystem::path errorFile_;
};

// Runs the program to its end (at most 60 s).
struct Finished {
  int exitCode = -1;
  std::string output;
  std::string errors;
};
Finished RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& outputFolder);

}  // namespace zorvika::clitest
