/*
 * Refuses answers by trying: it creates a probe file and, when that works, deletes it and answers
 * false.
 */
#include <fstream>
#include <system_error>

#include "read_only_folder.h"

namespace zorvika::testing_platform {

bool ReadOnlyFolder::Refuses() const {
  const std::filesystem::path probe = folder_ / "read-only-probe";
  if (!std::ofstream(probe)) return true;
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return false;
}

}  // namespace zorvika::testing_platform
