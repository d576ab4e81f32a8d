/*
 * Prefixes each log message with the current clock stamp and appends it to the log box.
 */
#include "batch/job/job_log.h"

#include "batch/job/clock_stamp.h"
#include "core/text_ops.h"

namespace zorvika {

void AppendLog(WindowControls& controls, const Text& message) {
  controls.AppendText(kLogBox, Concat({ClockStamp(), message}));
}

}  // namespace zorvika
