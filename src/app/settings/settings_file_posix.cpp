// DefaultSettingsFile and DefaultWindowStateFile on Linux: the XDG base
// directory rules for the config and state homes.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/settings/settings_file.h"

namespace zorvika {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The folder that the environment variable `name` names when it is absolute,
// else `belowHome` in the user's home folder; empty when no home is known.
std::filesystem::path BaseFolder(const char* name, const std::filesystem::path& belowHome) {
  std::filesystem::path folder = Variable(name);
  if (folder.is_absolute()) return folder;
  std::string home = Variable("HOME");
  if (home.empty()) {
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) home = entry->pw_dir;
  }
  if (home.empty()) return {};
  return std::filesystem::path(home) / belowHome;
}

}  // namespace

std::filesystem::path DefaultSettingsFile() {
  const std::filesystem::path configHome = BaseFolder("XDG_CONFIG_HOME", ".config");
  return configHome.empty() ? configHome : configHome / "zorvika" / "zorvika.conf";
}

std::filesystem::path DefaultWindowStateFile() {
  const std::filesystem::path stateHome = BaseFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
  return stateHome.empty() ? stateHome : stateHome / "zorvika" / "window-state";
}

}  // namespace zorvika
