// A job given a pause between requests: the site sees the starts of its
// requests, listing and videos, at least that far apart, across all parallel
// transfers; a range draws each gap from it; a retry and a wait the site asked
// for keep their own pauses; a stop ends a pending pause at once.
#include <gtest/gtest.h>

#include <algorithm>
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

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kVideoBytes = 210000;

// The site records when it has read a request's head, on a thread it starts
// for the connection, not when the job let the request start: on a busy
// machine (the sanitizers, other builds on two cores) either side may be held
// up for tens of milliseconds, which shortens the next gap the site sees by
// as much as it lengthens this one. Below the least gap, that much is allowed
// for each gap; the span of all the requests, which such delays do not
// shorten beyond one, is held to the sum of the gaps. Under Wine on a busy
// machine the first request, which sets up the first connection, was seen to
// arrive 56 ms after its turn; requests that were not spaced at all would
// arrive within a few milliseconds of each other.
constexpr milliseconds kArrivalSlack{80};
// Above the most a range allows, a gap may grow while no transfer is ready to
// ask (the listing being read, a transfer writing its file).
constexpr milliseconds kSchedulingSlack{60};

double Ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

class RequestSpacingTest : public BatchTest {
 protected:
  // Page 1 lists `count` videos at /v/1/<i>; video i answers `firstAnswers[i]`
  // to its first request when given, and the whole video afterwards.
  void ListVideos(int count, const std::vector<Reply>& firstAnswers = {}) {
    videos_ = count;
    demo::SitePage page{1, {}};
    for (int i = 0; i < count; ++i) page.videos.push_back(Video("v" + std::to_string(i), kVideoBytes));
    Reply listing;
    listing.body = demo::ListingPageHtml(page, site.HostPort());
    site.Script("/video/1", {listing});
    for (int i = 0; i < count; ++i) {
      Reply whole;
      whole.body = demo::VideoBody(1, i, kVideoBytes);
      std::vector<Reply> replies;
      if (static_cast<std::size_t>(i) < firstAnswers.size() && firstAnswers[static_cast<std::size_t>(i)].status != 0) {
        replies.push_back(firstAnswers[static_cast<std::size_t>(i)]);
      }
      replies.push_back(whole);
      site.Script(VideoPath(i), replies);
    }
  }

  static std::string VideoPath(int i) { return "/v/1/" + std::to_string(i); }

  BatchContext SpacedContext(RequestSpacing spacing) const {
    BatchContext context = Context(demo::DemoSite({}));
    context.siteHost = Text(site.HostPort());
    context.parallelTransfers = 4;
    context.requestSpacing = spacing;
    return context;
  }

  JobCounts Run(const BatchContext& context) {
    zorvika::RunJob(context, [] { return PageRange{1, 1}; }, notices);
    return notices.counts;
  }

  // Every request the site saw, listing and videos, in the order they arrived.
  std::vector<SeenRequest> AllSeen() {
    std::vector<SeenRequest> all = site.Seen("/video/1");
    for (int i = 0; i < videos_; ++i) {
      for (const SeenRequest& seen : site.Seen(VideoPath(i))) all.push_back(seen);
    }
    std::sort(all.begin(), all.end(),
              [](const SeenRequest& a, const SeenRequest& b) { return a.arrived < b.arrived; });
    return all;
  }

  // The gaps between the arrivals of consecutive requests.
  static std::vector<Clock::duration> Gaps(const std::vector<SeenRequest>& seen) {
    std::vector<Clock::duration> gaps;
    for (std::size_t i = 1; i < seen.size(); ++i) gaps.push_back(seen[i].arrived - seen[i - 1].arrived);
    return gaps;
  }

  static std::string Shown(const std::vector<Clock::duration>& gaps) {
    std::string shown;
    for (const Clock::duration gap : gaps) shown += std::to_string(static_cast<int>(Ms(gap))) + " ";
    return shown + "ms";
  }

  HostileSite site;
  NoticeObserver notices;
  int videos_ = 0;
};

TEST_F(RequestSpacingTest, FourParallelTransfersTogetherKeepTheGapBetweenStarts) {
  ListVideos(8);
  const milliseconds wait(150);
  const JobCounts counts = Run(SpacedContext({wait, wait}));
  EXPECT_EQ(counts.savedRows, 8);

  const std::vector<SeenRequest> seen = AllSeen();
  ASSERT_EQ(seen.size(), 9u);
  const std::vector<Clock::duration> gaps = Gaps(seen);
  for (const Clock::duration gap : gaps) EXPECT_GE(gap, wait - kArrivalSlack) << Shown(gaps);
  // Four transfers kept to one schedule: nine starts take eight gaps, not two.
  EXPECT_GE(seen.back().arrived - seen.front().arrived, 8 * wait - kArrivalSlack) << Shown(gaps);
}

