// The console on Windows. zorvika.exe is built as a window program, so a
// console it was started from is not its own: it attaches to the parent's
// console when standard output was not redirected (zorvika-cli.exe, a console
// program, has its standard handles already). Then the console is switched to
// UTF-8, with escape sequences on for the progress line.
#include <windows.h>

#include <cstdio>

#include "app/cli/console.h"

namespace zorvika {
namespace {

bool HasHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void PrepareConsole() {
  const bool outputRedirected = HasHandle(STD_OUTPUT_HANDLE);
  const bool errorsRedirected = HasHandle(STD_ERROR_HANDLE);
  if ((!outputRedirected || !errorsRedirected) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!outputRedirected) std::freopen("CONOUT$", "w", stdout);
    if (!errorsRedirected) std::freopen("CONOUT$", "w", stderr);
  }
  SetConsoleOutputCP(CP_UTF8);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool OutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace zorvika
