// The job of the main window's download button with the tool's settings: the
// settings file read afresh at each start, so that the window runs with the
// same parallel transfers, skip-existing, output, site, proxy, rate limit and
// report as the command line.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/job_view/main_window_job.h"
#include "app/toolkit/window_controls.h"
#include "batch/job/job_context.h"

namespace zorvika {

// Reads `settingsFile` (none when empty or missing: `context` as it is, one
// video at a time), applies it to `context` and runs RunBatch, the log saying
// once after its start line which file was used, with a run report when the
// settings ask for one. A bad settings file, or a report that cannot be
// written: one log line names the file (and the line and what is wrong), and
// the job does not start, so the button stays enabled. Gives how the job
// went (RunBatch), or nothing when it did not start. A stopped job's report
// ends with its end object all the same. `rowsChanged` is told each change of
// the list's rows (WindowJobExtras).
std::optional<WindowJobEnd> RunWindowJob(WindowControls& controls, BatchContext context,
                                         const std::filesystem::path& settingsFile,
                                         const std::function<void(const RowsChange&)>& rowsChanged = {});

// The same for rows the list shows already: RunRetryBatch of `rows` with the
// settings of `settingsFile`, read and applied as RunWindowJob does.
std::optional<WindowJobEnd> RunWindowRetryJob(WindowControls& controls, BatchContext context,
                                              const std::filesystem::path& settingsFile,
                                              const std::vector<RetriedRow>& rows,
                                              const std::function<void(const RowsChange&)>& rowsChanged = {});

// The start context of the window: `context` with the site of `settingsFile`
// when it names one and reads well (标签1 shows the site).
BatchContext WithSettingsSite(BatchContext context, const std::filesystem::path& settingsFile);

}  // namespace zorvika
