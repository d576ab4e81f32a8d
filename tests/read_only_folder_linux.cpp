// ReadOnlyFolder on Linux: the folder's write bits removed and, when the test
// runs as root, CAP_DAC_OVERRIDE removed from the calling thread's effective
// capabilities (it stays permitted, so it can be raised again). Threads take
// their capabilities from the thread that starts them.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "read_only_folder.h"

namespace zorvika::testing_platform {
namespace {

// Raises or drops CAP_DAC_OVERRIDE in the calling thread's effective set.
bool SetPermissionOverride(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned word = CAP_DAC_OVERRIDE / 32;
  const unsigned bit = 1u << (CAP_DAC_OVERRIDE % 32);
  data[word].effective = on ? (data[word].effective | bit) : (data[word].effective & ~bit);
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  permissions_ = std::filesystem::status(folder_).permissions();
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  if (::geteuid() == 0) overrideDropped_ = SetPermissionOverride(false);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (overrideDropped_) SetPermissionOverride(true);
  std::error_code ignored;
  std::filesystem::permissions(folder_, permissions_, ignored);
}

const char* ReadOnlyFolder::Why() const {
  return "this process writes into a folder without write permission all the same";
}

}  // namespace zorvika::testing_platform
