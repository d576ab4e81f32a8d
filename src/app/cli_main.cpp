// The command-line program `zorvika-cli`: the job without a window, linked
// with no toolkit (on Windows a console program, which a prompt waits for).
#include "app/cli/command_line.h"

int main(int argc, char** argv) { return zorvika::RunCommandLine(argc, argv, zorvika::kCommandLineProgram); }
