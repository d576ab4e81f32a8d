// Downloads against a hostile server: a video is taken only when its transfer
// completed with a 2xx status and at least 200000 bytes, so error pages, cut or
// stalled bodies and unrequested encodings never become files; listing pages
// that cannot be read are logged as such; stale temporary files are cleaned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/job/hostile_site.h"
#include "batch/files/killed_writer.h"
#include "test_platform.h"
#include "batch/files/temporary_file.h"

namespace zorvika::batchtest {
namespace {

constexpr std::size_t kVideoSize = 300000;

std::string GoodVideo() { return demo::VideoBody(1, 0, kVideoSize); }

Reply WithBody(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  return reply;
}

Reply Good() { return WithBody(GoodVideo()); }

Reply GoodChunked() {
  Reply reply = Good();
  reply.chunked = true;
  return reply;
}

// The body (the video unless given) breaks off after `cutAfter` bytes.
Reply Faulty(Fault fault, std::size_t cutAfter, bool chunked = false, std::string body = GoodVideo()) {
  Reply reply = WithBody(std::move(body));
  reply.chunked = chunked;
  reply.cutAfter = cutAfter;
  reply.fault = fault;
  return reply;
}

Reply ErrorPage(int status) {
  Reply reply = WithBody("<html>" + std::string(256 * 1024, 'e') + "</html>");
  reply.status = status;
  reply.extraHeaders = "Content-Type: text/html\r\n";
  return reply;
}

Reply Gzipped() {
  Reply reply = Good();
  reply.extraHeaders = "Content-Encoding: gzip\r\n";
  return reply;
}

// A redirect to /v/1/0b whose own body announces and carries 1 MB.
Reply RedirectWithItsOwnLength() {
  Reply reply = WithBody(std::string(1000000, 'r'));
  reply.status = 302;
  reply.extraHeaders = "Location: /v/1/0b\r\n";
  return reply;
}

Reply Dripping(std::size_t bytesPerSecond) {
  Reply reply = Good();
  reply.bytesPerSecond = bytesPerSecond;
  return reply;
}

class HostileSiteTest : public BatchTest {
 protected:
  // Page 1 lists one video, "clip", at /v/1/0.
  void SetUp() override {
    BatchTest::SetUp();
    site.Script("/video/1", {ListingReply()});
  }

  Reply ListingReply() const {
    demo::SitePage page{1, {Video("clip", kVideoSize)}};
    return WithBody(demo::ListingPageHtml(page, site.HostPort()));
  }

  // A one-page job against the hostile site with `pauses` pauses of 1 ms (so
  // pauses + 1 requests per video) and a one-second low-speed window.
  void RunPageOne(int pauses = 4) {
    BatchContext context;
    context.siteHost = Text(site.HostPort());
    context.programDirectory = programDirectory;
    context.retryPauses.assign(pauses, std::chrono::milliseconds(1));
    context.limits.lowSpeedWindow = std::chrono::seconds(1);
    context.stop = stop.get_token();
    controls = MemoryControls();
    controls.texts[kFirstPageBox.bytes()] = "1";
    controls.texts[kLastPageBox.bytes()] = "1";
    RunBatch(controls, context);
  }

