// Where the program's own files are: the settings file looked for when
// --config names none, and the window's state file, found through the
// platform (settings_file_posix.cpp, settings_file_win32.cpp).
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

// The main window's state file (app/window/window_state.h):
// $XDG_STATE_HOME/zorvika/window-state, with ~/.local/state for XDG_STATE_HOME
// when that is unset or not absolute; on Windows
// %LOCALAPPDATA%\Zorvika\window-state (the local application data folder).
// Empty when no such folder is known. It need not exist.
std::filesystem::path DefaultWindowStateFile();

}  // namespace zorvika
