// A folder that refuses new files to the test for a while, for the tests of what
// the program does where it may not write. Backends: read_only_folder_linux.cpp,
// read_only_folder_win32.cpp (test library zorvika_read_only_folder).
#pragma once

#include <filesystem>

namespace zorvika::testing_platform {

// While it lives, `folder` (which must exist) refuses new entries to the calling
// thread and to the threads it starts meanwhile: its write permission goes and,
// for root, whom permission bits do not stop, so does the calling thread's
// capability to override them. Both come back when it goes.
//   ReadOnlyFolder readOnly(folder);
//   if (!readOnly.Refuses()) GTEST_SKIP() << readOnly.Why();
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // True when a file really cannot be created in the folder (tried, not assumed).
  bool Refuses() const;
  // Why the folder could not be made read-only here, for the skip message.
  const char* Why() const;

 private:
  std::filesystem::path folder_;
  std::filesystem::perms permissions_{};
  bool overrideDropped_ = false;
};

}  // namespace zorvika::testing_platform
