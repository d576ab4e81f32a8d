// LineAppender on Windows. A rename cannot replace a file that any handle holds
// open, so the list is opened only for the moment of each append or rewrite,
// and the writers' lock lives on a hidden file beside it, "<list>.lock", which
// is never replaced: an exclusive LockFileEx on one byte far beyond its end,
// which the system drops when its holder dies. Every line is written with one
// WriteFile at the end of the list while that lock is held; a rewrite under the
// same lock writes the new text into a temporary file and renames it over the
// list, so that a kill leaves the old list or the new one whole.
#include <windows.h>

#include <optional>
#include <string>

#include "batch/files/line_appender.h"
#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The locked byte: offset 2^62.
constexpr DWORD kLockOffsetHigh = 0x40000000;

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

// Holds the exclusive lock of an open file for as long as it lives.
class FileLock {
 public:
  explicit FileLock(HANDLE file) : file_(file) {
    OVERLAPPED position = At(0);
    position.OffsetHigh = kLockOffsetHigh;
    locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &position) != 0;
  }
  ~FileLock() {
    if (!locked_) return;
    OVERLAPPED position = At(0);
    position.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(file_, 0, 1, 0, &position);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return locked_; }

 private:
  HANDLE file_;
  bool locked_ = false;
};

bool ReadAt(HANDLE file, std::uint64_t offset, char* buffer, DWORD size) {
  OVERLAPPED position = At(offset);
  DWORD read = 0;
  return ReadFile(file, buffer, size, &read, &position) != 0 && read == size;
}

// The file's size after its last line end (0 when it holds none), read
// backwards from `size`; false when it cannot be read.
bool EndOfLastWholeLine(HANDLE file, std::uint64_t size, std::uint64_t& end) {
  char buffer[4096];
  while (size > 0) {
    const std::uint64_t start = size > sizeof buffer ? size - sizeof buffer : 0;
    if (!ReadAt(file, start, buffer, static_cast<DWORD>(size - start))) return false;
    for (std::uint64_t k = size - start; k > 0; --k) {
      if (buffer[k - 1] == '\n') {
        end = start + k;
        return true;
      }
    }
    size = start;
  }
  end = 0;
  return true;
}

bool CutAt(HANDLE file, std::uint64_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(file) != 0;
}

// Appends `line` to the locked `file` as Append describes.
bool AppendLocked(HANDLE file, std::string_view line, TornLastLine torn) {
  LARGE_INTEGER size;
  if (GetFileSizeEx(file, &size) == 0) return false;
  std::uint64_t start = static_cast<std::uint64_t>(size.QuadPart);
  std::string bytes;
  char last = '\n';
  if (start > 0 && !ReadAt(file, start - 1, &last, 1)) return false;
  if (last != '\n') {
    if (torn == TornLastLine::kEnd) {
      bytes = "\n";
    } else if (!EndOfLastWholeLine(file, start, start) || !CutAt(file, start)) {
      return false;
    }
  }
  bytes.append(line);
  OVERLAPPED position = At(start);
  DWORD written = 0;
  if (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &position) != 0 &&
      written == bytes.size()) {
    return true;
  }
  // A short write (a full disk, say) leaves no part of the line behind.
  CutAt(file, start);
  return false;
}

// Opens the list itself for reading and writing, creating it when missing;
// INVALID_HANDLE_VALUE when it cannot be. Sharing deletion lets a reader's
// handle stand aside for a rename, for as long as this one is closed again.
HANDLE OpenList(const std::filesystem::path& file) {
  return CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The whole text of the open `file`, or none when it cannot be read.
std::optional<std::string> ReadAll(HANDLE file) {
  std::string text;
  char block[1 << 16];
  for (std::uint64_t offset = 0;;) {
    OVERLAPPED position = At(offset);
    DWORD got = 0;
    if (ReadFile(file, block, sizeof block, &got, &position) == 0) {
      if (GetLastError() == ERROR_HANDLE_EOF) return text;
      return std::nullopt;
    }
    if (got == 0) return text;
    text.append(block, got);
    offset += got;
  }
}

// Closes a handle when it goes.
class ClosedAtEnd {
 public:
  explicit ClosedAtEnd(HANDLE handle) : handle_(handle) {}
  ~ClosedAtEnd() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ClosedAtEnd(const ClosedAtEnd&) = delete;
  ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Opens the lock file beside `list` into `handle` unless it is open already;
// false when it cannot be. Not shared for deletion: while a run holds it, it
// cannot be deleted from under the runs that share it.
bool OpenLockFile(const std::filesystem::path& list, std::intptr_t& handle) {
  constexpr std::intptr_t kNoHandle = -1;
  if (handle != kNoHandle) return true;
  std::filesystem::path lockName = list;
  lockName += ".lock";
  const HANDLE lock = CreateFileW(lockName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (lock == INVALID_HANDLE_VALUE) return false;
  handle = reinterpret_cast<std::intptr_t>(lock);
  return true;
}

}  // namespace

LineAppender::LineAppender(std::filesystem::path file, TornLastLine torn) : file_(std::move(file)), torn_(torn) {}

LineAppender::~LineAppender() { Close(); }

void LineAppender::Close() {
  if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
}

bool LineAppender::Open() {
  if (!OpenLockFile(file_, handle_)) return false;
  // The list is created now, so that a list that cannot be written is known
  // before the first line; under the lock, since a rewrite's new list may be
  // held by its writer for a moment after the rename.
  const FileLock lock(Handle(handle_));
  if (!lock.locked()) return false;
  const ClosedAtEnd list(OpenList(file_));
  return list.get() != INVALID_HANDLE_VALUE;
}

bool LineAppender::Append(std::string_view line) {
  if (!OpenLockFile(file_, handle_)) return false;
  const FileLock lock(Handle(handle_));
  if (!lock.locked()) return false;
  const ClosedAtEnd list(OpenList(file_));
  if (list.get() == INVALID_HANDLE_VALUE) return false;
  // Runs of earlier versions hold the list open and lock this byte of it
  // instead; taking it too keeps their lines and ours apart.
  const FileLock earlierRunsLock(list.get());
  if (!earlierRunsLock.locked()) return false;
  return AppendLocked(list.get(), line, torn_);
}

bool LineAppender::Rewrite(const std::function<std::string(std::string_view)>& rewrite) {
  if (!OpenLockFile(file_, handle_)) return false;
  const FileLock lock(Handle(handle_));
  if (!lock.locked()) return false;
  std::optional<std::string> text;
  {
    const ClosedAtEnd list(OpenList(file_));
    if (list.get() == INVALID_HANDLE_VALUE) return false;
    text = ReadAll(list.get());
  }  // closed before the rename, which no open handle of the list allows
  if (!text) return false;
  return ReplaceThroughTemporaryFile(file_, rewrite(*text));
}

}  // namespace zorvika
