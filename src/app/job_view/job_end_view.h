// What the main window shows when a job has ended or was stopped: the rows it
// left unfinished marked as stopped, and the lines that close its log.
#pragma once

#include "app/job_view/job_words.h"
#include "app/job_view/main_window_job.h"
#include "app/toolkit/window_controls.h"

namespace zorvika {

// The counts of the summary line of a job that went as `end` says.
JobSummary SummaryOf(const WindowJobEnd& end);

// Shows the end of a job in the main window's controls: for a stopped job each
// unfinished row's status becomes 已停止 and the log gets JobStoppedMessage;
// then, for every job, the log gets its summary line (JobSummaryMessage).
void ShowJobEnd(WindowControls& window, const WindowJobEnd& end);

}  // namespace zorvika
