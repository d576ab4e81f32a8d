// Opening a file on Windows hands it to ShellExecuteW from a thread of its
// own: a file of a type nothing opens is refused by the shell, and that
// reaches the caller as a failure instead of a crash or a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "app/toolkit/scratch_folder.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/open_path.h"

namespace zorvika {
namespace {

TEST(OpenPathWin32Test, FileThatNothingOpensIsReportedAsAFailure) {
  testing::EnsureToolkit();
  testing::ScratchFolder scratch;
  const std::filesystem::path file = scratch.path() / L"a & b %PATH% \u96E8.zorvika-nothing-opens";
  std::ofstream(file) << "x";
  std::mutex mutex;
  std::string why;
  std::atomic<bool> told{false};
  OpenWithSystem(file, [&](const std::string& reason) {
    const std::lock_guard lock(mutex);
    why = reason;
    told = true;
  });
  ASSERT_TRUE(testing::WaitUntil([&] { return told.load(); }, std::chrono::milliseconds(20000)));
  const std::lock_guard lock(mutex);
  EXPECT_NE(why.find("ShellExecute"), std::string::npos) << why;
}

}  // namespace
}  // namespace zorvika
