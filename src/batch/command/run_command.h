// Starts a program with a list of arguments, waits for it and tells how it
// ended. The arguments reach the program exactly as given, each as one
// argument: no shell is ever started, nothing is expanded. One backend per
// platform: run_command_posix.cpp (posix_spawnp, waitpid) and
// run_command_win32.cpp (CreateProcessW, the command line quoted by
// windows_command_line.h).
#pragma once

#include <string>
#include <vector>

namespace zorvika {

struct CommandRun {
  // The program, then its arguments. The program is looked up as the
  // platform does for a bare name (PATH on Linux; the program's folder, the
  // current folder, the system folders and PATH on Windows, ".exe" added when
  // it has no extension). Bytes as they are on Linux; UTF-8 on Windows.
  std::vector<std::string> arguments;
  // The program's standard output goes to our standard error instead of our
  // standard output (which then carries something else, a report).
  bool outputToStandardError = false;
};

// How a command ended.
struct CommandResult {
  bool started = false;  // false: it could not be started (not found, not a program)
  int exitStatus = 0;    // its exit status, when it started and exited
  int signal = 0;        // Linux: the signal that ended it, 0 when it exited
  std::string failure{}; // when it did not start: why, in UTF-8 ("no such file or directory")

  // It started and exited with status 0.
  bool Succeeded() const { return started && signal == 0 && exitStatus == 0; }
};

// Runs the command on the calling thread and waits until it ends. Its
// standard input is the null device; its standard error is ours. On Windows a
// batch file (.bat, .cmd), which only cmd.exe runs and which would read its
// arguments by cmd.exe's rules, is refused (not started).
// RunCommand({.arguments = {"touch", "/tmp/a b"}}).Succeeded() creates "/tmp/a b".
CommandResult RunCommand(const CommandRun& run);

}  // namespace zorvika
