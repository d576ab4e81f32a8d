// The download of the listed rows of a job's pages: each video requested a
// bounded number of times and written into its page folder under a name made
// from its title, whole or not at all, by transfers that all pages share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "batch/job/event_gate.h"
#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "batch/job/job_requests.h"
#include "batch/job/saved_rows.h"

namespace zorvika {

// How many videos come down at once: context.parallelTransfers, within 1 to
// kMaxParallelTransfers.
std::size_t TransferCount(const BatchContext& context);

// The downloads of one job: TransferCount(context) transfers and one committer
// that gives finished files their names, shared by all pages; every request
// goes through `requests` (the job's proxy, rate limit and asked waits). A row
// that `saved` knows (SavedRows::Known) gets RowFinished alone; a row saved is
// recorded in `saved` once its file has its name. Rows are taken
// in the order they were queued, so the rows of the next page start as soon
// as a transfer is free, while the last rows of a page still come down.
//   JobDownloads downloads(context, events, requests, saved);
//   downloads.QueuePage(1, rowsOfPage1);
//   downloads.WaitForFreeTransfer();  // then read the next listing
//   downloads.QueuePage(2, rowsOfPage2);
//   downloads.WaitUntilDone();
class JobDownloads {
 public:
  JobDownloads(const BatchContext& context, EventGate& events, JobRequests& requests, SavedRows& saved);
  // Waits until everything queued has ended.
  ~JobDownloads();
  JobDownloads(const JobDownloads&) = delete;
  JobDownloads& operator=(const JobDownloads&) = delete;

  // Queues the rows listed on `page`, each into the page's folder below
  // context.programDirectory (temporary files a killed run left there are
  // removed first). Reports RowStarted, RowProgress and RowFinished for each
  // row through `events`, and PageFinished(page) once the last of them has
  // ended (at once for a page without rows). After a stop the rows left are
  // not started, and a row cut short is counted nowhere.
  void QueuePage(std::int32_t page, const std::vector<ListedRow>& rows);

  // Returns once fewer rows wait than there are transfers: a transfer is
  // about to be free, so the next page's rows are wanted soon.
  void WaitForFreeTransfer();

  // Returns once every queued row has ended and every finished file has its
  // name (or, after a stop, was given up).
  void WaitUntilDone();

  // How many rows were saved, failed or found saved already so far.
  JobCounts counts();

  // How the rows of `page` ended so far, in the order they ended; they are
  // forgotten here. Once WaitUntilDone returned: all of the page's rows.
  std::vector<RowEnd> TakeEnds(std::int32_t page);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The rows of one page through a JobDownloads of their own, waiting until
// they have all ended. Returns what became of them.
JobCounts DownloadRows(std::int32_t page, const std::vector<ListedRow>& rows, const BatchContext& context,
                       EventGate& events, JobRequests& requests, SavedRows& saved);

}  // namespace zorvika