  HostileSite site;
};

struct FaultCase {
  const char* name;
  std::vector<Reply> replies;  // of /v/1/0, one per request
  int pauses;
  bool saved;
  int requests;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class VideoFaultTest : public HostileSiteTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(VideoFaultTest, OnlyAWholeVideoBecomesAFile) {
  if (testing_platform::RunningUnderWine() && std::string(GetParam().name) == "ChunkedCutByClose") {
    // Wine's WinINet ends a chunked body whose connection closes between two
    // chunks as if it were whole (no error, no way to ask): the cut cannot be
    // seen through it there. Windows' own WinINet runs this case.
    GTEST_SKIP() << "Wine's WinINet reports a chunked body cut between chunks as complete";
  }
  site.Script("/v/1/0", GetParam().replies);
  site.Script("/v/1/0b", {GoodChunked()});
  RunPageOne(GetParam().pauses);

  EXPECT_EQ(site.RequestsFor("/v/1/0"), GetParam().requests);
  if (GetParam().saved) {
    EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloaded}));
    EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "clip.mp4")});  // no temporary file beside it
    EXPECT_TRUE(HoldsVideo(PageFolder("1") / "clip.mp4", 1, 0, kVideoSize));
  } else {
    EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloadFailed}));
    EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VideoFaultTest,
    ::testing::Values(
        FaultCase{"ResetMidBodyEveryTime", {Faulty(Fault::kReset, 150000)}, 4, false, 5},
        FaultCase{"ResetTwiceThenGood", {Faulty(Fault::kReset, 150000), Faulty(Fault::kReset, 150000), Good()}, 4,
                  true, 3},
        FaultCase{"StallAfterHeadersThenGood", {Faulty(Fault::kStall, 0), Good()}, 1, true, 2},
        FaultCase{"NotFoundWithALargeHtmlBody", {ErrorPage(404)}, 4, false, 5},
        FaultCase{"ServerErrorWithALargeHtmlBody", {ErrorPage(500)}, 4, false, 5},
        FaultCase{"ChunkedCutByClose", {Faulty(Fault::kClose, 250000, true)}, 4, false, 5},
        FaultCase{"ChunkedCutByReset", {Faulty(Fault::kReset, 250000, true)}, 4, false, 5},
        FaultCase{"ChunkedCutByStallThenGood", {Faulty(Fault::kStall, 250000, true), Good()}, 1, true, 2},
        FaultCase{"ShortOfItsAnnouncedLength", {Faulty(Fault::kClose, 250000)}, 4, false, 5},
        FaultCase{"UnrequestedGzipEncoding", {Gzipped()}, 4, false, 5},
        FaultCase{"RedirectWithItsOwnLength", {RedirectWithItsOwnLength()}, 4, true, 1},
        FaultCase{"SlowDripThenGood", {Dripping(10), Good()}, 1, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileSiteTest, AnErrorPageOnASecondRunLeavesTheGoodVideoInPlace) {
  site.Script("/v/1/0", {Good(), ErrorPage(404)});
  RunPageOne();
  ASSERT_TRUE(HoldsVideo(PageFolder("1") / "clip.mp4", 1, 0, kVideoSize));

  RunPageOne();
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloadFailed}));
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "clip.mp4", 1, 0, kVideoSize));
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "clip.mp4")});
}

// "第1页读取失败" after the page's start line, and no rows.
bool LoggedAsUnreadable(const MemoryControls& controls) {
  const std::string unreadable = "\xB5\xDA" "1\xD2\xB3\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC\r\n";
  const std::string started = "\xB5\xDA" "1\xBF\xAA\xCA\xBC\xB4\xA6\xC0\xED\r\n";
  const std::size_t at = controls.log.find(unreadable);
  return at != std::string::npos && controls.log.rfind(started, at) != std::string::npos && controls.rows.empty() &&
         controls.log.size() == at + unreadable.size();
}

struct ListingCase {
  const char* name;
  std::vector<Reply> replies;  // of /video/1
};

void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class ListingFaultTest : public HostileSiteTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ListingFaultTest, IsRequestedAgainThenLoggedAsUnreadable) {
  site.Script("/video/1", GetParam().replies);
  RunPageOne(1);
  EXPECT_EQ(site.RequestsFor("/video/1"), 2);
  EXPECT_TRUE(LoggedAsUnreadable(controls)) << controls.log;
  EXPECT_TRUE(controls.enabled[kStartButton.bytes()]);
}

INSTANTIATE_TEST_SUITE_P(Faults, ListingFaultTest,
                         ::testing::Values(ListingCase{"Reset", {Faulty(Fault::kReset, 1000, false, "<html>" + std::string(50000, 'x'))}},
                                           ListingCase{"Stall", {Faulty(Fault::kStall, 6, false, "<html></html>")}},
                                           ListingCase{"ServerError", {ErrorPage(500)}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileSiteTest, AListingPageThatFailsOnceIsTakenTheSecondTime) {
  site.Script("/video/1", {ErrorPage(503), ListingReply()});
  site.Script("/v/1/0", {Good()});
  RunPageOne(1);
  EXPECT_EQ(site.RequestsFor("/video/1"), 2);
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloaded}));
}

TEST_F(BatchTest, AListingSiteNobodyListensOnIsLoggedAsUnreadable) {
  BatchContext context;
  context.siteHost = Text("127.0.0.1:" + std::to_string(demo::DemoSite({}).Port()));  // closed again at once
  context.programDirectory = programDirectory;
  context.retryPauses.assign(2, std::chrono::milliseconds(1));
  controls.texts[kFirstPageBox.bytes()] = "1";
  controls.texts[kLastPageBox.bytes()] = "1";
  RunBatch(controls, context);
  EXPECT_TRUE(LoggedAsUnreadable(controls)) << controls.log;
}

// A writer killed mid-file leaves its temporary file in the page folder; the
// next run of the page removes it.
TEST_F(HostileSiteTest, TemporaryFilesOfAKilledRunAreRemovedWhenThePageRunsAgain) {
  std::filesystem::create_directories(PageFolder("1"));
  ASSERT_TRUE(LeaveFileOfKilledWriter(PageFolder("1"), 7));
  ASSERT_EQ(FilesOnDisk().size(), 1u);

  site.Script("/v/1/0", {Good()});
  RunPageOne();
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "clip.mp4")});
}

}  // namespace
}  // namespace zorvika::batchtest
