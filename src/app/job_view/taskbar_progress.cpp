/*
 * Tracks a job's progress for the taskbar button. Start resets all state from the page range. For
 * each page, PageStarted, RowListed and RowEnded feed the current page's row counts, and
 * PageFinished or PageUnreadable moves to the next page and clears those counts. Shown turns the
 * state into 1000 units a page. TaskbarProgressAtEnd looks only at a job's final counts.
 */
#include "app/job_view/taskbar_progress.h"

#include <algorithm>

namespace zorvika {

void JobProgressCount::Start(const PageRange& range) {
  *this = JobProgressCount();
  openEnded_ = range.openEnded;
  if (!range.openEnded && range.first <= range.last) {
    // The span is computed in 64 bits, so last - first + 1 cannot wrap. For example, range 3..5
    // gives 3 pages. An inverted range leaves pages_ at 0, which Shown treats like an open-ended
    // one.
    pages_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(range.last) - range.first + 1);
  }
}

void JobProgressCount::PageStarted() {
  rowsListed_ = 0;
  rowsEnded_ = 0;
}

void JobProgressCount::RowListed() { ++rowsListed_; }

void JobProgressCount::RowEnded(bool failed) {
  // The clamp stops an end without a matching listing from pushing the page's share past a whole
  // page.
  rowsEnded_ = std::min(rowsEnded_ + 1, rowsListed_);
  // Once set, failed_ stays true until the next Start, so the bar stays red.
  failed_ = failed_ || failed;
}

void JobProgressCount::PageUnreadable() {
  failed_ = true;
  PageFinished();  // an unreadable page is as far as the job gets with it
}

void JobProgressCount::PageFinished() {
  // The clamp keeps the bar from going past the end if more pages finish than the range holds.
  pagesDone_ = std::min(pagesDone_ + 1, pages_);
  rowsListed_ = 0;
  rowsEnded_ = 0;
}

TaskbarProgress JobProgressCount::Shown() const {
  const TaskbarProgress::State going = failed_ ? TaskbarProgress::State::kError : TaskbarProgress::State::kNormal;
  if (openEnded_ || pages_ == 0) {
    // No known end: going on, or a full red bar once something failed.
    if (failed_) return {TaskbarProgress::State::kError, kUnitsPerPage, kUnitsPerPage};
    return {TaskbarProgress::State::kIndeterminate, 0, 0};
  }
  // The current page's share in units. For 5 of 20 rows ended: 5 * 1000 / 20 = 250. With no rows
  // listed yet, the share is 0 rather than a division by zero.
  const std::uint64_t page = rowsListed_ == 0 ? 0 : rowsEnded_ * kUnitsPerPage / rowsListed_;
  // The bar never passes its maximum of pages_ * 1000.
  return {going, std::min(pagesDone_ * kUnitsPerPage + page, pages_ * kUnitsPerPage), pages_ * kUnitsPerPage};
}

TaskbarProgress TaskbarProgressAtEnd(const JobCounts& counts) {
  const bool failed =
      counts.failedRows + counts.failedPages + counts.listFailures + counts.failedCommands > 0;
  if (!failed) return {};
  return {TaskbarProgress::State::kError, 1, 1};
}

}  // namespace zorvika
