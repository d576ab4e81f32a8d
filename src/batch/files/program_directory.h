// Where the program lives: the folder of the running executable, found through
// the platform (program_directory_linux.cpp, program_directory_win32.cpp).
#pragma once

#include <filesystem>

namespace zorvika {

// The directory of the running executable, without a trailing separator.
std::filesystem::path ProgramDirectory();

}  // namespace zorvika
