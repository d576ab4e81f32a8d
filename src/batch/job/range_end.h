// The rules that end a job's page range before its last page: an open range
// ends at the first page that lists no entry or cannot be read, and a job that
// breaks on existing rows ends after the first page holding a row saved before
// the job began. Each decision is a plain function of one page's result.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "batch/job/batch_job.h"
#include "batch/job/job_events.h"

namespace zorvika {

// What the page loop keeps of one page.
struct PageResult {
  JobCounts counts{};
  bool unreadable = false;      // its listing could not be read
  std::size_t listedRows = 0;   // rows its listing held
  std::vector<RowEnd> ends{};   // how its rows ended, in the order they ended
};

// True when one of `ends` is a row saved before the job began (kAlreadySaved
// or kInArchive with savedBeforeJob), by whatever rule found it.
bool HoldsRowSavedBeforeJob(const std::vector<RowEnd>& ends);

// Why no page follows `page`, or none when the range goes on (it still ends
// after its last page, which the loop sees itself).
// RangeEndAfter({1, 0, true}, false, {.listedRows = 0}) == RangeEnd::kEmptyPage;
// RangeEndAfter({1, 9, false}, false, {.listedRows = 0}) == none: a closed range goes on.
std::optional<RangeEnd> RangeEndAfter(const PageRange& range, bool breakOnExisting, const PageResult& page);

}  // namespace zorvika
