// The command line's arguments as the platform hands them over: read as UTF-8,
// and a folder argument turned into a path. One backend per platform
// (program_arguments_posix.cpp, program_arguments_win32.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorvika {

// The program's arguments, argv[0] first, in UTF-8. POSIX: argv as given (in
// the terminal's encoding, UTF-8 as a rule). Windows: the wide command line
// split as the C runtime splits it, so that a folder name outside the ANSI code
// page arrives whole; `argv` is not read there.
// `zorvika --output 视频` gives {"zorvika", "--output", "\xE8\xA7\x86\xE9\xA2\x91"}.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The path that an argument of Utf8Arguments names. POSIX: its bytes as given;
// Windows: the UTF-16 of its UTF-8. PathFromArgument("\xE8\xA7\x86") names 视.
std::filesystem::path PathFromArgument(const std::string& argument);

}  // namespace zorvika
