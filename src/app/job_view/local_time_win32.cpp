// LocalTimeOfDay on Windows, through GetLocalTime.
#include <windows.h>

#include "app/job_view/clock_stamp.h"

namespace zorvika {

TimeOfDay LocalTimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return TimeOfDay{local.wHour, local.wMinute, local.wSecond};
}

}  // namespace zorvika
