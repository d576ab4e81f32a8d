// The tool's one job: for every page of the range typed into the main window,
// fetch and scan the listing page, fill the result list, download every video
// and log each stage with a time stamp.
#pragma once

#include "batch/job/job_context.h"
#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"

namespace zorvika {

// The body of the worker thread. Returns when the range is done, or at once
// when context.stop fires (then without touching the controls again).
void RunBatch(WindowControls& controls, const BatchContext& context);

}  // namespace zorvika
