// A job through a real proxy (tinyproxy): every request, listing and videos,
// goes through it, with its credentials when it asks for them; a proxy that
// answers with an error fails that page alone; a proxy that cannot be reached
// is said once and ends the job after the first request's tries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"
#include "batch/job/hostile_site.h"
#include "batch/job/notice_observer.h"
#include "proxy_server.h"

namespace zorvika::batchtest {
namespace {

using testing_platform::ProxyServer;

constexpr std::size_t kVideoBytes = 220000;
constexpr int kVideos = 3;

class ProxyTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    demo::SitePage page{1, {}};
    for (int i = 0; i < kVideos; ++i) page.videos.push_back(Video("v" + std::to_string(i), kVideoBytes));
    Reply listing;
    listing.body = demo::ListingPageHtml(page, site.HostPort());
    site.Script("/video/1", {listing});
    site.Script("/video/2", {listing});
    for (int i = 0; i < kVideos; ++i) {
      Reply whole;
      whole.body = demo::VideoBody(1, i, kVideoBytes);
      site.Script("/v/1/" + std::to_string(i), {whole});
    }
  }

  JobCounts Run(const std::string& proxy, std::int32_t lastPage = 1) { return Run(proxy, lastPage, notices); }

  JobCounts Run(const std::string& proxy, std::int32_t lastPage, NoticeObserver& observer) {
    BatchContext context = Context(demo::DemoSite({}));
    context.siteHost = Text(site.HostPort());
    context.parallelTransfers = 2;
    context.proxy = Text(proxy);
    zorvika::RunJob(context, [lastPage] { return PageRange{1, lastPage}; }, observer);
    return observer.counts;
  }

  // Every request the site saw.
  std::vector<SeenRequest> AllSeen() {
    std::vector<SeenRequest> all = site.Seen("/video/1");
    for (int i = 0; i < kVideos; ++i) {
      for (const SeenRequest& seen : site.Seen("/v/1/" + std::to_string(i))) all.push_back(seen);
    }
    return all;
  }

  HostileSite site;
  NoticeObserver notices;
};

// On Linux the test starts its proxy itself: not starting it is a failure.
#ifdef _WIN32
#define REQUIRE_PROXY(proxy) \
  if (!(proxy).Running()) GTEST_SKIP() << (proxy).Problem()
#else
#define REQUIRE_PROXY(proxy) ASSERT_TRUE((proxy).Running()) << (proxy).Problem()
#endif

TEST_F(ProxyTest, EveryRequestOfTheJobGoesThroughTheProxy) {
  const ProxyServer proxy(false);
  REQUIRE_PROXY(proxy);
  const JobCounts counts = Run("http://" + proxy.HostPort());
  EXPECT_EQ(counts.savedRows, kVideos);
  EXPECT_EQ(counts.failedPages, 0);
  const std::vector<SeenRequest> seen = AllSeen();
  EXPECT_EQ(seen.size(), 1u + kVideos);
  for (const SeenRequest& request : seen) {
    EXPECT_NE(request.via.find(ProxyServer::ViaMark()), std::string::npos) << "Via: " << request.via;
  }
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "v2.mp4", 1, 2, kVideoBytes));
  EXPECT_TRUE(notices.proxies.empty());
}

TEST_F(ProxyTest, AProxyThatAsksForCredentialsGetsThemFromTheAddress) {
  const ProxyServer proxy(true);
  REQUIRE_PROXY(proxy);
  // The password's "e" written as %65: escapes are decoded.
  const JobCounts counts =
      Run(std::string("http://") + testing_platform::kProxyUser + ":s3cr%65t@" + proxy.HostPort());
  EXPECT_EQ(counts.savedRows, kVideos);
  for (const SeenRequest& request : AllSeen()) {
    EXPECT_NE(request.via.find(ProxyServer::ViaMark()), std::string::npos) << "Via: " << request.via;
  }
}

TEST_F(ProxyTest, WithoutTheCredentialsItAsksForEachPageIsUnreadableAndTheJobGoesOn) {
  const ProxyServer proxy(true);
  REQUIRE_PROXY(proxy);
  const JobCounts counts = Run("http://" + proxy.HostPort(), 2);
  EXPECT_EQ(counts.failedPages, 2);
  EXPECT_EQ(counts.rangeEnd, RangeEnd::kLastPage);
  EXPECT_EQ(counts.savedRows, 0);
  EXPECT_TRUE(AllSeen().empty());
  EXPECT_TRUE(notices.proxies.empty());  // it was reached; it refused
}

// Nothing listening at the proxy's port, or a proxy host that does not
// resolve: the first page's tries all fail, the job ends there, said once.
TEST_F(ProxyTest, AProxyThatCannotBeReachedEndsTheJobAfterTheFirstRequestsTries) {
  const std::string proxies[] = {"127.0.0.1:" + std::to_string(testing_platform::UnusedLoopbackPort()),
                                 "no-such-proxy.invalid:3128"};
  for (const std::string& proxy : proxies) {
    SCOPED_TRACE(proxy);
    NoticeObserver seen;
    const JobCounts counts = Run("http://user:secret@" + proxy, 3, seen);
    EXPECT_EQ(counts.failedPages, 1);
    EXPECT_EQ(counts.rangeEnd, RangeEnd::kProxyUnreachable);
    EXPECT_EQ(counts.rangeEndPage, 1);
    EXPECT_EQ(counts.savedRows, 0);
    EXPECT_TRUE(AllSeen().empty());  // nothing went direct instead
    // Said once for the whole job, without the credentials.
    EXPECT_EQ(seen.proxies, std::vector<std::string>{"http://" + proxy});
  }
}

}  // namespace
}  // namespace zorvika::batchtest
