/*
 * Decides from one page's result whether the job's page range stops after that page. The checks
 * run in order, so an unreadable page of an open range gives kUnreadablePage rather than
 * kEmptyPage or kSavedRowFound.
 */
#include "batch/job/range_end.h"

#include <algorithm>

namespace zorvika {

bool HoldsRowSavedBeforeJob(const std::vector<RowEnd>& ends) {
  return std::any_of(ends.begin(), ends.end(), [](const RowEnd& end) {
    return end.savedBeforeJob && (end.outcome == RowOutcome::kAlreadySaved || end.outcome == RowOutcome::kInArchive);
  });
}

std::optional<RangeEnd> RangeEndAfter(const PageRange& range, bool breakOnExisting, const PageResult& page) {
  if (range.openEnded && page.unreadable) return RangeEnd::kUnreadablePage;
  if (range.openEnded && page.listedRows == 0) return RangeEnd::kEmptyPage;
  if (breakOnExisting && HoldsRowSavedBeforeJob(page.ends)) return RangeEnd::kSavedRowFound;
  return std::nullopt;
}

}  // namespace zorvika
