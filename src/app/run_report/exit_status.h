// How a run of the job ended, as the command line's exit status and the last
// line of a run report say it.
#pragma once

#include "batch/job/job_events.h"

namespace zorvika {

constexpr int kExitAllSaved = 0;    // every row of every page was saved
constexpr int kExitSomeFailed = 1;  // a row, a listing page, a list of saved videos or a command failed
constexpr int kExitUsage = 2;       // a bad option, page range or settings file; nothing was fetched
constexpr int kExitStopped = 130;   // stopped by Ctrl-C (SIGINT), SIGTERM or SIGHUP, or the window closed

// The status of a job that counted `counts`: kExitStopped when it was stopped,
// else kExitSomeFailed when a row, a page, a list of saved videos (the
// index, the archive) or a command after a saved video failed, else
// kExitAllSaved.
inline int ExitStatusOf(const JobCounts& counts, bool stopped) {
  if (stopped) return kExitStopped;
  const bool failed = counts.failedRows > 0 || counts.failedPages > 0 || counts.listFailures > 0 ||
                      counts.failedCommands > 0;
  return failed ? kExitSomeFailed : kExitAllSaved;
}

}  // namespace zorvika
