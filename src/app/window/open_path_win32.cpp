// OpenWithSystem and ShowInFolder on Windows: ShellExecuteW on a thread of
// its own (it may load shell extensions and take a while), and Explorer
// started by CreateProcessW with /select, and the path; nothing goes through
// cmd.exe.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <thread>
#include <utility>

#include "app/window/open_path.h"

namespace zorvika {
namespace {

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

void OpenWithSystem(const std::filesystem::path& file, OpenFailed failed) {
  std::thread([path = file.native(), failed = std::move(failed)] {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) CoUninitialize();
    // Values above 32 mean it was handed to a program.
    if (result <= 32 && failed) failed("ShellExecute failed with code " + std::to_string(result));
  }).detach();
}

void ShowInFolder(const std::filesystem::path& file, OpenFailed failed) {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    if (failed) failed("the Windows folder is unknown");
    return;
  }
  const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
  std::wstring commandLine = L"explorer.exe " + WideFromUtf8(ExplorerSelectArguments(Utf8Of(file)));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(explorer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    if (failed) failed("explorer.exe could not be started (error " + std::to_string(GetLastError()) + ")");
    return;
  }
  // Explorer goes on by itself; its exit status says nothing of success.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace zorvika
