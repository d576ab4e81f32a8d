// The job's log: time-stamped lines appended to the main window's log box.
#pragma once

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"
#include "core/text.h"

namespace zorvika {

// Appends ClockStamp() and `message` (which carries its own line end) to the
// log box 编辑框4. AppendLog(controls, "x\r\n") adds "09:05:03 x\r\n" at 9:05:03.
void AppendLog(WindowControls& controls, const Text& message);

}  // namespace zorvika
