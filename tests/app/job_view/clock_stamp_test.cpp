// The log's time stamp: two digits per field, ":" between them, one space after,
// read from the platform's local time.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "app/job_view/clock_stamp.h"
#include "core/text_printing.h"

namespace zorvika {
namespace {

struct StampCase {
  TimeOfDay time;
  const char* stamp;
};

void PrintTo(const StampCase& c, std::ostream* out) {
  *out << c.time.hour << "h" << c.time.minute << "m" << c.time.second << "s";
}

class ClockStampAtTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(ClockStampAtTest, WritesTwoDigitsPerField) {
  EXPECT_EQ(ClockStampAt(GetParam().time), Text(GetParam().stamp));
}

INSTANTIATE_TEST_SUITE_P(Times, ClockStampAtTest,
                         ::testing::Values(StampCase{{9, 5, 3}, "09:05:03 "}, StampCase{{23, 59, 59}, "23:59:59 "},
                                           StampCase{{0, 0, 0}, "00:00:00 "}, StampCase{{10, 10, 10}, "10:10:10 "}));

TEST(ClockStampTest, IsTheLocalTimeOfDayNow) {
  const Text before = ClockStampAt(LocalTimeOfDay());
  const Text stamp = ClockStamp();
  const Text after = ClockStampAt(LocalTimeOfDay());
  EXPECT_EQ(stamp.length(), 9);
  EXPECT_TRUE(stamp == before || stamp == after) << stamp.bytes();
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
