// TemporaryFile on Windows: the file is created exclusively (CREATE_NEW) and
// held open without FILE_SHARE_DELETE for as long as its writer has it, so no
// one can delete or rename it meanwhile. It is flushed (FlushFileBuffers) before
// MoveFileExW renames it over the target with write-through. A temporary file
// that can be deleted is not open anywhere: its writer is gone, so it is stale.
// Every path goes through the wide (W) functions.
#include <windows.h>

#include <algorithm>

#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

HANDLE Win32Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder) : path_(NewTemporaryFileName(folder)) {
  // Others may read it, but neither write, delete nor rename it while it is open.
  const HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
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
  if (!FlushFileBuffers(Win32Handle(handle_))) {
    Discard();
    return false;
  }
  // The rename needs the file closed: it is opened without FILE_SHARE_DELETE.
  CloseHandle(Win32Handle(handle_));
  handle_ = kNoHandle;
  if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(path_.c_str());
    return false;
  }
  return true;
}

bool RemoveUnlessStillWritten(const std::filesystem::path& file) {
  // Fails with a sharing violation while the writer still has it open.
  return DeleteFileW(file.c_str()) != 0;
}

}  // namespace zorvika
