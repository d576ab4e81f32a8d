// The download of one page's listed rows: each video requested a bounded
// number of times and written into its page folder under a name made from its
// title, whole or not at all.
#pragma once

#include <cstdint>
#include <vector>

#include "batch/job/event_gate.h"
#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "batch/job/saved_rows.h"

namespace zorvika {

// What became of a page's rows: counted, and each row's end in the order the
// rows ended.
struct PageRows {
  JobCounts counts;
  std::vector<RowEnd> ends;
};

// Downloads the rows listed on `page`, up to context.parallelTransfers at once,
// each into the page's folder below context.programDirectory (temporary files
// a killed run left there are removed first), reporting RowStarted,
// RowProgress and RowFinished for each through `events`. A row that `saved`
// knows (SavedRows::Known) gets RowFinished alone; a row saved is recorded in
// `saved` once its file has its name. Returns at its next step once the stop
// token fired (a row cut short then is counted nowhere).
PageRows DownloadRows(std::int32_t page, const std::vector<ListedRow>& rows, const BatchContext& context,
                      SavedRows& saved, EventGate& events);

}  // namespace zorvika
