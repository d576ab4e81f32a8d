/*
 * Shows how a window job ended: SummaryOf folds the counts of a WindowJobEnd into a JobSummary,
 * and ShowJobEnd marks a stopped job's unfinished rows and then logs the summary, so the summary
 * line is the log's last line for every job.
 */
#include "app/job_view/job_end_view.h"

#include "app/job_view/main_window_controls.h"

namespace zorvika {

JobSummary SummaryOf(const WindowJobEnd& end) {
  JobSummary summary;
  summary.saved = end.counts.savedRows;
  // Rows already saved and rows found in the archive share one count, since neither was fetched
  // again.
  summary.alreadyThere = end.counts.alreadySavedRows + end.counts.archivedRows;
  summary.failed = end.counts.failedRows;
  summary.failedPages = end.counts.failedPages;
  summary.stopped = static_cast<int>(end.unfinishedRows.size());
  summary.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(end.elapsed);
  return summary;
}

void ShowJobEnd(WindowControls& window, const WindowJobEnd& end) {
  if (end.stopped) {
    for (const int row : end.unfinishedRows) window.SetCellText(kResultList, row, kStatusColumn, StoppedStatus());
    window.AppendText(kLogBox, LogLine(JobStoppedMessage()));
  }
  window.AppendText(kLogBox, LogLine(JobSummaryMessage(SummaryOf(end))));
}

}  // namespace zorvika
