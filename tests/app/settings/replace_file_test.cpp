// ReplaceFileContents where the file's folder cannot be made: the folder is
// named with the system's reason and nothing is written.
#include "app/settings/replace_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#endif

#include "app/settings/read_settings.h"

namespace zorvika {
namespace {

TEST(ReplaceFileTest, AFolderThatCannotBeMadeIsNamedWithTheReasonAndNothingIsWritten) {
  std::random_device random;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() /
      ("zorvika-replace-file-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(scratch);
  // A file stands where the folder's parent would be.
  std::ofstream(scratch / "blocker", std::ios::binary) << "not a folder";
  const std::filesystem::path folder = scratch / "blocker" / "zorvika";

  const std::string failure = ReplaceFileContents(folder / "state", "first-page = 2\n");

  const std::string named = Utf8OfPath(folder) + ": cannot create the folder: ";
  EXPECT_THAT(failure, ::testing::StartsWith(named));
  EXPECT_GT(failure.size(), named.size()) << "no reason given";
  EXPECT_EQ(failure.find_first_of("\r\n"), std::string::npos) << failure;
#ifndef _WIN32
  EXPECT_EQ(failure, named + std::strerror(ENOTDIR));
#endif
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratch)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"blocker"});
  std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace zorvika
