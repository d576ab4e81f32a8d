// Replaces a file's bytes whole or not at all: the new bytes go to a temporary
// file beside it, flushed to the disk, which is then renamed over the file, so
// that a crash or a full disk leaves either the old file or the new one.
// The file's folder is made above the backends (replace_file.cpp); the rest is
// the platform's (replace_file_backend.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zorvika {

// Replaces the bytes of `file` with `bytes`. A new file is created with its
// folders, readable and writable by its owner only (POSIX mode 0600; on
// Windows it takes its folder's access, the user's own profile); a file that
// exists keeps its mode and, where the process may set it, its owner and group.
// Returns "" when done, else what failed, naming the file and the system's
// error (UTF-8); then the file is as it was and no temporary file is left.
// `afterTemporaryWritten`, when set, runs once the temporary file is written
// and flushed, just before the rename (tests stop the process there).
// ReplaceFileContents("/home/me/.config/zorvika/zorvika.conf", "parallel = 4\n") == "".
std::string ReplaceFileContents(const std::filesystem::path& file, const std::string& bytes,
                                const std::function<void()>& afterTemporaryWritten = nullptr);

}  // namespace zorvika
