// The tool's one job: for every page of a range, fetch and scan the listing
// page, list its rows, download every video into the page's folder, and report
// each step as a typed event (job_events.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "batch/job/job_context.h"
#include "batch/job/job_events.h"

namespace zorvika {

// The pages of a job, from `first` to `last`; none when first is above last.
// Open-ended: from `first` on, until a page lists no entry (`last` unused).
struct PageRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool openEnded = false;
};

// What a job tries again, from the report of an earlier run: rows fetched
// again as that run listed them (their listing pages are not requested), and
// listing pages that could not be read, requested and fetched whole.
struct RetryPlan {
  // Their ids number the rows of each page from 0, in the plan's order.
  std::vector<ListedRow> rows;
  std::vector<std::int32_t> pages;
};

// Runs one job on the calling thread. Reports JobStarted, then asks `pages`
// once for the range (the window reads its page boxes at that point, once the
// start is shown), then runs each page in turn and reports JobEnded. Returns
// at its next step once context.stop fires; no event reaches `observer` after
// that, and nothing half-written stays on disk.
// RunJob(context, [] { return PageRange{1, 3}; }, observer);
void RunJob(const BatchContext& context, const std::function<PageRange()>& pages, JobObserver& observer);

// Runs a job of `plan` as RunJob runs a range: the pages of its rows and its
// pages in ascending order, each page's events as RunJob sends them (a page of
// rows gets PageStarted, RowListed for its rows and PageListed without a
// request), with the same rules for each row (resume, skip, archive, index).
// RunRetryJob(context, {.rows = {failed}, .pages = {3}}, observer);
void RunRetryJob(const BatchContext& context, const RetryPlan& plan, JobObserver& observer);

}  // namespace zorvika
