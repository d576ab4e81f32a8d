// OpenWithSystem and ShowInFolder on Linux: each runs its commands on a
// thread of its own (RunCommand: posix_spawnp, no shell), which waits for
// them, so that no child is left unreaped and the window never waits.
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/window/open_path.h"
#include "batch/command/run_command.h"

namespace zorvika {
namespace {

// Runs `arguments` and waits: empty when it exited with status 0, otherwise
// why not.
std::string RunAndWait(std::vector<std::string> arguments) {
  const std::string program = arguments.front();
  // Our standard output may carry the run report.
  const CommandResult result = RunCommand(CommandRun{.arguments = std::move(arguments), .outputToStandardError = true});
  if (!result.started) return program + ": " + result.failure;
  if (result.signal != 0) return program + " ended by signal " + std::to_string(result.signal);
  if (result.exitStatus != 0) return program + " exited with status " + std::to_string(result.exitStatus);
  return {};
}

// Runs `work` on a detached thread; the failure it gives, if any, goes to `failed`.
void InBackground(std::function<std::string()> work, OpenFailed failed) {
  std::thread([work = std::move(work), failed = std::move(failed)] {
    const std::string why = work();
    if (!why.empty() && failed) failed(why);
  }).detach();
}

}  // namespace

void OpenWithSystem(const std::filesystem::path& file, OpenFailed failed) {
  InBackground([path = file.native()] { return RunAndWait({"xdg-open", path}); }, std::move(failed));
}

void ShowInFolder(const std::filesystem::path& file, OpenFailed failed) {
  InBackground(
      [path = file.native(), folder = file.parent_path().native()] {
        if (RunAndWait(FileManagerShowItemsCommand(path)).empty()) return std::string();
        return RunAndWait({"xdg-open", folder});
      },
      std::move(failed));
}

}  // namespace zorvika
