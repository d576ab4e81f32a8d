// The platform backends of the batch job: the program's folder and the local time.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "batch/clock_stamp.h"
#include "batch/site_host.h"

namespace zorvika {
namespace {

TEST(ProgramDirectoryTest, HoldsThisTestProgram) {
  const std::filesystem::path directory = ProgramDirectory();
  EXPECT_TRUE(directory.is_absolute()) << directory;
  EXPECT_TRUE(std::filesystem::is_regular_file(directory / ZORVIKA_TEST_PROGRAM_FILE)) << directory;
}

// The C library's local time now, as a number of seconds since midnight.
int CLibrarySecondsOfDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::tm local = *std::localtime(&now);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

TEST(LocalTimeOfDayTest, AgreesWithTheCLibrarysLocalTime) {
  const int before = CLibrarySecondsOfDay();
  const TimeOfDay time = LocalTimeOfDay();
  const int after = CLibrarySecondsOfDay();
  const int seconds = time.hour * 3600 + time.minute * 60 + time.second;
  EXPECT_GE(time.hour, 0);
  EXPECT_LE(time.hour, 23);
  EXPECT_GE(time.minute, 0);
  EXPECT_LE(time.minute, 59);
  EXPECT_GE(time.second, 0);
  EXPECT_LE(time.second, 59);
  // Midnight may pass between the readings; then only the ranges above hold.
  if (before <= after) {
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
  }
}

}  // namespace
}  // namespace zorvika
