// Reads a run report (run_report.h) back, to try again what that run did not
// save: the rows that ended failed and the listing pages that could not be
// read. Every line must be one the report writes; anything else is refused
// with its line, so that a file that is not a report fetches nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/job/batch_job.h"

namespace zorvika {

// What reading a report gave: the plan, or the line at fault (from 1; 0 for
// the file as a whole) and what is wrong there, in UTF-8.
struct ReportRead {
  std::optional<RetryPlan> plan;
  int line = 0;
  std::string what;
};

// The plan of the report `text` (JSON Lines in UTF-8): every row line whose
// outcome is download-failed or save-failed, once per address, with its page,
// number, title and address (in code page 936), and every page-unreadable
// line's page, once each. Saved, already-there and in-archive rows and the end
// line add nothing; blank lines are passed over; a report cut short by a kill
// (no end line) is read as far as it goes. Not JSON, a line of another shape
// (a type that is not row, page-unreadable or end, a field missing or of
// another kind, a page below 1, an unknown outcome) or a text without one
// report line: the line at fault and what is wrong there.
// ReadReport("{\"type\":\"page-unreadable\",\"page\":2}\n").plan->pages == {2};
// ReadReport("hello\n").line == 1.
ReportRead ReadReport(std::string_view text);

}  // namespace zorvika
