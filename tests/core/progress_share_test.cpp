// The share of a download received so far, as the progress bar and the
// terminal show it.
#include "core/progress_share.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zorvika {
namespace {

TEST(ProgressPercentTest, ShareOfTheExpectedBytes) {
  struct Case {
    std::int64_t received, expected;
    int percent;
  };
  for (const Case c : {Case{0, 200, 0}, Case{50, 200, 25}, Case{199, 200, 99}, Case{200, 200, 100},
                       Case{300, 200, 100}, Case{10, -1, -1}, Case{10, 0, -1}}) {
    EXPECT_EQ(ProgressPercent(c.received, c.expected), c.percent) << c.received << " of " << c.expected;
  }
}

}  // namespace
}  // namespace zorvika
