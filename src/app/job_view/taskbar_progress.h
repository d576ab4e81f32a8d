// How far a job of the main window has come, as its taskbar button shows it:
// the pages of the range done plus the share of the current page's rows that
// ended, red from the first failure on; work without a known end (an
// open-ended range) shows as going on.
#pragma once

#include <cstdint>

#include "app/toolkit/window_controls.h"
#include "batch/job/batch_job.h"
#include "batch/job/job_events.h"

namespace zorvika {

class JobProgressCount {
 public:
  // A job of `range` begins: nothing done, nothing failed.
  void Start(const PageRange& range);
  void PageStarted();
  void RowListed();
  // A row shows its outcome; `failed` when it did not end saved or already there.
  void RowEnded(bool failed);
  // A page that could not be read: done, and a failure.
  void PageUnreadable();
  void PageFinished();

  // What the button shows now. For a range of 3 pages, page 1 done and 5 of
  // the 20 rows of page 2 ended: {kNormal, 1250, 3000}.
  TaskbarProgress Shown() const;

 private:
  static constexpr std::uint64_t kUnitsPerPage = 1000;

  std::uint64_t pages_ = 0;  // the pages of the range; 0 when open-ended
  bool openEnded_ = false;
  std::uint64_t pagesDone_ = 0;
  std::uint64_t rowsListed_ = 0;  // on the current page
  std::uint64_t rowsEnded_ = 0;   // on the current page
  bool failed_ = false;
};

// What the button shows once a job has ended or stopped: red and full when
// anything failed (a row, a page, a list of saved videos, a command), and
// nothing otherwise.
TaskbarProgress TaskbarProgressAtEnd(const JobCounts& counts);

}  // namespace zorvika
