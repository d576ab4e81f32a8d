// LineAppender on POSIX systems: the file is opened with O_APPEND, every line
// is written with one write() while an exclusive flock is held, and the tail
// is checked under that same lock, so that only a writer that died can have
// left a last line without its line end. Under the lock the open file is
// compared with the one the name names (device and inode), since a Rewrite
// elsewhere may have renamed a new file over it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "batch/files/line_appender.h"
#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// How often a writer opens the file again when another writer replaced it
// between its open and its lock: far more than runs ever share one folder.
constexpr int kReopenTurns = 64;

// Holds the exclusive lock of an open file for as long as it lives.
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {
    int result = 0;
    do {
      result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    locked_ = result == 0;
  }
  ~FileLock() {
    if (locked_) ::flock(fd_, LOCK_UN);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

// The file's size after its last line end (0 when it holds none), read
// backwards from `size`; -1 when it cannot be read.
off_t EndOfLastWholeLine(int fd, off_t size) {
  char buffer[4096];
  while (size > 0) {
    const off_t start = size > static_cast<off_t>(sizeof buffer) ? size - static_cast<off_t>(sizeof buffer) : 0;
    const ssize_t got = ::pread(fd, buffer, static_cast<std::size_t>(size - start), start);
    if (got != size - start) return -1;
    for (ssize_t k = got - 1; k >= 0; --k) {
      if (buffer[k] == '\n') return start + k + 1;
    }
    size = start;
  }
  return 0;
}

// Writes all of `bytes`; false on failure.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}


// Appends `line` to the locked file `fd` as Append describes.
bool AppendLocked(int fd, std::string_view line, TornLastLine torn) {
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) return false;
  std::string bytes;
  off_t start = size;
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) return false;
  if (last != '\n') {
    if (torn == TornLastLine::kEnd) {
      bytes = "\n";
    } else {
      start = EndOfLastWholeLine(fd, size);
      if (start < 0 || ::ftruncate(fd, start) != 0) return false;
    }
  }
  bytes.append(line);
  if (WriteAll(fd, bytes.data(), bytes.size())) return true;
  // A short write (a full disk, say) leaves no part of the line behind.
  (void)!::ftruncate(fd, start);
  return false;
}

// The whole text of `fd`, or none when it cannot be read.
std::optional<std::string> ReadAll(int fd) {
  std::string text;
  char block[1 << 16];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
}

// Rewrite's work once `fd`, named `file`, is locked.
bool RewriteLocked(int fd, const std::filesystem::path& file,
                   const std::function<std::string(std::string_view)>& rewrite) {
  const std::optional<std::string> text = ReadAll(fd);
  if (!text) return false;
  return ReplaceThroughTemporaryFile(file, rewrite(*text));
}

// True when the open `fd` is still the file that the name `file` names
// (another writer's Rewrite has not replaced it).
bool IsNamedFile(int fd, const std::filesystem::path& file) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

LineAppender::LineAppender(std::filesystem::path file, TornLastLine torn) : file_(std::move(file)), torn_(torn) {}

LineAppender::~LineAppender() { Close(); }

void LineAppender::Close() {
  if (handle_ != kNoHandle) ::close(Fd(handle_));
  handle_ = kNoHandle;
}

bool LineAppender::Open() {
  if (handle_ != kNoHandle) return true;
  const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool LineAppender::Append(std::string_view line) {
  // Another writer's Rewrite may replace the file between our open and our
  // lock; each such replacement costs one more turn.
  for (int turn = 0; turn < kReopenTurns; ++turn) {
    if (!Open()) return false;
    {
      const FileLock lock(Fd(handle_));
      if (!lock.locked()) return false;
      if (IsNamedFile(Fd(handle_), file_)) return AppendLocked(Fd(handle_), line, torn_);
    }
    Close();
  }
  return false;
}

bool LineAppender::Rewrite(const std::function<std::string(std::string_view)>& rewrite) {
  for (int turn = 0; turn < kReopenTurns; ++turn) {
    if (!Open()) return false;
    std::optional<bool> done;
    {
      const FileLock lock(Fd(handle_));
      if (!lock.locked()) return false;
      // Renamed while the old file's lock is held: a writer waiting for
      // that lock finds the name moved on once it has it.
      if (IsNamedFile(Fd(handle_), file_)) done = RewriteLocked(Fd(handle_), file_, rewrite);
    }
    Close();
    if (done) return *done;
  }
  return false;
}

}  // namespace zorvika
