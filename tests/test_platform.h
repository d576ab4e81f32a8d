// What tests need from the platform, the same on Linux and Windows: the status
// of the fatal exit, environment variables, a fresh temporary directory, and
// whether Wine runs the program.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorvika::testing_platform {

// The status a parent sees after RunTimeError's exit code -1: its low eight bits
// (255) on POSIX systems, the whole 32-bit value (-1) on Windows.
#ifdef _WIN32
inline constexpr int kFatalExitStatus = -1;
#else
inline constexpr int kFatalExitStatus = 255;
#endif

// Sets the environment variable `name` to `value` (empty is a value too on POSIX;
// on Windows an empty value removes the variable).
inline void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// Removes the environment variable `name`, if it is set.
inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// Creates a new empty directory below the system's temporary directory, named
// `prefix` and a random suffix, and returns its path. Throws when that fails.
// MakeTemporaryDirectory("zorvika-app-") == "/tmp/zorvika-app-3f9a0c1d" (for example).
inline std::filesystem::path MakeTemporaryDirectory(const std::string& prefix) {
  std::random_device entropy;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / (prefix + std::to_string(entropy()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) return candidate;  // false: it existed
  }
  throw std::runtime_error("could not create a temporary directory below " + base.string());
}

// Whether this Windows program runs under Wine (whose ntdll exports
// wine_get_version), for the few places where Wine's DLLs fall short of Windows.
inline bool RunningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace zorvika::testing_platform
