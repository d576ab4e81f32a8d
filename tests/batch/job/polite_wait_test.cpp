// A site that answers 429 or 503 with Retry-After holds back the whole job, every
// parallel transfer, for that long, said once; an answer asking for more than
// ten minutes is a failed try like any other.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"
#include "batch/job/hostile_site.h"
#include "batch/job/notice_observer.h"

namespace zorvika::batchtest {
namespace {

std::string GbkOf(const std::string& utf8) { return Utf8ToGbkText(utf8).bytes(); }

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kVideoBytes = 250000;

class PoliteWaitTest : public BatchTest {
 protected:
  // Page 1 lists `count` videos at /v/1/<i>; each answers `first` to its first
  // request when `first` is given for it, and the whole video afterwards.
  void ListVideos(int count, const std::vector<Reply>& firstAnswers) {
    demo::SitePage page{1, {}};
    for (int i = 0; i < count; ++i) page.videos.push_back(Video("v" + std::to_string(i), kVideoBytes));
    Reply listing;
    listing.body = demo::ListingPageHtml(page, site.HostPort());
    site.Script("/video/1", {listing});
    for (int i = 0; i < count; ++i) {
      Reply whole;
      whole.body = demo::VideoBody(1, i, kVideoBytes);
      std::vector<Reply> replies;
      if (static_cast<std::size_t>(i) < firstAnswers.size()) replies.push_back(firstAnswers[static_cast<std::size_t>(i)]);
      replies.push_back(whole);
      site.Script(VideoPath(i), replies);
    }
  }

  static std::string VideoPath(int i) { return "/v/1/" + std::to_string(i); }

  // Every request the site saw, listing and videos.
  std::vector<SeenRequest> AllSeen(int videos) {
    std::vector<SeenRequest> all = site.Seen("/video/1");
    for (int i = 0; i < videos; ++i) {
      for (const SeenRequest& seen : site.Seen(VideoPath(i))) all.push_back(seen);
    }
    return all;
  }

  JobCounts Run(int parallel) {
    BatchContext context = Context(demo::DemoSite({}));
    context.siteHost = Text(site.HostPort());
    context.parallelTransfers = parallel;
    zorvika::RunJob(context, [] { return PageRange{1, 1}; }, notices);
    return notices.counts;
  }

  static Reply TooManyRequests(const std::string& retryAfter) {
    Reply reply;
    reply.status = 429;
    reply.extraHeaders = "Retry-After: " + retryAfter + "\r\n";
    reply.body = "slow down";
    return reply;
  }

  HostileSite site;
  NoticeObserver notices;
};

TEST_F(PoliteWaitTest, A429WithRetryAfterHoldsBackEveryParallelTransferAndIsSaidOnce) {
  // The four videos asked for at once all answer 429 first; the four after
  // them would come down at once if only the transfer that got a 429 waited.
  // The refusals take a second to send, so that all four are on their way
  // before the first one is whole, however busy the machine.
  Reply tooMany = TooManyRequests("3");
  tooMany.bytesPerSecond = 9;
  ListVideos(8, {tooMany, tooMany, tooMany, tooMany});
  const JobCounts counts = Run(4);

  EXPECT_EQ(counts.savedRows, 8);
  EXPECT_EQ(counts.failedRows, 0);
  ASSERT_EQ(notices.waits.size(), 1u);
  EXPECT_EQ(notices.waits[0].host, site.HostPort());
  EXPECT_EQ(notices.waits[0].wait, seconds(3));

  const std::vector<SeenRequest> seen = AllSeen(8);
  ASSERT_EQ(seen.size(), 1u + 8u + 4u);
  Clock::time_point firstRefusal = Clock::time_point::max();
  for (const SeenRequest& request : seen) {
    if (request.status == 429) firstRefusal = std::min(firstRefusal, request.answered);
  }
  ASSERT_NE(firstRefusal, Clock::time_point::max());
  // Besides the listing and the four refused requests, which were on their
  // way at once, no request comes until three seconds after the first 429:
  // no video could end before a 429 was seen.
  for (const SeenRequest& request : seen) {
    if (request.status == 429 || request.arrived < firstRefusal) continue;
    EXPECT_GE(request.arrived, firstRefusal + seconds(3))
        << "a request came "
        << std::chrono::duration_cast<milliseconds>(request.arrived - firstRefusal).count()
        << " ms after the first 429";
  }
}

TEST_F(PoliteWaitTest, TheWindowsLogSaysOnceHowLong) {
  ListVideos(2, {TooManyRequests("1"), TooManyRequests("1")});
  BatchContext context = Context(demo::DemoSite({}));
  context.siteHost = Text(site.HostPort());
  context.parallelTransfers = 2;
  controls.texts[kFirstPageBox.bytes()] = "1";
  controls.texts[kLastPageBox.bytes()] = "1";
  RunBatch(controls, context);

  const std::string said = GbkOf(U8(u8"站点 ") + site.HostPort() + U8(u8" 要求等待1秒\r\n"));
  const std::size_t at = controls.log.find(said);
  ASSERT_NE(at, std::string::npos) << controls.log;
  EXPECT_EQ(controls.log.find(said, at + 1), std::string::npos) << controls.log;
  EXPECT_EQ(controls.log.substr(at - 9, 1).find_first_of("0123456789"), 0u);  // after its time stamp
}

TEST_F(PoliteWaitTest, A503WithADateIsAWaitToo) {
  // A date 2 s after the answer's own Date line, whatever our clock says.
  Reply unavailable;
  unavailable.status = 503;
  unavailable.extraHeaders =
      "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\nRetry-After: Sun, 06 Nov 1994 08:49:39 GMT\r\n";
  ListVideos(1, {unavailable});
  const JobCounts counts = Run(1);
  EXPECT_EQ(counts.savedRows, 1);
  ASSERT_EQ(notices.waits.size(), 1u);
  EXPECT_EQ(notices.waits[0].wait, seconds(2));
  const std::vector<SeenRequest> seen = site.Seen(VideoPath(0));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GE(seen[1].arrived, seen[0].answered + seconds(2));
}

TEST_F(PoliteWaitTest, AWaitOfMoreThanTenMinutesIsAFailedTryAndNotWaitedFor) {
  ListVideos(1, {TooManyRequests("601")});
  const auto start = Clock::now();
  const JobCounts counts = Run(1);
  EXPECT_LT(Clock::now() - start, seconds(60));
  EXPECT_EQ(counts.savedRows, 1);  // the next try, after the usual pause
  EXPECT_TRUE(notices.waits.empty());
  EXPECT_EQ(site.RequestsFor(VideoPath(0)), 2);
}

TEST_F(PoliteWaitTest, AStopEndsTheWaitAtOnce) {
  ListVideos(1, {TooManyRequests("600")});
  std::thread stopper([this] {
    while (notices.WaitsSeen() == 0) std::this_thread::sleep_for(milliseconds(10));
    std::this_thread::sleep_for(milliseconds(100));
    stop.request_stop();
  });
  const auto start = Clock::now();
  Run(2);
  stopper.join();
  EXPECT_LT(Clock::now() - start, seconds(30));
  EXPECT_EQ(site.RequestsFor(VideoPath(0)), 1);
}

}  // namespace
}  // namespace zorvika::batchtest
