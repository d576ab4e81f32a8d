// The tests' own platform helpers behave alike on Linux and Windows.
#include "test_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zorvika::testing_platform {
namespace {

// The variable is removed again at the end so that later tests and the child processes they start
// do not see it.
TEST(TestPlatformTest, SetsAndRemovesEnvironmentVariables) {
  SetEnvironment("ZORVIKA_TEST_PLATFORM", "127.0.0.1:8080");
  ASSERT_NE(std::getenv("ZORVIKA_TEST_PLATFORM"), nullptr);
  EXPECT_STREQ(std::getenv("ZORVIKA_TEST_PLATFORM"), "127.0.0.1:8080");
  UnsetEnvironment("ZORVIKA_TEST_PLATFORM");
  EXPECT_EQ(std::getenv("ZORVIKA_TEST_PLATFORM"), nullptr);
}

// Both directories are removed at the end; std::filesystem::remove deletes a directory only while
// it is empty, which is also checked for the first one.
TEST(TestPlatformTest, MakesAFreshEmptyDirectoryEachTime) {
  const std::filesystem::path first = MakeTemporaryDirectory("zorvika-test-");
  const std::filesystem::path second = MakeTemporaryDirectory("zorvika-test-");
  EXPECT_NE(first, second);
  EXPECT_TRUE(std::filesystem::is_directory(first));
  EXPECT_TRUE(std::filesystem::is_empty(first));
  EXPECT_EQ(first.filename().string().rfind("zorvika-test-", 0), 0u) << first;
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

}  // namespace
}  // namespace zorvika::testing_platform