TEST_F(RequestSpacingTest, ARangeDrawsEachGapWithinIt) {
  ListVideos(12);
  const milliseconds least(100);
  const milliseconds most(200);
  const JobCounts counts = Run(SpacedContext({least, most}));
  EXPECT_EQ(counts.savedRows, 12);

  const std::vector<SeenRequest> seen = AllSeen();
  const std::vector<Clock::duration> gaps = Gaps(seen);
  ASSERT_EQ(gaps.size(), 12u);
  EXPECT_GE(seen.back().arrived - seen.front().arrived, 12 * least - kArrivalSlack) << Shown(gaps);
  for (const Clock::duration gap : gaps) {
    EXPECT_GE(gap, least - kArrivalSlack) << Shown(gaps);
    EXPECT_LE(gap, most + kSchedulingSlack) << Shown(gaps);
  }
  // Drawn anew each time: twelve gaps of a 100 ms range do not all fall
  // within 20 ms of each other (a chance of about 12 * 0.2^11).
  const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
  EXPECT_GT(*longest - *shortest, milliseconds(20)) << Shown(gaps);
}

TEST_F(RequestSpacingTest, ARetryAndAWaitTheSiteAskedForKeepTheirOwnPauses) {
  // Video 0 fails its first request (a retry after its pause); video 1 is
  // answered 429 asking for a second's wait.
  Reply unavailable;
  unavailable.status = 503;
  unavailable.body = "busy";
  Reply tooMany;
  tooMany.status = 429;
  tooMany.extraHeaders = "Retry-After: 1\r\n";
  tooMany.body = "slow down";
  ListVideos(6, {unavailable, tooMany});
  const milliseconds wait(100);
  BatchContext context = SpacedContext({wait, wait});
  context.retryPauses.assign(4, milliseconds(200));
  const JobCounts counts = Run(context);
  EXPECT_EQ(counts.savedRows, 6);
  ASSERT_EQ(notices.waits.size(), 1u);

  const std::vector<SeenRequest> seen = AllSeen();
  ASSERT_EQ(seen.size(), 1u + 6u + 2u);
  const std::vector<Clock::duration> gaps = Gaps(seen);
  for (const Clock::duration gap : gaps) EXPECT_GE(gap, wait - kArrivalSlack) << Shown(gaps);
  EXPECT_GE(seen.back().arrived - seen.front().arrived, 7 * wait + std::chrono::seconds(1) - kArrivalSlack)
      << Shown(gaps);

  // The retry came after its own pause...
  const std::vector<SeenRequest> retried = site.Seen(VideoPath(0));
  ASSERT_EQ(retried.size(), 2u);
  EXPECT_GE(retried[1].arrived - retried[0].answered, milliseconds(200));
  // ... and no request came within the second the site asked for.
  const SeenRequest refused = site.Seen(VideoPath(1)).front();
  for (const SeenRequest& request : seen) {
    if (request.arrived <= refused.arrived) continue;
    EXPECT_GE(request.arrived - refused.answered, std::chrono::seconds(1))
        << Ms(request.arrived - refused.answered) << " ms after the 429";
  }
}

TEST_F(RequestSpacingTest, AStopEndsAPendingPauseAtOnce) {
  ListVideos(2);
  const std::chrono::seconds wait(600);
  std::thread stopper([this] {
    while (site.RequestsFor("/video/1") == 0) std::this_thread::sleep_for(milliseconds(10));
    std::this_thread::sleep_for(milliseconds(200));
    stop.request_stop();
  });
  const Clock::time_point start = Clock::now();
  Run(SpacedContext({wait, wait}));
  stopper.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(site.RequestsFor(VideoPath(0)), 0);  // the listing went; the pause held the rest
}

TEST_F(RequestSpacingTest, WithoutSpacingRequestsStartTogether) {
  // Four videos on four transfers: asked for together, not a gap apart.
  ListVideos(4);
  const JobCounts counts = Run(SpacedContext({}));
  EXPECT_EQ(counts.savedRows, 4);
  const std::vector<SeenRequest> seen = AllSeen();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_LT(seen.back().arrived - seen[1].arrived, milliseconds(500)) << Shown(Gaps(seen));
}

}  // namespace
}  // namespace zorvika::batchtest
