// TemporaryFile on Windows: the file is created exclusively (CREATE_NEW) and
// held open without FILE_SHARE_DELETE for as long as its writer has it, so no
// one can delete or rename it meanwhile. It is flushed (FlushFileBuffers) and
// renamed over the target through its own handle, still open, so that another
// process's sweep of stale files cannot remove it between closing and renaming.
// A temporary file that can be deleted is not open anywhere: its writer is
// gone, so it is stale. Every path goes through the wide (W) functions.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

HANDLE Win32Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Renames the open `file` over `target` (an absolute path). The errors that
// another process's brief hold on `target` gives (another run renaming onto the
// same name, a virus scanner) are tried again for about two seconds; any other
// fails at once.
bool RenameOpenFile(HANDLE file, const std::filesystem::path& target) {
  const std::wstring name = target.wstring();
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
  constexpr int kTries = 40;
  for (int attempt = 1;; ++attempt) {
    if (SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) return true;
    const DWORD error = GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || attempt == kTries) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder) : path_(NewTemporaryFileName(folder)) {
  // Others may read it (when they let it be renamed: FILE_SHARE_DELETE), but
  // neither write, delete nor rename it while it is open; this handle may
  // rename it (DELETE access).
  const HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

TemporaryFile::~TemporaryFile() { Discard(); }

void TemporaryFile::Discard() {
  if (handle_ == kNoHandle) return;
  CloseHandle(Win32Handle(handle_));
  handle_ = kNoHandle;
  DeleteFileW(path_.c_str());
}

bool TemporaryFile::Write(const unsigned char* data, std::size_t size) {
  if (handle_ == kNoHandle) return false;
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(Win32Handle(handle_), data, piece, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
    written_ += written;
  }
  return true;
}

bool TemporaryFile::Truncate() {
  if (handle_ == kNoHandle) return false;
  written_ = 0;
  writtenBack_ = 0;
  LARGE_INTEGER start{};
  return SetFilePointerEx(Win32Handle(handle_), start, nullptr, FILE_BEGIN) &&
         SetEndOfFile(Win32Handle(handle_));
}

bool TemporaryFile::CommitAs(const std::filesystem::path& target) {
  if (handle_ == kNoHandle) return false;
  std::error_code error;
  const std::filesystem::path absoluteTarget = std::filesystem::absolute(target, error);
  const HANDLE file = Win32Handle(handle_);
  if (error || !FlushFileBuffers(file) || !RenameOpenFile(file, absoluteTarget)) {
    Discard();
    return false;
  }
  // The new name to the disk as well, as a rename with write-through would.
  FlushFileBuffers(file);
  CloseHandle(file);
  handle_ = kNoHandle;
  return true;
}

bool RemoveUnlessStillWritten(const std::filesystem::path& file) {
  // Fails with a sharing violation while the writer still has it open.
  return DeleteFileW(file.c_str()) != 0;
}

}  // namespace zorvika
