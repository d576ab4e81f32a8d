/*
 * Makes a fresh, randomly named empty folder under the system temp directory and removes it with
 * its contents when the value is destroyed. FilesBelow walks a folder recursively and returns its
 * regular files, minus lock files, as sorted UTF-8 paths relative to it.
 */
#include "app/toolkit/scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <system_error>

namespace zorvika::testing {

ScratchFolder::ScratchFolder() {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("zorvika-app-" + std::to_string(random()));
    std::error_code error;
    // A name already taken gives false with no error, so the loop draws another random number; a
    // real failure aborts, since no folder can be made.
    if (std::filesystem::create_directory(path_, error)) return;  // false: it exists already, or failed
    if (error) std::abort();
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Errors are swallowed so a destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // The walk stops quietly at the first error, keeping the files found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() == ".lock") continue;
    const std::u8string name = std::filesystem::relative(it->path(), folder).generic_u8string();
    files.emplace_back(name.begin(), name.end());
  }
  // Sorted so that tests compare the list without caring about directory order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zorvika::testing
