// DefaultSettingsFile on Linux: the XDG base directory rule for the config home.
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

}  // namespace

std::filesystem::path DefaultSettingsFile() {
  std::filesystem::path configHome = Variable("XDG_CONFIG_HOME");
  if (!configHome.is_absolute()) {
    std::string home = Variable("HOME");
    if (home.empty()) {
      const passwd* entry = ::getpwuid(::getuid());
      if (entry != nullptr && entry->pw_dir != nullptr) home = entry->pw_dir;
    }
    if (home.empty()) return {};
    configHome = std::filesystem::path(home) / ".config";
  }
  return configHome / "zorvika" / "zorvika.conf";
}

}  // namespace zorvika
