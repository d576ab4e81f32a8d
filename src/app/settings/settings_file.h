// Where the settings file is looked for when --config names none, found through
// the platform (settings_file_posix.cpp, settings_file_win32.cpp).
#pragma once

#include <filesystem>

namespace zorvika {

// The default settings file as --help names it.
#ifdef _WIN32
inline constexpr const char* kSettingsFileHelp = "%APPDATA%\\Zorvika\\zorvika.conf";
#else
inline constexpr const char* kSettingsFileHelp = "$XDG_CONFIG_HOME/zorvika/zorvika.conf, else ~/.config/zorvika/zorvika.conf";
#endif

// The default settings file: $XDG_CONFIG_HOME/zorvika/zorvika.conf, with
// ~/.config for XDG_CONFIG_HOME when that is unset or not absolute; on Windows
// %APPDATA%\Zorvika\zorvika.conf (the roaming application data folder). Empty
// when no such folder is known. It need not exist.
std::filesystem::path DefaultSettingsFile();

}  // namespace zorvika
