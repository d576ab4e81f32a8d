#include "batch/files/xdg_user_dirs.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>

namespace zorvika {
namespace {

constexpr std::string_view kVideosVariable = "XDG_VIDEOS_DIR";

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of "$HOME" or "${HOME}" at the start of `value`, 0 when neither is
// there ("$HOMEDIR" is another variable).
std::size_t HomeReferenceLength(std::string_view value) {
  if (value.starts_with("${HOME}")) return 7;
  if (value.starts_with("$HOME") && (value.size() == 5 || !IsNameCharacter(value[5]))) return 5;
  return 0;
}

// The shell word `value` (the text after "XDG_VIDEOS_DIR="): a double-quoted
// string or a bare word, with $HOME at its start replaced by `home`. Nothing
// when the quotes are not closed or $HOME is needed but unknown.
std::optional<std::string> ShellValue(std::string_view value, const std::string& home) {
  const bool quoted = value.starts_with('"');
  if (quoted) value.remove_prefix(1);
  std::string result;
  if (const std::size_t length = HomeReferenceLength(value); length > 0) {
    if (home.empty()) return std::nullopt;
    result = home;
    value.remove_prefix(length);
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted && c == '"') return result;
    if (!quoted && (c == ' ' || c == '\t' || c == ';')) return result;
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      // Inside double quotes a backslash quotes only these four; before any
      // other character it stays.
      if (quoted && next != '$' && next != '`' && next != '"' && next != '\\') result += c;
      result += next;
      continue;
    }
    result += c;
  }
  if (quoted) return std::nullopt;
  return result;
}

// The value of the last usable XDG_VIDEOS_DIR line of the file `file`, as above.
std::optional<std::string> VideosLineOf(const std::filesystem::path& file, const std::string& home) {
  std::ifstream in(file);
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    std::string_view rest = line;
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!rest.starts_with(kVideosVariable) || rest.substr(kVideosVariable.size(), 1) != "=") continue;
    rest.remove_prefix(kVideosVariable.size() + 1);
    std::optional<std::string> value = ShellValue(rest, home);
    if (value && IsAbsolute(*value)) found = std::move(value);
  }
  return found;
}

}  // namespace

std::filesystem::path XdgVideosFolder(const XdgEnvironment& environment) {
  if (IsAbsolute(environment.videosDir)) return environment.videosDir;
  std::filesystem::path configHome;
  if (IsAbsolute(environment.configHome)) {
    configHome = environment.configHome;
  } else if (!environment.home.empty()) {
    configHome = std::filesystem::path(environment.home) / ".config";
  }
  if (!configHome.empty()) {
    if (const std::optional<std::string> line = VideosLineOf(configHome / "user-dirs.dirs", environment.home)) {
      return *line;
    }
  }
  if (environment.home.empty()) return {};
  return std::filesystem::path(environment.home) / "Videos";
}

}  // namespace zorvika
