// ProgramDirectory on Linux: the folder of the file /proc/self/exe links to;
// the system's program folders are /usr and /opt.
#include <filesystem>
#include <system_error>

#include "batch/files/program_directory.h"

namespace zorvika {

std::filesystem::path ProgramDirectory() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return executable.parent_path();
}

bool IsSystemProgramFolder(const std::filesystem::path& folder) {
  const std::filesystem::path normal = folder.lexically_normal();
  auto part = normal.begin();
  if (part == normal.end() || *part != "/") return false;
  ++part;
  return part != normal.end() && (*part == "usr" || *part == "opt");
}

}  // namespace zorvika
