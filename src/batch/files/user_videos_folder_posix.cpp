// UserVideosFolder on Linux: the XDG lookup (xdg_user_dirs.h) on this process's
// environment; without $HOME, the home folder of the password database.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "batch/files/user_videos_folder.h"
#include "batch/files/xdg_user_dirs.h"

namespace zorvika {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::filesystem::path UserVideosFolder() {
  XdgEnvironment environment;
  environment.videosDir = Variable("XDG_VIDEOS_DIR");
  environment.configHome = Variable("XDG_CONFIG_HOME");
  environment.home = HomeFolder();
  return XdgVideosFolder(environment);
}

}  // namespace zorvika
