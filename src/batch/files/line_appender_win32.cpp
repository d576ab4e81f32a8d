// LineAppender on Windows: the file is shared for reading, writing and
// deletion, and every line is written with one WriteFile at the end of the file
// while an exclusive LockFileEx is held. The lock covers one byte far beyond
// any real end of file, so that it keeps other writers out without refusing
// the readers that load the list meanwhile. Under the lock the open file is
// compared with the one the name names (volume and file number), since a
// Rewrite elsewhere may have renamed a new file over it (another platform's
// run writing to a shared folder). Rewrite itself does nothing here.
#include <windows.h>

#include <optional>
#include <string>

#include "batch/files/line_appender.h"

namespace zorvika {
namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// How often a writer opens the file again when another writer replaced it
// between its open and its lock: far more than runs ever share one folder.
constexpr int kReopenTurns = 64;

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

// The volume and file number of an open file, which tell two files apart.
struct FileIdentity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(file, &information) == 0) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

}  // namespace

LineAppender::LineAppender(std::filesystem::path file, TornLastLine torn) : file_(std::move(file)), torn_(torn) {}

LineAppender::~LineAppender() { Close(); }

void LineAppender::Close() {
  if (handle_ != kNoHandle) CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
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

bool LineAppender::HandleIsNamedFile() const {
  // Opened for no access at all, so that it neither needs nor refuses any share mode.
  const HANDLE named = CreateFileW(file_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const std::optional<FileIdentity> namedIdentity = IdentityOf(named);
  CloseHandle(named);
  const std::optional<FileIdentity> openIdentity = IdentityOf(Handle(handle_));
  return namedIdentity && openIdentity && *namedIdentity == *openIdentity;
}

bool LineAppender::Append(std::string_view line) {
  // Another writer's Rewrite may replace the file between our open and our
  // lock; each such replacement costs one more turn.
  for (int turn = 0; turn < kReopenTurns; ++turn) {
    if (!Open()) return false;
    {
      const FileLock lock(Handle(handle_));
      if (!lock.locked()) return false;
      if (HandleIsNamedFile()) return AppendLocked(Handle(handle_), line, torn_);
    }
    Close();
  }
  return false;
}

bool LineAppender::Rewrite(const std::function<std::string(std::string_view)>&) {
  // A file cannot be replaced by a rename while any handle holds it open, and
  // every writer holds the list open for as long as its job runs (the lock
  // lives on that handle): the rename would wait for the other runs and then
  // fail. So the list is left as it is; it stays whole and correct, only larger.
  return false;
}

}  // namespace zorvika
