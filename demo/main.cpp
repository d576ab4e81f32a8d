// zorvika-demo-site: serves the demo pages on 127.0.0.1 so that the tool can be
// tried without the internet. Prints "127.0.0.1:PORT" on a line of its own once
// it accepts connections, then runs until SIGTERM or SIGINT arrives (on Windows:
// Ctrl-C, Ctrl-Break or the console closing) or, when its standard input is a
// pipe, until the other end of that pipe closes (the program that started it
// has ended).
//
//   zorvika-demo-site [PORT]      (PORT 0 or left out: a free port)
//   zorvika-demo-site --help      (prints the usage and ends)

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "demo/demo_site.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorvika-demo-site [PORT]\n"
    "Serves the demo's listing pages and videos on 127.0.0.1:PORT (PORT 0 or left\n"
    "out: a free port) and prints 127.0.0.1:PORT once it accepts connections. It\n"
    "runs until Ctrl-C or SIGTERM, or until its standard input, when a pipe, closes.\n"
    "Point the tool at it with ZORVIKA_SITE_HOST=127.0.0.1:PORT.\n";

// The port the arguments ask for, or -1 when they ask for the usage (printed
// here, on standard output for --help, on standard error for a bad argument:
// `status` says which).
int PortFromArguments(int argc, char** argv, int& status) {
  if (argc < 2) return 0;
  const std::string argument = argv[1];
  if (argument == "--help" || argument == "-h") {
    std::fputs(kUsage, stdout);
    status = 0;
    return -1;
  }
  const bool digits = !argument.empty() && argument.size() <= 5 &&
                      argument.find_first_not_of("0123456789") == std::string::npos;
  if (argc > 2 || !digits || std::atoi(argument.c_str()) > 65535) {
    std::fprintf(stderr, "zorvika-demo-site: %s%s\n%s", argc > 2 ? "one argument at most, not " : "not a port: ",
                 argc > 2 ? argv[2] : argument.c_str(), kUsage);
    status = 2;
    return -1;
  }
  return std::atoi(argument.c_str());
}

}  // namespace

#ifdef _WIN32

namespace {

HANDLE stopEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD) {
  SetEvent(stopEvent);
  return TRUE;
}

// Reads standard input until it ends, then asks the process to stop.
void StopWhenInputCloses() {
  char buffer[256];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  SetEvent(stopEvent);
}

bool InputIsPipe() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_PIPE; }

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const int port = PortFromArguments(argc, argv, status);
  if (port < 0) return status;
  stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(&OnConsoleControl, TRUE);

  try {
    zorvika::demo::DemoSite site(zorvika::demo::DemoPages(), port);
    std::printf("%s\n", site.HostPort().c_str());
    std::fflush(stdout);

    if (InputIsPipe()) std::thread(StopWhenInputCloses).detach();
    WaitForSingleObject(stopEvent, INFINITE);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorvika-demo-site: %s\n", error.what());
    return 1;
  }
  return 0;
}

#else

namespace {

// Reads standard input until it ends, then asks the process to stop.
void StopWhenInputCloses() {
  char buffer[256];
  while (true) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  kill(getpid(), SIGTERM);
}

bool InputIsPipe() {
  struct stat info {};
  return fstat(STDIN_FILENO, &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const int port = PortFromArguments(argc, argv, status);
  if (port < 0) return status;

  // The signals are taken by sigwait below, not by a handler: block them before
  // any thread starts, so every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    zorvika::demo::DemoSite site(zorvika::demo::DemoPages(), port);
    std::printf("%s\n", site.HostPort().c_str());
    std::fflush(stdout);

    if (InputIsPipe()) std::thread(StopWhenInputCloses).detach();
    int received = 0;
    sigwait(&stopSignals, &received);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorvika-demo-site: %s\n", error.what());
    return 1;
  }
  return 0;
}

#endif
