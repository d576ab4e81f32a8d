// ChildProcess on Windows: CreateProcessW with inherited handles for the
// standard streams and an environment block of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/cli/child_process.h"

namespace zorvika::clitest {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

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
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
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
  return block + L'\0';
}

// `text` with every CR LF turned into LF; a CR before anything else stays.
// WithLfLineEnds("a\r\nb\r") == "a\nb\r".
std::string WithLfLineEnds(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

}  // namespace

// One end of a pipe the test reads: what has arrived so far.
struct PipeReader {
  HANDLE handle = nullptr;
  std::string received;

  // Reads whatever the pipe holds now, without waiting for more.
  void Drain() {
    if (handle == nullptr) return;
    DWORD available = 0;
    while (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string chunk(available, '\0');
      DWORD read = 0;
      if (!ReadFile(handle, chunk.data(), available, &read, nullptr)) return;
      received.append(chunk.data(), read);
    }
  }

  ~PipeReader() {
    if (handle != nullptr) CloseHandle(handle);
  }
};

// The child's standard output and error come through pipes, not files: under
// Wine a file handed to the child as a standard handle was once still held
// open after the child had ended (by which process was not found), and the
// test's clean-up then went round that file for ever. A pipe leaves no file.
struct ChildProcess::Running {
  HANDLE process = nullptr;
  DWORD id = 0;
  PipeReader output;
  PipeReader errors;

  void Drain() {
    output.Drain();
    errors.Drain();
  }
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& /*outputFolder: unused, the output comes through pipes*/,
                           const ChildSetup& setup)
    : running_(std::make_unique<Running>()) {
  if (setup.outputIsTerminal) {
    ADD_FAILURE() << "no pseudo-terminal for a child on Windows";
    return;
  }
  std::wstring commandLine = Quoted(Wide(program));
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
  std::wstring environment = EnvironmentBlock(setup.environment);

  // The child's ends are inheritable; the test's ends are not.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::wstring inputPath = setup.input.empty() ? std::wstring(L"NUL") : setup.input.wstring();
  const HANDLE input = CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE output = nullptr;
  HANDLE errors = nullptr;
  constexpr DWORD kPipeBytes = 1 << 20;
  CreatePipe(&running_->output.handle, &output, &inherit, kPipeBytes);
  CreatePipe(&running_->errors.handle, &errors, &inherit, kPipeBytes);
  for (const HANDLE ours : {running_->output.handle, running_->errors.handle}) {
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  }
  if (setup.outputClosed) {
    CloseHandle(running_->output.handle);  // the reader is gone before the child writes
    running_->output.handle = nullptr;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | (setup.ownConsole ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW),
                                      environment.data(), nullptr,
                                      &startup, &started);
  const DWORD error = GetLastError();
  for (const HANDLE handle : {input, output, errors}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!created) {
    ADD_FAILURE() << "cannot start " << program << ": error " << error;
    return;
  }
  CloseHandle(started.hThread);
  running_->process = started.hProcess;
  running_->id = started.dwProcessId;
}

namespace {

// The test's answer to the Ctrl-C it sends into a child's console while it is
// attached there: ignored. It stays installed, since Windows may run it after
// the test has left that console again.
BOOL WINAPI IgnoreCtrlC(DWORD event) { return event == CTRL_C_EVENT; }

}  // namespace

bool ChildProcess::SendCtrlC() const {
  if (running_->process == nullptr) return false;
  // Ctrl-C goes to every process of a console, from a process of that console:
  // the test joins the child's console for the moment it takes.
  FreeConsole();
  if (!AttachConsole(running_->id)) return false;
  SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
  const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  FreeConsole();
  return sent;
}

ChildProcess::~ChildProcess() {
  if (running_->process != nullptr) Wait(std::chrono::milliseconds(0));
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  Running& child = *running_;
  if (child.process == nullptr) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The pipes are read while the child runs, so that it never waits for room.
  bool ended = false;
  while (!(ended = WaitForSingleObject(child.process, 10) == WAIT_OBJECT_0) &&
         std::chrono::steady_clock::now() < deadline) {
    child.Drain();
  }
  int status = -1;
  if (ended) {
    DWORD code = 0;
    if (GetExitCodeProcess(child.process, &code)) status = static_cast<int>(code);
  } else {
    TerminateProcess(child.process, 1);
    WaitForSingleObject(child.process, INFINITE);
  }
  child.Drain();  // what the child wrote before it ended
  CloseHandle(child.process);
  child.process = nullptr;
  return status;
}

std::string ChildProcess::Output() const {
  running_->output.Drain();
  return WithLfLineEnds(running_->output.received);
}

std::string ChildProcess::Errors() const {
  running_->errors.Drain();
  return WithLfLineEnds(running_->errors.received);
}

}  // namespace zorvika::clitest
