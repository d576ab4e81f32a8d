// The console on POSIX: standard output is already where the program was
// started from; a terminal is told apart with isatty.
#include <signal.h>
#include <unistd.h>

#include "app/cli/console.h"

namespace zorvika {

// A reader that goes away (`zorvika --pages 1-9 | head`) must not end the
// process in the middle of a download: writes to the closed pipe just fail.
void PrepareConsole() { signal(SIGPIPE, SIG_IGN); }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zorvika
