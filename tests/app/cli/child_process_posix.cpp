// ChildProcess on POSIX systems: posix_spawn, with a pseudo-terminal or a
// closed pipe for standard output when asked.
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
#include <mutex>
#include <thread>

#include "app/cli/child_process.h"

// This is the test's own environment, which the constructor copies for the child.
extern char** environ;

namespace zorvika::clitest {
namespace {

// Reads the whole file as bytes; a missing or unreadable file gives an empty string.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// ChildProcess owns this state through running_. A pid of -1 means there is no child, either
// because it never started or because it was already reaped.
struct ChildProcess::Running {
  std::filesystem::path outputFile;
  std::filesystem::path errorFile;
  pid_t pid = -1;
  int terminal = -1;  // the pseudo-terminal's master side, when used
  // The reader thread runs only when a pseudo-terminal is used. It is joined in Wait and in the
  // destructor before terminal is closed.
  std::thread terminalReader;
  // Guards terminalOutput between the reader thread and Output().
  std::mutex terminalMutex;
  std::string terminalOutput;

  // Copies what the child writes to the terminal into terminalOutput until
  // the child's side closes.
  void ReadTerminal() {
    char buffer[4096];
    while (true) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      // A read cut short by a signal is retried rather than taken as the end.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // EIO: the child's side is closed
      const std::lock_guard<std::mutex> lock(terminalMutex);
      terminalOutput.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void JoinReader() {
    if (terminalReader.joinable()) terminalReader.join();
  }
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& outputFolder, const ChildSetup& setup)
    : running_(std::make_unique<Running>()) {
  Running& child = *running_;
  child.outputFile = outputFolder / "stdout.txt";
  child.errorFile = outputFolder / "stderr.txt";
  // These strings must outlive posix_spawn, because envp below points into them.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!DroppedFromEnvironment(*entry)) environment.emplace_back(*entry);
  }
  environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
  std::string outputPath = child.outputFile.string();
  // Each failure path returns with pid -1. Wait then returns -1, and Output gives an empty string.
  if (setup.ownConsole) {
    ADD_FAILURE() << "no console for a child on POSIX systems";
    return;
  }
  if (setup.outputIsTerminal) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
    child.terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (child.terminal < 0 || grantpt(child.terminal) != 0 || unlockpt(child.terminal) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      return;
    }
    // The child opens the slave side by name as its standard output, so the single open action
    // below serves both the file and the terminal.
    outputPath = ptsname(child.terminal);
  }
  int closedPipe[2] = {-1, -1};
  if (setup.outputClosed && pipe(closedPipe) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    return;
  }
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
  const std::string inputPath = setup.input.empty() ? std::string("/dev/null") : setup.input.string();
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
  // O_TRUNC clears output left by an earlier run in the same folder.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY,
                                   0644);
  // File actions run in order, so this dup2 replaces the stdout opened above. The read end is
  // already closed, so the child's writes fail with SIGPIPE or EPIPE.
  if (setup.outputClosed) {
    close(closedPipe[0]);
    posix_spawn_file_actions_adddup2(&files, closedPipe[1], STDOUT_FILENO);
    // After the dup2 the child holds the pipe's write end only as descriptor 1.
    posix_spawn_file_actions_addclose(&files, closedPipe[1]);
  }
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, child.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The signals start as a shell would leave them: default actions, none blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // setsigmask keeps a copy of the empty set, so nothing is blocked in the child.
  posix_spawnattr_setsigmask(&attributes, &signals);
  // The same set is now reused for the defaults. Ignored signals stay ignored across exec, so a
  // runner that ignores SIGPIPE, SIGINT or SIGTERM would otherwise pass that on.
  for (const int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int error = posix_spawn(&child.pid, program.c_str(), &files, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  // After spawning, the parent drops its write end so that only the child holds the pipe.
  if (setup.outputClosed) close(closedPipe[1]);
  if (error != 0) {
    // pid is reset so that Wait, Signal and the destructor treat the child as never started.
    child.pid = -1;
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
    return;
  }
  // The lambda captures child by reference. This stays valid because Running lives on the heap
  // behind running_ until the destructor has joined the thread.
  if (child.terminal >= 0) child.terminalReader = std::thread([&child] { child.ReadTerminal(); });
}

ChildProcess::~ChildProcess() {
  // A zero timeout kills a child that still runs and reaps it, which also joins the reader.
  if (running_->pid > 0) Wait(std::chrono::milliseconds(0));
  running_->JoinReader();
  // The descriptor is closed only after the join, so the reader never reads a closed descriptor.
  if (running_->terminal >= 0) close(running_->terminal);
}

void ChildProcess::Signal(int signal) const {
  // Once Wait has reaped the child, pid is -1, so no signal goes to a reused process id.
  if (running_->pid > 0) kill(running_->pid, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  Running& child = *running_;
  if (child.pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // waitpid with WNOHANG returns 0 while the child still runs, so the loop polls every 10 ms.
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    // Past the deadline the child gets SIGKILL and a blocking waitpid reaps it, so no zombie is
    // left. For example, a 0 ms timeout with a running child returns -1 at once.
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      child.pid = -1;
      child.JoinReader();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  child.pid = -1;
  // The reader stops once the child's side of the terminal closes, so after this join Output has
  // everything.
  child.JoinReader();
  // An exit with status 3 gives 3. Death by a signal gives -1, the same as a timeout.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ChildProcess::Output() const {
  // Without a terminal the file is read again on each call, so the output grows while the child
  // runs.
  if (running_->terminal < 0) return ReadWhole(running_->outputFile);
  const std::lock_guard<std::mutex> lock(running_->terminalMutex);
  return running_->terminalOutput;
}

std::string ChildProcess::Errors() const { return ReadWhole(running_->errorFile); }

}  // namespace zorvika::clitest
