/*
 * Holds the parts of the child-process runner that both platforms share: the environment filter,
 * and RunToEnd, which waits at most 60 s and then collects the status, output and errors.
 */
#include "app/cli/child_process.h"

namespace zorvika::clitest {

bool DroppedFromEnvironment(const std::string& entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "ZORVIKA_SITE_HOST="}) {
    // rfind from position 0 matches only a prefix, so "XDISPLAY=" is kept.
    if (entry.rfind(name, 0) == 0) return true;
  }
  return false;
}

Finished RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& outputFolder, const ChildSetup& setup) {
  ChildProcess child(program, arguments, outputFolder, setup);
  Finished finished;
  finished.exitCode = child.Wait(std::chrono::seconds(60));
  finished.output = child.Output();
  finished.errors = child.Errors();
  return finished;
}

}  // namespace zorvika::clitest
