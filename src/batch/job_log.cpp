/*
 * Writes one message at the end of the log box, led by the ClockStamp() text.
 */
#include "batch/job_log.h"

#include "batch/clock_stamp.h"
#include "core/text_ops.h"

namespace zorvika {

void AppendLog(WindowControls& controls, const Text& message) {
  controls.AppendText(kLogBox, Concat({ClockStamp(), message}));
}

}  // namespace zorvika
