// The download of one page's listed rows: each video requested a bounded
// number of times and written into its page folder under a name made from its
// title, whole or not at all.
#pragma once

#include <cstdint>
#include <vector>

#include "batch/job/event_gate.h"
#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "batch/job/job_requests.h"

namespace zorvika {

// Downloads the rows listed on `page` one after the other, in order, each into
// the page's folder below context.programDirectory (temporary files a killed
// run left there are removed first), reporting RowStarted, RowProgress and
// RowFinished for each through `events`, each request made through `requests`
// (the job's proxy, rate limit and asked waits). Returns how many were saved and how
// many failed; returns at its next step once the stop token fired (a row cut
// short then is counted nowhere).
JobCounts DownloadRows(std::int32_t page, const std::vector<ListedRow>& rows, const BatchContext& context,
                       EventGate& events, JobRequests& requests);

}  // namespace zorvika
