// The tool's entry point: with options the command line (no window, no Qt),
// otherwise the window.
#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  if (zorvika::WantsCommandLine(argc, argv)) return zorvika::RunCommandLine(argc, argv);
  return zorvika::RunProgram(argc, argv);
}
