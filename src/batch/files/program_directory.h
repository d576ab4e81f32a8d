// Where the program lives: the folder of the running executable, and whether it
// is a system folder, found through the platform (program_directory_linux.cpp,
// program_directory_win32.cpp).
#pragma once

#include <filesystem>

namespace zorvika {

// The directory of the running executable, without a trailing separator.
std::filesystem::path ProgramDirectory();

// True when `folder` lies in a folder where programs are installed for the
// whole system, whose programs never save beside themselves (an administrator
// or root could write there, which would put videos among the programs):
// /usr and /opt on Linux, Program Files (both of them) on Windows.
// IsSystemProgramFolder("/usr/bin") == true; IsSystemProgramFolder("/home/me/zorvika") == false.
bool IsSystemProgramFolder(const std::filesystem::path& folder);

}  // namespace zorvika
