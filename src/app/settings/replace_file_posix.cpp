// ReplaceFileInItsFolder on POSIX: the temporary file is created exclusively with mode
// 0600, so that no one else can open it while it holds the new bytes, is given
// the old file's mode and owner, flushed with fsync and renamed over the file;
// the folder is flushed too, so that the rename lasts across a power cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/settings/read_settings.h"
#include "app/settings/replace_file_backend.h"
#include "batch/files/sync_folder.h"
#include "batch/files/temporary_file.h"

namespace zorvika {
namespace {

constexpr mode_t kNewFileMode = 0600;

std::string Failure(const std::filesystem::path& file, const std::string& step, int error) {
  return Utf8OfPath(file) + ": " + step + ": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string ReplaceFileInItsFolder(const std::filesystem::path& file, const std::string& bytes,
                                   const std::function<void()>& afterTemporaryWritten) {
  const std::filesystem::path folder = file.parent_path();
  struct stat old {};
  const bool exists = ::stat(file.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Failure(file, "cannot be read", errno);

  const std::filesystem::path temporary = NewTemporaryFileName(folder.empty() ? "." : folder);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return Failure(temporary, "cannot create a temporary file", errno);
  const auto fail = [&](const char* step) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return Failure(temporary, step, saved);
  };
  if (!WriteAll(fd, bytes)) return fail("cannot write");
  if (::fchmod(fd, exists ? (old.st_mode & 07777) : kNewFileMode) != 0) return fail("cannot set the mode");
  // Only a privileged process may give a file away; another keeps its own.
  if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return fail("cannot set the owner");
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (afterTemporaryWritten) afterTemporaryWritten();
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(temporary.c_str());
    return Failure(temporary, "cannot write", saved);
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temporary.c_str());
    return Failure(file, "cannot be replaced", saved);
  }
  SyncFolder(folder);
  return "";
}

}  // namespace zorvika
