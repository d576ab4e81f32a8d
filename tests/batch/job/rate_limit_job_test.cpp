// The job's rate limit: parallel transfers share one budget, so a job cannot
// come down faster than it allows, and a transfer kept slow on purpose is not
// taken for a stalled one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"
#include "batch/job/job_requests.h"
#include "batch/job/notice_observer.h"

namespace zorvika::batchtest {
namespace {

TEST_F(BatchTest, ParallelTransfersShareTheJobsRateLimit) {
  constexpr std::size_t kSize = 262144;
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 4; ++i) videos.push_back(Video("v" + std::to_string(i), kSize));
  demo::DemoSite site({{1, videos}});
  BatchContext context = Context(site);
  context.parallelTransfers = 4;
  context.limitRateBytesPerSecond = 512 * 1024;
  NoticeObserver observer;
  const auto start = std::chrono::steady_clock::now();
  zorvika::RunJob(context, [] { return PageRange{1, 1}; }, observer);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(observer.counts.savedRows, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(HoldsVideo(PageFolder("1") / ("v" + std::to_string(i) + ".mp4"), 1, i, kSize));
  }
  // 1 MiB at 512 KiB/s: 2 s; the budget starts empty, so at least 1 MiB less
  // one 16 KiB piece at the rate, 1.97 s, whatever four transfers do. (How
  // close to 2 s it stays is the benchmark's concern.)
  EXPECT_GE(seconds, 1.95);
}

struct LowSpeedCase {
  std::int64_t rate;
  int parallel;
  std::int64_t lowSpeed;
};

TEST(JobRequestsTest, ARateLimitLowersTheLowSpeedLimitBelowEachTransfersShare) {
  const LowSpeedCase cases[] = {
      {0, 4, 1024},            // no limit: the context's own
      {4096, 4, 512},          // 1024 B/s each: half of it
      {4096, 1, 1024},         // 4096 B/s: the context's is lower
      {100 << 20, 16, 1024},
      {1, 16, 1},              // never 0, which would switch the limit off
      {4096, 99, 128},         // parallel as the job clamps it: 16
  };
  for (const LowSpeedCase& c : cases) {
    BatchContext context;
    context.limitRateBytesPerSecond = c.rate;
    context.parallelTransfers = c.parallel;
    EXPECT_EQ(JobRequests::TransferLimitsOf(context).lowSpeedBytesPerSecond, c.lowSpeed) << c.rate << " " << c.parallel;
    EXPECT_EQ(JobRequests::TransferLimitsOf(context).lowSpeedWindow, context.limits.lowSpeedWindow);
  }
}

}  // namespace
}  // namespace zorvika::batchtest
