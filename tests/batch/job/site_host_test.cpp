// Where the listing site is (the build's host, or the environment's override)
// and where the program lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch/files/program_directory.h"
#include "batch/job/site_host.h"
#include "test_platform.h"

namespace zorvika {
namespace {

// Restores the environment variable when the test ends.
class SiteHostTest : public ::testing::Test {
 protected:
  // Saves the current value of ZORVIKA_SITE_HOST and then unsets it, so each test starts from the
  // built-in host whatever environment the suite runs in. The value is copied into saved_ before
  // the unset.
  void SetUp() override {
    const char* value = std::getenv("ZORVIKA_SITE_HOST");
    hadValue_ = value != nullptr;
    if (hadValue_) saved_ = value;
    testing_platform::UnsetEnvironment("ZORVIKA_SITE_HOST");
  }
  // Puts the variable back as it was found: set to saved_ if it existed, even if empty, otherwise
  // unset. This undoes whatever the test set.
  void TearDown() override {
    if (hadValue_) {
      testing_platform::SetEnvironment("ZORVIKA_SITE_HOST", saved_);
    } else {
      testing_platform::UnsetEnvironment("ZORVIKA_SITE_HOST");
    }
  }

 private:
  // Tells an absent variable apart from one set to an empty string, which saved_ alone cannot do.
  bool hadValue_ = false;
  std::string saved_;
};

TEST_F(SiteHostTest, TheEnvironmentOverridesTheBuiltInHost) {
  const Text builtIn = SiteHost();
  EXPECT_FALSE(builtIn.empty());
  testing_platform::SetEnvironment("ZORVIKA_SITE_HOST", "127.0.0.1:8080");
  EXPECT_EQ(SiteHost(), Text("127.0.0.1:8080"));
  // An empty override counts as none, so SiteHost falls back to the built-in host.
  testing_platform::SetEnvironment("ZORVIKA_SITE_HOST", "");
  EXPECT_EQ(SiteHost(), builtIn);
}

TEST(ListingAddressTest, JoinsSchemeHostPathAndPage) {
  EXPECT_EQ(ListingAddress("h", "7"), Text("http://h/video/7"));
  EXPECT_EQ(ListingAddress("127.0.0.1:8080", "-2"), Text("http://127.0.0.1:8080/video/-2"));
}

TEST(ProgramDirectoryTest, HoldsTheRunningProgram) {
  EXPECT_TRUE(std::filesystem::is_regular_file(ProgramDirectory() / ZORVIKA_TEST_PROGRAM_FILE));
}

}  // namespace
}  // namespace zorvika
