// The console on POSIX: standard output is already where the program was
// started from; a terminal is told apart with isatty.
#include <unistd.h>

#include "app/console.h"

namespace zorvika {

void PrepareConsole() {}

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zorvika
