// RunCommand on Windows: the arguments quoted into one command line
// (windows_command_line.h), converted from UTF-8 to UTF-16 for
// CreateProcessW, standard input from NUL, and only the three standard handles
// inherited; then the process is waited for.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "batch/command/run_command.h"
#include "batch/command/windows_command_line.h"

namespace zorvika {
namespace {

// A handle closed when it goes.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~OwnedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::string Utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
  }
  return utf8;
}

// `utf8` in UTF-16; false when it is not well-formed UTF-8.
bool WideOf(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return true;
}

CommandResult NotStarted(const std::string& why) {
  CommandResult result;
  result.failure = why;
  return result;
}

CommandResult NotStarted(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length > 0 && message != nullptr ? std::wstring(message, length) : std::wstring();
  if (message != nullptr) LocalFree(message);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return NotStarted(text.empty() ? "error " + std::to_string(error) : Utf8Of(text));
}

// Whether Windows would hand `program` to cmd.exe: a name ending in .bat or
// .cmd (trailing dots and spaces, which Windows drops, left out).
bool IsBatchFile(std::string program) {
  while (!program.empty() && (program.back() == '.' || program.back() == ' ')) program.pop_back();
  std::transform(program.begin(), program.end(), program.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return program.ends_with(".bat") || program.ends_with(".cmd");
}

// An inheritable copy of our standard handle `which`, or of `fallback` when
// we have none (a program without a console).
HANDLE InheritableCopy(DWORD which, HANDLE fallback) {
  HANDLE source = GetStdHandle(which);
  if (source == nullptr || source == INVALID_HANDLE_VALUE) source = fallback;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

}  // namespace

CommandResult RunCommand(const CommandRun& run) {
  if (run.arguments.empty() || run.arguments.front().empty()) return NotStarted(ERROR_FILE_NOT_FOUND);
  if (IsBatchFile(run.arguments.front())) {
    return NotStarted("a batch file (.bat, .cmd) is run by cmd.exe, which would read its arguments; give a program");
  }
  std::wstring commandLine;
  if (!WideOf(WindowsCommandLine(run.arguments), commandLine)) return NotStarted("the command is not UTF-8");

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const OwnedHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!nul.valid()) return NotStarted(GetLastError());
  const OwnedHandle output(InheritableCopy(run.outputToStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, nul.get()));
  const OwnedHandle error(InheritableCopy(STD_ERROR_HANDLE, nul.get()));
  if (!output.valid() || !error.valid()) return NotStarted(GetLastError());

  // Only these three handles go to the child, not every inheritable handle
  // another thread of ours may hold at this moment.
  HANDLE inherited[] = {nul.get(), output.get(), error.get()};
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<unsigned char> listMemory(listSize);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) return NotStarted(GetLastError());
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                 nullptr)) {
    const DWORD failure = GetLastError();
    DeleteProcThreadAttributeList(list);
    return NotStarted(failure);
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nul.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = error.get();
  startup.lpAttributeList = list;
  // A console program started from the window would open a console window of its own.
  const DWORD flags = EXTENDED_STARTUPINFO_PRESENT | (GetConsoleWindow() == nullptr ? CREATE_NO_WINDOW : 0);
  PROCESS_INFORMATION process{};
  const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                      &startup.StartupInfo, &process);
  const DWORD failure = GetLastError();
  DeleteProcThreadAttributeList(list);
  if (!created) return NotStarted(failure);
  const OwnedHandle child(process.hProcess);
  const OwnedHandle thread(process.hThread);

  WaitForSingleObject(child.get(), INFINITE);
  DWORD exitCode = 0;
  CommandResult result;
  result.started = true;
  result.exitStatus = GetExitCodeProcess(child.get(), &exitCode) ? static_cast<int>(exitCode) : -1;
  return result;
}

}  // namespace zorvika
