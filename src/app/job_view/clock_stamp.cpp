/*
 * Builds the "HH:MM:SS " stamp that begins each log line, padding every clock field to two digits.
 */
#include "app/job_view/clock_stamp.h"

#include <string>


namespace zorvika {
namespace {

// A field below 10 gets a leading "0".
std::string TwoDigits(int value) {
  std::string digits = std::to_string(value);
  // Only values below 10 get the "0", so 9 becomes "09" and 23 stays "23".
  return value < 10 ? "0" + digits : digits;
}

}  // namespace

Text ClockStampAt(const TimeOfDay& time) {
  return Text(TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second) + " ");
}

Text ClockStamp() { return ClockStampAt(LocalTimeOfDay()); }

}  // namespace zorvika
