// LineAppender on Windows: the file is shared for reading, writing and
// deletion, and every line is written with one WriteFile at the end of the file
// while an exclusive LockFileEx is held. The lock covers one byte far beyond
// any real end of file, so that it keeps other writers out without refusing
// the readers that load the list meanwhile.
#include <windows.h>

#include <string>

#include "batch/files/line_appender.h"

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

}  // namespace

LineAppender::LineAppender(std::filesystem::path file, TornLastLine torn) : file_(std::move(file)), torn_(torn) {}

LineAppender::~LineAppender() {
  if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
}

bool LineAppender::Open() {
  if (handle_ != kNoHandle) return true;
  const HANDLE file = CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool LineAppender::Append(std::string_view line) {
  if (!Open()) return false;
  const HANDLE file = Handle(handle_);
  const FileLock lock(file);
  if (!lock.locked()) return false;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file, &size) == 0) return false;
  std::uint64_t start = static_cast<std::uint64_t>(size.QuadPart);
  std::string bytes;
  char last = '\n';
  if (start > 0 && !ReadAt(file, start - 1, &last, 1)) return false;
  if (last != '\n') {
    if (torn_ == TornLastLine::kEnd) {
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

}  // namespace zorvika
