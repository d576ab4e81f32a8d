// TemporaryFile on Linux: the file is created exclusively, holds an exclusive
// advisory lock (flock) for as long as its writer has it open, is flushed with
// fdatasync before the rename, and the rename itself is flushed through the
// folder. Writing back to the disk starts every few MB while the bytes arrive,
// so the flush at the end has little left to wait for. A temporary file whose
// lock can be taken has no writer any more: it is stale.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "batch/files/sync_folder.h"
#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

// Bytes written between two starts of write-back.
constexpr off_t kWriteBackStep = off_t{8} << 20;

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder) : path_(NewTemporaryFileName(folder)) {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    ::unlink(path_.c_str());
    return;
  }
  handle_ = fd;
}

TemporaryFile::~TemporaryFile() { Discard(); }

void TemporaryFile::Discard() {
  if (handle_ == kNoHandle) return;
  ::unlink(path_.c_str());  // while still locked, so no one else takes it for stale
  ::close(Fd(handle_));
  handle_ = kNoHandle;
}

bool TemporaryFile::Write(const unsigned char* data, std::size_t size) {
  if (handle_ == kNoHandle) return false;
  while (size > 0) {
    const ssize_t written = ::write(Fd(handle_), data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  const auto end = static_cast<off_t>(written_);
  if (end - static_cast<off_t>(writtenBack_) >= kWriteBackStep) {
    ::sync_file_range(Fd(handle_), static_cast<off_t>(writtenBack_), end - static_cast<off_t>(writtenBack_),
                      SYNC_FILE_RANGE_WRITE);
    writtenBack_ = written_;
  }
  return true;
}

bool TemporaryFile::Truncate() {
  if (handle_ == kNoHandle) return false;
  written_ = 0;
  writtenBack_ = 0;
  return ::ftruncate(Fd(handle_), 0) == 0 && ::lseek(Fd(handle_), 0, SEEK_SET) == 0;
}

bool TemporaryFile::CommitAs(const std::filesystem::path& target) {
  if (handle_ == kNoHandle) return false;
  if (::fdatasync(Fd(handle_)) != 0 || ::rename(path_.c_str(), target.c_str()) != 0) {
    Discard();
    return false;
  }
  ::close(Fd(handle_));
  handle_ = kNoHandle;
  SyncFolder(target.parent_path());
  return true;
}

bool RemoveUnlessStillWritten(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A writer holds its lock until it ends.
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(file.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace zorvika
