// The taskbar button's progress as a job's events move it.
#include "app/job_view/taskbar_progress.h"

#include <gtest/gtest.h>

namespace zorvika {
namespace {

using State = TaskbarProgress::State;

// With an open-ended range the total is unknown, so the button stays indeterminate with zero
// counts however many pages finish. The first failed row switches it to the error state with a
// full bar, 1000 of 1000.
TEST(TaskbarProgressTest, AnOpenEndedRangeGoesOnWithoutAShareUntilSomethingFails) {
  JobProgressCount count;
  count.Start(PageRange{.first = 4, .last = 4, .openEnded = true});
  count.PageStarted();
  count.RowListed();
  count.RowEnded(false);
  count.PageFinished();
  EXPECT_EQ(count.Shown(), (TaskbarProgress{State::kIndeterminate, 0, 0}));
  count.PageStarted();
  count.RowListed();
  count.RowEnded(true);
  EXPECT_EQ(count.Shown(), (TaskbarProgress{State::kError, 1000, 1000}));
}

TEST(TaskbarProgressTest, ANewJobStartsAfreshAndAnEmptyRangeShowsNoShare) {
  JobProgressCount count;
  count.Start(PageRange{.first = 1, .last = 2});
  count.PageUnreadable();
  // Each page in the range counts as 1000 units, so pages 1 to 2 give a total of 2000; an
  // unreadable page marks its 1000 units done and sets the error state.
  EXPECT_EQ(count.Shown(), (TaskbarProgress{State::kError, 1000, 2000}));
  // Start clears the previous job's error and counts rather than adding to them.
  count.Start(PageRange{.first = 1, .last = 1});
  EXPECT_EQ(count.Shown(), (TaskbarProgress{State::kNormal, 0, 1000}));
  count.Start(PageRange{.first = 5, .last = 2});  // first above last: nothing to do
  EXPECT_EQ(count.Shown(), (TaskbarProgress{State::kIndeterminate, 0, 0}));
  // The widest range does not overflow.
  count.Start(PageRange{.first = -2147483647 - 1, .last = 2147483647});
  // From -2^31 to 2^31-1 is 2^32 pages; times 1000, that total only fits in 64 bits.
  EXPECT_EQ(count.Shown().total, 4294967296ull * 1000);
}

TEST(TaskbarProgressTest, AtTheEndOnlyAFailureStaysOnTheButton) {
  // A default TaskbarProgress clears the button; saved and already-saved rows leave nothing shown.
  EXPECT_EQ(TaskbarProgressAtEnd(JobCounts{.savedRows = 3, .alreadySavedRows = 2}), TaskbarProgress{});
  for (JobCounts failed : {JobCounts{.failedRows = 1}, JobCounts{.failedPages = 1}, JobCounts{.listFailures = 1},
                           JobCounts{.failedCommands = 1}}) {
    // Each of the four kinds of failure alone leaves the error state on a full bar of 1 of 1.
    EXPECT_EQ(TaskbarProgressAtEnd(failed), (TaskbarProgress{State::kError, 1, 1}));
  }
}

}  // namespace
}  // namespace zorvika
