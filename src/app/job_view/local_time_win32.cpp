// LocalTimeOfDay on Windows, through GetLocalTime.
#include <windows.h>

#include "batch/job/clock_stamp.h"

namespace zorvika {

TimeOfDay LocalTimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return TimeOfDay{local.wHour, local.wMinute, local.wSecond};
}

}  // namespace zorvika
