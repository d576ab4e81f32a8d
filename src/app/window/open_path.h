// Hands a saved video to the system: opens it with its default program, or
// shows it in its folder, selected where the file manager can. The path goes
// to the opener as one argument, never through a shell. One backend per
// platform: open_path_posix.cpp (xdg-open, the file manager over D-Bus),
// open_path_win32.cpp (ShellExecuteW, Explorer /select,).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zorvika {

// Told why the system could not be asked (UTF-8), possibly on another thread.
using OpenFailed = std::function<void(const std::string& why)>;

// Asks the system to open `file` with its default program and returns at once.
// Linux: `xdg-open <file>`; Windows: ShellExecuteW "open". When the opener
// cannot be started or reports a failure, `failed` is told why.
void OpenWithSystem(const std::filesystem::path& file, OpenFailed failed);

// Asks the system to show `file` in its folder, selected, and returns at once.
// Linux: the file manager's ShowItems over D-Bus (FileManagerShowItemsCommand),
// and when that fails, `xdg-open <folder>`; Windows: Explorer with
// /select, (ExplorerSelectCommandLine). When nothing could be started,
// `failed` is told why.
void ShowInFolder(const std::filesystem::path& file, OpenFailed failed);

// The rules the backends build their commands by, the same on every platform:

// `path` (bytes, absolute) as a file: URI, every byte but the unreserved
// ones (letters, digits, - . _ ~) and / percent-encoded.
// FileUri("/v/a b,c.mp4") == "file:///v/a%20b%2Cc.mp4".
std::string FileUri(const std::string& path);

// The command that asks the session's file manager to show `path` selected.
// FileManagerShowItemsCommand("/v/a.mp4") == {"dbus-send", "--session",
// "--print-reply", "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
// "org.freedesktop.FileManager1.ShowItems", "array:string:file:///v/a.mp4", "string:"}.
std::vector<std::string> FileManagerShowItemsCommand(const std::string& path);

// Explorer's command line after its program name for showing `path` (UTF-8)
// selected: /select, and the path in double quotes (a Windows path holds no
// double quote; a comma or space in it stays part of the path).
// ExplorerSelectArguments("C:\\v\\a b.mp4") == "/select,\"C:\\v\\a b.mp4\"".
std::string ExplorerSelectArguments(const std::string& path);

}  // namespace zorvika
