#include "batch/files/killed_writer.h"

#include <string>
#include <thread>

#include "batch/files/line_appender.h"
#include "batch/files/saved_lists.h"
#include "batch/files/temporary_file.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorvika::batchtest {
namespace {

// Creates the file and writes `size` bytes to it; returns with the file still open.
void WriteOrphan(const std::filesystem::path& folder, std::size_t size, TemporaryFile*& orphan) {
  orphan = new TemporaryFile(folder);  // never closed: the process is killed
  const std::string bytes(size, 'x');
  orphan->Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Rewrites the list `file` as a job's start does.
void RewriteList(const std::filesystem::path& file) {
  LineAppender(file, TornLastLine::kDrop).Rewrite(CompactIndexText);
}

}  // namespace

#ifdef _WIN32

namespace {

constexpr const wchar_t* kWriterFlag = L"--zorvika-killed-writer";
constexpr const wchar_t* kRewriterFlag = L"--zorvika-killed-rewrite";

// Says on standard output whether the work began ('1' or '0').
void Report(bool began) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), began ? "1" : "0", 1, &written, nullptr);
}

// The test program started as the writer, "<program> --zorvika-killed-writer
// <folder> <size>", or as the rewriter, "<program> --zorvika-killed-rewrite
// <file>". Runs before main, works and waits to be killed.
const bool kRunAsWriter = [] {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments != nullptr && count == 4 && std::wstring(arguments[1]) == kWriterFlag) {
    TemporaryFile* orphan = nullptr;
    WriteOrphan(std::filesystem::path(arguments[2]), static_cast<std::size_t>(_wtoi(arguments[3])), orphan);
    Report(orphan->IsOpen());
    Sleep(INFINITE);
  }
  if (arguments != nullptr && count == 3 && std::wstring(arguments[1]) == kRewriterFlag) {
    Report(true);
    RewriteList(std::filesystem::path(arguments[2]));
    Sleep(INFINITE);
  }
  LocalFree(arguments);
  return false;
}();

// Starts this test program with `flags`, waits until it says whether its work
// began, runs `whileRunning` and kills it. False when it could not be started
// or its work could not begin.
template <typename Action>
bool RunChildAndKill(const std::wstring& flags, Action whileRunning) {
  wchar_t program[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return false;
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + flags;

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
  CloseHandle(writeEnd);  // the child holds the only write end: a crash ends the read below
  char ready = 0;
  DWORD read = 0;
  const bool began = started && ReadFile(readEnd, &ready, 1, &read, nullptr) && read == 1 && ready == '1';
  CloseHandle(readEnd);
  if (started) {
    if (began) whileRunning();
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  return began;
}

}  // namespace

bool LeaveFileOfKilledWriter(const std::filesystem::path& folder, std::size_t size) {
  return RunChildAndKill(std::wstring(kWriterFlag) + L" \"" + folder.wstring() + L"\" " + std::to_wstring(size),
                         [] {});
}

bool KillRewriteAfter(const std::filesystem::path& file, std::chrono::microseconds delay) {
  return RunChildAndKill(std::wstring(kRewriterFlag) + L" \"" + file.wstring() + L"\"",
                         [delay] { std::this_thread::sleep_for(delay); });
}

#else

bool LeaveFileOfKilledWriter(const std::filesystem::path& folder, std::size_t size) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    TemporaryFile* orphan = nullptr;
    WriteOrphan(folder, size, orphan);
    const char signal = orphan->IsOpen() ? '1' : '0';
    (void)!write(ready[1], &signal, 1);
    pause();  // killed here, with the file still open
    _exit(0);
  }
  close(ready[1]);
  char signal = 0;
  const bool wrote = read(ready[0], &signal, 1) == 1 && signal == '1';
  close(ready[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return wrote;
}

bool KillRewriteAfter(const std::filesystem::path& file, std::chrono::microseconds delay) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    (void)!write(ready[1], "1", 1);
    RewriteList(file);
    pause();  // killed here, if not before
    _exit(0);
  }
  close(ready[1]);
  char signal = 0;
  const bool began = read(ready[0], &signal, 1) == 1;
  close(ready[0]);
  if (began) std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return began;
}

#endif

}  // namespace zorvika::batchtest
