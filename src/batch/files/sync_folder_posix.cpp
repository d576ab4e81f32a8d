// SyncFolder on POSIX: fsync on the folder opened read-only.
#include "batch/files/sync_folder.h"

#include <fcntl.h>
#include <unistd.h>

namespace zorvika {

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace zorvika
