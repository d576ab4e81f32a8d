// Runs a program as a child process with its standard output and error going
// to files, in an environment without a display, so that the tests see what a
// script or a scheduled task would see.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zorvika::clitest {

// How the child is started beyond its arguments.
struct ChildSetup {
  // "NAME=value" entries added to the environment.
  std::vector<std::string> environment{};
  // Standard output is a pseudo-terminal instead of a file (its line ends then
  // arrive as CR LF, as a terminal shows them). POSIX only.
  bool outputIsTerminal = false;
  // Standard output is a pipe whose reading end is already closed (a reader
  // that went away); Output() is then empty.
  bool outputClosed = false;
  // Standard input is read from this file; empty: from the null device.
  std::filesystem::path input{};
  // Windows only: the child runs in a console of its own, to which
  // SendCtrlC sends a Ctrl-C; otherwise it runs without a console.
  bool ownConsole = false;
};

class ChildProcess {
 public:
  // Starts `program` with `arguments` (argv[1]...), its output written into
  // `outputFolder`/stdout.txt and stderr.txt (on Windows read through pipes). The environment is the test's
  // own without DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and ZORVIKA_SITE_HOST,
  // plus setup.environment. Fails the test when the program cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& outputFolder, const ChildSetup& setup = {});
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

#ifndef _WIN32
  // Sends the signal to the child (Windows has none to send).
  void Signal(int signal) const;
#else
  // Presses Ctrl-C in the child's own console (ChildSetup::ownConsole), as a
  // user at that console does; false when it could not be sent.
  bool SendCtrlC() const;
#endif
  // Waits up to `timeout` for the child to end; its exit status, or -1 when it
  // is still running (then it is killed) or ended through a signal.
  int Wait(std::chrono::milliseconds timeout);

  // Standard output so far (all of it once Wait returned); standard error. On
  // Windows the C runtime writes a line end as CR LF: it reads back as LF (a
  // CR before anything else stays).
  std::string Output() const;
  std::string Errors() const;

 private:
  // The platform's hold on the running child (child_process_posix.cpp,
  // child_process_win32.cpp).
  struct Running;
  std::unique_ptr<Running> running_;
};

// Whether `entry` ("NAME=value") names a variable the child must not inherit:
// DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or ZORVIKA_SITE_HOST.
bool DroppedFromEnvironment(const std::string& entry);

// Runs the program to its end (at most 60 s).
struct Finished {
  int exitCode = -1;
  std::string output;
  std::string errors;
};
Finished RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& outputFolder, const ChildSetup& setup = {});

}  // namespace zorvika::clitest
