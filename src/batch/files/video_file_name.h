// Where a listed video is stored: the page's folder below the program's
// directory, and a file name made from the title that always stays inside it and
// that the platform's file system accepts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/text.h"

namespace zorvika {

// The file system rules a video's file name must follow.
enum class FileNameRules {
  kPosix,    // Linux: no "/" and at most 255 bytes of UTF-8
  kWindows,  // Windows: no <>:"/\|?* nor control characters, no device names, at most 255 UTF-16 units
};

// The rules of the platform this program is built for.
#ifdef _WIN32
inline constexpr FileNameRules kPlatformFileNameRules = FileNameRules::kWindows;
#else
inline constexpr FileNameRules kPlatformFileNameRules = FileNameRules::kPosix;
#endif

// The longest file name under kPosix, in bytes of its encoding (UTF-8).
inline constexpr std::size_t kMaxFileNameBytes = 255;
// The longest file name under kWindows, in UTF-16 units.
inline constexpr std::size_t kMaxFileNameUtf16Units = 255;

// A path from UTF-8 bytes, made explicitly through UTF-16 (the form the wide
// Windows functions take), whatever the platform's own path encoding.
// PathFromUtf8("\xE6\xB5\xB7.mp4") is the path of the name 海.mp4 on every platform.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// A path from code page 936 text, converted explicitly, so it does not depend on
// the system's code page. PathFromGbk(Text("\xBA\xA3")) is the path 海.
std::filesystem::path PathFromGbk(const Text& text);

// programDirectory / "下载视频": the folder that holds the page folders.
// DownloadFolder("/opt/z") == "/opt/z/下载视频".
std::filesystem::path DownloadFolder(const std::filesystem::path& programDirectory);

// programDirectory / "下载视频" / pageNumber. The page number is the decimal
// text the batch job writes (digits and perhaps a leading "-").
// PageFolder("/opt/z", "3") == "/opt/z/下载视频/3".
std::filesystem::path PageFolder(const std::filesystem::path& programDirectory, const Text& pageNumber);

// The file name, in UTF-8, for a video with this title (code page 936) under
// `rules`: the title converted to UTF-8, every "?" removed, "\", "/" and the
// control characters 0x00-0x1F and 0x7F turned into "_", cut at a character
// boundary so that the name with ".mp4" fits the length limit, then ".mp4".
// Under kWindows also: <>:"|* become "_"; the name (before ".mp4") never ends in
// a dot or a space, those are dropped; a device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, CONIN$, CONOUT$, in any case, also followed by an extension or by
// spaces) gets a leading "_"; at most kMaxFileNameUtf16Units UTF-16 units.
// `suffix` (ASCII, such as " (2)") goes between the name and ".mp4" and counts
// toward the length limit; the name is cut, never the suffix.
// The result never holds a separator and always ends in ".mp4".
// VideoFileNameFor("what?", kPosix) == "what.mp4"; VideoFileNameFor("../a", kPosix) == ".._a.mp4";
// VideoFileNameFor("a:b.", kWindows) == "a_b.mp4"; VideoFileNameFor("con.txt", kWindows) == "_con.txt.mp4";
// VideoFileNameFor("a", kPosix, " (2)") == "a (2).mp4"; VideoFileNameFor("", either) == ".mp4".
std::string VideoFileNameFor(const Text& title, FileNameRules rules, std::string_view suffix = {});

// VideoFileNameFor(title, kPlatformFileNameRules, suffix).
std::string VideoFileName(const Text& title, std::string_view suffix = {});

}  // namespace zorvika
