// Standard output of the command line: made to reach the console the program
// was started from, and told apart from a file or a pipe. One backend per
// platform (console_posix.cpp, console_win32.cpp).
#pragma once

namespace zorvika {

// Prepares standard output and error for UTF-8 text. On POSIX a closed pipe
// on standard output no longer ends the process (SIGPIPE is ignored; the
// output is lost, the job goes on). On Windows zorvika.exe is a window
// program: started from a console, it attaches to that console
// (AttachConsole(ATTACH_PARENT_PROCESS)) unless its output was redirected;
// zorvika-cli.exe, a console program, has its console already. The console
// takes UTF-8 and escape sequences.
void PrepareConsole();

// True when standard output is a terminal that redraws a line on "\r" and
// "\x1b[K"; false for a file or a pipe.
bool OutputIsTerminal();

}  // namespace zorvika
