// ReplaceFileInItsFolder on Windows: the temporary file is created exclusively, flushed
// with FlushFileBuffers and moved over the file with MoveFileExW, replacing it
// and writing the move through to the disk before it returns. The new file
// takes its folder's access (the user's profile keeps it to the user).
#include <windows.h>

#include <algorithm>
#include <system_error>

#include "app/settings/read_settings.h"
#include "app/settings/replace_file_backend.h"
#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

std::string Failure(const std::filesystem::path& file, const std::string& step, DWORD error) {
  std::string message = std::system_category().message(static_cast<int>(error));
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return Utf8OfPath(file) + ": " + step + ": " + (message.empty() ? "error " + std::to_string(error) : message);
}

bool WriteAll(HANDLE handle, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

std::string ReplaceFileInItsFolder(const std::filesystem::path& file, const std::string& bytes,
                                   const std::function<void()>& afterTemporaryWritten) {
  const std::filesystem::path folder = file.parent_path();
  const std::filesystem::path temporary = NewTemporaryFileName(folder.empty() ? "." : folder);
  HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failure(temporary, "cannot create a temporary file", GetLastError());
  const auto fail = [&](const char* step) {
    const DWORD saved = GetLastError();
    CloseHandle(handle);
    DeleteFileW(temporary.c_str());
    return Failure(temporary, step, saved);
  };
  if (!WriteAll(handle, bytes)) return fail("cannot write");
  if (!FlushFileBuffers(handle)) return fail("cannot flush");
  if (afterTemporaryWritten) afterTemporaryWritten();
  CloseHandle(handle);
  if (!MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD saved = GetLastError();
    DeleteFileW(temporary.c_str());
    return Failure(file, "cannot be replaced", saved);
  }
  return "";
}

}  // namespace zorvika
