// RunCommand on Linux: posix_spawnp with the argument list, standard input
// from /dev/null, no signal blocked (the job's threads block the ones that
// stop it, and a child would inherit that), then waitpid.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "batch/command/run_command.h"

// Passed to posix_spawnp, so the child gets the caller's environment.
extern char** environ;

namespace zorvika {
namespace {

// posix_spawn's file actions, released whatever happens.
class FileActions {
 public:
  // Records whether init succeeded, so the destructor destroys only an initialised object.
  FileActions() { initialized_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (initialized_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  bool initialized() const { return initialized_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool initialized_ = false;
};

// posix_spawn's attributes: an empty signal mask, and the stop signals at
// their default action; released whatever happens.
class SpawnAttributes {
 public:
  // initialized_ records that init succeeded, for the destructor. ready_ also needs all three
  // setters to succeed, and RunCommand checks only ready_.
  SpawnAttributes() {
    if (posix_spawnattr_init(&attributes_) != 0) return;
    sigset_t none;
    sigemptyset(&none);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    // With the two flags, the child starts with no signal blocked and with these four at their
    // default action, whatever the calling thread blocks or ignores.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stopSignals, signal);
    ready_ = posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
             posix_spawnattr_setsigdefault(&attributes_, &stopSignals) == 0 &&
             posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    initialized_ = true;
  }
  ~SpawnAttributes() {
    if (initialized_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  bool ready() const { return ready_; }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  bool initialized_ = false;
  bool ready_ = false;
};

// Fills in only the strerror text, so started stays false.
CommandResult NotStarted(int error) {
  CommandResult result;
  result.failure = std::strerror(error);
  return result;
}

}  // namespace

CommandResult RunCommand(const CommandRun& run) {
  // An empty list or an empty program name is reported as ENOENT without any spawn attempt.
  if (run.arguments.empty() || run.arguments.front().empty()) return NotStarted(ENOENT);
  std::vector<char*> argv;
  // The pointers point into run.arguments, which outlives the spawn; argv must end with nullptr.
  for (const std::string& argument : run.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  FileActions actions;
  SpawnAttributes attributes;
  if (!actions.initialized() || !attributes.ready()) return NotStarted(ENOMEM);
  int error = posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // dup2 of descriptor 2 onto 1 makes the child's standard output our standard error.
  if (error == 0 && run.outputToStandardError) {
    error = posix_spawn_file_actions_adddup2(actions.get(), STDERR_FILENO, STDOUT_FILENO);
  }
  if (error != 0) return NotStarted(error);

  pid_t child = 0;
  error = posix_spawnp(&child, argv.front(), actions.get(), attributes.get(), argv.data(), environ);
  if (error != 0) return NotStarted(error);

  int status = 0;
  // waitpid is retried when a signal interrupts it. Any other failure returns started with
  // exitStatus -1, since the child ran but its end is unknown.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      CommandResult lost;
      lost.started = true;
      lost.exitStatus = -1;
      return lost;
    }
  }
  CommandResult result;
  result.started = true;
  // With options 0, stopped children are not reported, so exactly one of these holds. A killed
  // child keeps exitStatus 0 and has signal set.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace zorvika
