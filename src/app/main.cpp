// The window program `zorvika`: with options the command line (no window is
// opened, though the program links Qt), otherwise the window.
#include "app/cli/command_line.h"
#include "app/window/startup.h"

int main(int argc, char** argv) {
  if (zorvika::WantsCommandLine(argc, argv)) return zorvika::RunCommandLine(argc, argv, zorvika::kWindowProgram);
  return zorvika::RunProgram(argc, argv);
}
