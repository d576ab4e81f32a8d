// What tests need from the platform, the same on Linux and Windows: the status
// of the fatal exit, environment variables, and a fresh temporary directory.
#pragma once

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

}  // namespace zorvika::testing_platform
