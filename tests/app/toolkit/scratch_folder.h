// A scratch folder for the window tests that write files, and the files found
// below a folder, alike on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorvika::testing {

// A fresh empty folder, removed with everything in it when the value goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every regular file below `folder` but the lock files that Windows keeps
// beside the index and the archive ("*.lock"), as UTF-8 paths relative to it
// with "/" between the names, sorted: {"下载视频/1/a.mp4", ...}.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder);

}  // namespace zorvika::testing
