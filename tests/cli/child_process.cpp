/*
 * Starts a program under POSIX with posix_spawn, its standard input from /dev/null and its
 * standard error into stderr.txt. Its standard output goes into stdout.txt, a pseudo-terminal, or
 * a pipe with no reader, as the ChildSetup asks. The constructor builds the environment, the
 * argument list and the descriptor plan, spawns the child and, for a terminal, starts a thread
 * that collects what the child writes there. Wait reaps the child, killing it when the timeout
 * passes, and joins that thread, so Output is complete only after Wait; RunToEnd and the
 * destructor keep that order.
 */
#include "cli/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// POSIX supplies the process environment through environ, but the standard headers need not
// declare it.
extern char** environ;

namespace zorvika::clitest {
namespace {

// Matches on the prefix including '=', so "DISPLAY=:0" is dropped while "DISPLAYS=2" is kept.
bool DroppedFromEnvironment(const std::string& entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "ZORVIKA_SITE_HOST="}) {
    if (entry.rfind(name, 0) == 0) return true;
  }
  return false;
}

// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& outputFolder, const ChildSetup& setup)
    : outputFile_(outputFolder / "stdout.txt"), errorFile_(outputFolder / "stderr.txt") {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!DroppedFromEnvironment(*entry)) environment.emplace_back(*entry);
  }
  // Entries from the setup come after the filtered ones, so a setup can put back a dropped
  // variable with a value of its own.
  environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
  std::string outputPath = outputFile_.string();
  if (setup.outputIsTerminal) {
    // O_NOCTTY keeps the master from becoming the test's controlling terminal; grantpt and
    // unlockpt must both succeed before the slave side can be opened.
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      // On any failure the constructor returns with pid_ still -1, so Wait returns -1 and the
      // destructor has no child to wait for.
      return;
    }
    // The child opens the slave side by this name as its standard output, so isatty holds for it,
    // while the test reads the master.
    outputPath = ptsname(terminal_);
  }
  int closedPipe[2] = {-1, -1};
  if (setup.outputClosed && pipe(closedPipe) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    return;
  }
  // These pointers point into environment and argvStrings, which must outlive the posix_spawn
  // call; both lists end in a null pointer.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY,
                                   0644);
  // The file actions run in the order added, so the dup2 replaces descriptor 1 after the open
  // above: stdout.txt is still created but stays empty. The read end is closed first so the child
  // inherits no reader.
  if (setup.outputClosed) {
    close(closedPipe[0]);
    posix_spawn_file_actions_adddup2(&files, closedPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, closedPipe[1]);
  }
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The signals start as a shell would leave them: default actions, none blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  // With SIGPIPE at its default action, a write to the readerless pipe ends the child unless the
  // child changes that action.
  for (const int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // posix_spawn does not search PATH, so program has to be a path; it returns an error number
  // instead of setting errno.
  const int error = posix_spawn(&pid_, program.c_str(), &files, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  // The parent drops its write end, leaving the child's descriptor 1 the only end of that pipe.
  if (setup.outputClosed) close(closedPipe[1]);
  if (error != 0) {
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
    return;
  }
  // The thread captures this, which is one reason the object cannot be copied; Wait or the
  // destructor joins it.
  if (terminal_ >= 0) terminalReader_ = std::thread([this] { ReadTerminal(); });
}

// Runs on the reader thread until the terminal reports end or error. Each chunk is appended under
// the mutex so that Output can copy the text while reading goes on.
void ChildProcess::ReadTerminal() {
  char buffer[4096];
  while (true) {
    const ssize_t n = read(terminal_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO: the child's side is closed
    const std::lock_guard<std::mutex> lock(terminalMutex_);
    terminalOutput_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Reaping the child closes its side of the terminal, which ends the reader. The join comes before
// close so that the thread never reads a closed descriptor.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) Wait(std::chrono::milliseconds(0));
  if (terminalReader_.joinable()) terminalReader_.join();
  if (terminal_ >= 0) close(terminal_);
}

// After Wait, pid_ is -1, so no signal goes to a reaped process id that may have been reused.
void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

// Polls every 10 ms so the deadline can be checked; with a zero timeout a running child is killed
// at once. In every case pid_ becomes -1, so a second Wait returns -1.
int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      if (terminalReader_.joinable()) terminalReader_.join();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  if (terminalReader_.joinable()) terminalReader_.join();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without a terminal, stdout.txt is read anew on each call; with one, a copy of the collected text
// is taken under the lock.
std::string ChildProcess::Output() const {
  if (terminal_ < 0) return ReadWhole(outputFile_);
  const std::lock_guard<std::mutex> lock(terminalMutex_);
  return terminalOutput_;
}
std::string ChildProcess::Errors() const { return ReadWhole(errorFile_); }

Finished RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& outputFolder, const ChildSetup& setup) {
  ChildProcess child(program, arguments, outputFolder, setup);
  Finished finished;
  // Wait comes first so the files and the terminal text are complete when Output and Errors read
  // them.
  finished.exitCode = child.Wait(std::chrono::seconds(60));
  finished.output = child.Output();
  finished.errors = child.Errors();
  return finished;
}

}  // namespace zorvika::clitest
