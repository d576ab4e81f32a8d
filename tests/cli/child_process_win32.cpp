// ChildProcess on Windows: CreateProcessW with inherited handles for the
// standard streams and an environment block of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/child_process.h"

namespace zorvika::clitest {
namespace {

// Converts in two calls, the first asking only for the length. An empty input returns early
// because a zero input length makes the conversion call fail.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// The same two-call conversion, back to UTF-8, used so each environment entry can go through the
// prefix filter.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// One argument as the C runtime reads it back: in quotes, with the backslashes
// before a quote (or before the closing quote) doubled and the quote escaped.
// Quoted(L"a b\\") == L"\"a b\\\\\"".
std::wstring Quoted(const std::wstring& argument) {
  // Every argument is quoted, so an empty one still reaches the child as an empty argument.
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  // Backslashes are only counted until the next character shows whether they stand before a quote.
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n+1 so the quote is taken literally: a, one backslash,
    // quote, b is written with three backslashes before the quote. Before any other character the
    // backslashes stay as they are.
    quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += character;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The test's environment without the variables a child must not inherit, plus
// `added`, as a block of zero-terminated entries ending in an empty one.
std::wstring EnvironmentBlock(const std::vector<std::string>& added) {
  std::wstring block;
  // The block holds zero-terminated entries and ends with an empty one, so stepping by wcslen + 1
  // stops at that final zero.
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (DroppedFromEnvironment(Utf8(entry))) continue;
    block += entry;
    block += L'\0';
  }
  FreeEnvironmentStringsW(own);
  for (const std::string& entry : added) {
    block += Wide(entry);
    block += L'\0';
  }
  // The extra zero closes the block after the last entry's own terminator.
  return block + L'\0';
}

// The handle is inheritable so the child, created with inheritance on, can use it. The share modes
// let the test open, read or delete the file while the child still holds it. On failure the result
// is INVALID_HANDLE_VALUE, which the constructor skips when closing.
HANDLE InheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// `text` with every CR LF turned into LF; a CR before anything else stays.
// WithLfLineEnds("a\r\nb\r") == "a\nb\r".
std::string WithLfLineEnds(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by LF is dropped, so "\r\r\n" becomes "\r\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

}  // namespace

// A null process handle means there is no child to wait for.
struct ChildProcess::Running {
  HANDLE process = nullptr;
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& outputFolder, const ChildSetup& setup)
    : running_(std::make_unique<Running>()),
      outputFile_(outputFolder / "stdout.txt"),
      errorFile_(outputFolder / "stderr.txt") {
  // Returns with no process handle, so Wait gives -1.
  if (setup.outputIsTerminal) {
    ADD_FAILURE() << "no pseudo-terminal for a child on Windows";
    return;
  }
  // CreateProcessW may write into the command line, so it is kept in a modifiable string; the
  // program is its first quoted token.
  std::wstring commandLine = Quoted(Wide(program));
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
  std::wstring environment = EnvironmentBlock(setup.environment);

  const HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE output = InheritableFile(outputFile_.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE errors = InheritableFile(errorFile_.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  // stdout.txt is still created by the open above and stays empty. If CreatePipe fails, the child
  // gets an invalid output handle.
  if (setup.outputClosed) {
    CloseHandle(output);
    HANDLE reading = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&reading, &output, &inherit, 0)) output = INVALID_HANDLE_VALUE;
    if (reading != nullptr) CloseHandle(reading);  // the reader is gone before the child writes
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION started{};
  // Handle inheritance must be on for the three standard handles to reach the child.
  // CREATE_UNICODE_ENVIRONMENT matches the wide block, and CREATE_NO_WINDOW gives the child no
  // console window.
  const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr,
                                      &startup, &started);
  // Read before the CloseHandle calls below, which could replace the last error.
  const DWORD error = GetLastError();
  // The parent closes its copies whether or not the child started; a started child keeps its own
  // inherited ones.
  for (const HANDLE handle : {input, output, errors}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!created) {
    ADD_FAILURE() << "cannot start " << program << ": error " << error;
    return;
  }
  // Only the process handle is needed for waiting.
  CloseHandle(started.hThread);
  running_->process = started.hProcess;
}

// A zero timeout terminates a child that is still running.
ChildProcess::~ChildProcess() {
  if (running_->process != nullptr) Wait(std::chrono::milliseconds(0));
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  Running& child = *running_;
  if (child.process == nullptr) return -1;
  int status = -1;
  // A timeout or a failed wait terminates the child with code 1 and waits for it to end, leaving
  // the result at -1.
  if (WaitForSingleObject(child.process, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    // The DWORD code is cast to int, so a code such as 0xC0000005 comes back as -1073741819.
    if (GetExitCodeProcess(child.process, &code)) status = static_cast<int>(code);
  } else {
    TerminateProcess(child.process, 1);
    WaitForSingleObject(child.process, INFINITE);
  }
  // The handle is closed and cleared, so a later Wait or the destructor returns without touching
  // it.
  CloseHandle(child.process);
  child.process = nullptr;
  return status;
}

// CR LF line ends are turned into LF in both streams.
std::string ChildProcess::Output() const { return WithLfLineEnds(ReadWhole(outputFile_)); }

std::string ChildProcess::Errors() const { return WithLfLineEnds(ReadWhole(errorFile_)); }

}  // namespace zorvika::clitest
