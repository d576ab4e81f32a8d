// The job behind the main window's download button: the page range read from
// the page boxes, and every event of the job shown in the window's controls,
// the rows in the result list with each row's status and progress in its last
// column, and a time-stamped line in the log box for each stage.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "app/job_view/window_rows.h"
#include "app/toolkit/window_controls.h"
#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

// What a job of the window shows and tells beyond its own events.
struct WindowJobExtras {
  // A log message shown once right after the start line (the settings file
  // the job runs with); none when empty.
  Text startNote{};
  // Told every event of the job as well (the run report); none when null.
  JobObserver* alsoTell = nullptr;
  // Told every change of the list's rows as typed values, in the order the
  // list gets them (called on the job's thread); none when empty.
  std::function<void(const RowsChange&)> rowsChanged{};
};

// How a job of the window went, as its controls show it.
struct WindowJobEnd {
  // The rows whose outcome the list showed, counted by outcome.
  JobCounts counts{};
  // Rows of the list (indices from 0) that show no outcome: the rows of the
  // page a stopped job was on that had not finished. Empty after a whole job.
  std::vector<int> unfinishedRows{};
  // The job was stopped before its end.
  bool stopped = false;
  // From the start to the end (or the stop).
  std::chrono::steady_clock::duration elapsed{};
};

// The body of the worker thread the download button starts: logs the start
// (and extras.startNote), disables the button, reads the range from 编辑框1 and 编辑框2 (the leading
// number of each, cut toward zero; 0 when there is none), runs the job and
// enables the button again at its end. Returns soon after context.stop fires,
// without touching the controls again. Gives how the job went.
WindowJobEnd RunBatch(WindowControls& controls, const BatchContext& context, const WindowJobExtras& extras = {});

// A row of the list to fetch again: where the list shows it, and its entry.
struct RetriedRow {
  int listRow = 0;
  ListedRow listed;
};

// RunBatch for rows already in the list (failed ones, say): logs what is
// retried, runs them as one job (RunRetryJob, with the same rules for each
// row), and shows each row's events on its own list row, which first loses
// its old status; the list gets no new row and no other row changes.
WindowJobEnd RunRetryBatch(WindowControls& controls, const BatchContext& context,
                           const std::vector<RetriedRow>& rows, const WindowJobExtras& extras = {});

}  // namespace zorvika
