// LineAppender on POSIX systems: the file is opened with O_APPEND, every line
// is written with one write() while an exclusive flock is held, and the tail
// is checked under that same lock, so that only a writer that died can have
// left a last line without its line end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "batch/files/line_appender.h"

namespace zorvika {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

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

}  // namespace

LineAppender::LineAppender(std::filesystem::path file, TornLastLine torn) : file_(std::move(file)), torn_(torn) {}

LineAppender::~LineAppender() {
  if (handle_ != kNoHandle) ::close(Fd(handle_));
}

bool LineAppender::Open() {
  if (handle_ != kNoHandle) return true;
  const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool LineAppender::Append(std::string_view line) {
  if (!Open()) return false;
  const int fd = Fd(handle_);
  const FileLock lock(fd);
  if (!lock.locked()) return false;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) return false;
  std::string bytes;
  off_t start = size;
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) return false;
  if (last != '\n') {
    if (torn_ == TornLastLine::kEnd) {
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

}  // namespace zorvika
