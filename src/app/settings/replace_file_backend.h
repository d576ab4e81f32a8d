// The platform's part of ReplaceFileContents (replace_file.h), called once the
// file's folder is there: a temporary file written, flushed and renamed over
// the file. Backends: replace_file_posix.cpp, replace_file_win32.cpp; only
// replace_file.cpp calls it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zorvika {

// ReplaceFileContents but for the folder, which exists (or `file` names none
// and lies in the current folder): the same result, the same hook.
std::string ReplaceFileInItsFolder(const std::filesystem::path& file, const std::string& bytes,
                                   const std::function<void()>& afterTemporaryWritten);

}  // namespace zorvika
