// Several videos of a page at once: they do overlap, every row still ends with
// its own outcome before the page does, and each transfer keeps its connection
// from one video to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"

namespace zorvika::batchtest {
namespace {

// Counts the rows begun and not yet ended, notes when the page ended, and
// writes down the page and row events in order ("page 1 started", "row 1/0 ended").
class OverlapObserver : public JobObserver {
 public:
  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void ListTroubled(const ListFileNotice&) override {}
  void PageStarted(std::int32_t page) override { events.push_back("page " + std::to_string(page) + " started"); }
  void PageUnreadable(std::int32_t) override {}
  void RowListed(const ListedRow&) override {}
  void PageListed(std::int32_t page) override { events.push_back("page " + std::to_string(page) + " listed"); }
  void RowStarted(const RowId& row) override {
    mostAtOnce = std::max(mostAtOnce, ++running);
    events.push_back("row " + Row(row) + " started");
  }
  void RowProgress(const RowId&, std::int64_t, std::int64_t) override {}
  void RowFinished(const RowId& row, const RowEnd& end) override {
    --running;
    finished.push_back(row.index);
    events.push_back("row " + Row(row) + " ended");
    EXPECT_EQ(end.outcome, RowOutcome::kSaved) << row.index;
  }
  void PageFinished(std::int32_t page) override {
    rowsWhenThePageFinished = static_cast<int>(finished.size());
    events.push_back("page " + std::to_string(page) + " finished");
  }
  void JobEnded(const JobCounts& counts) override { saved = counts.savedRows; }
  void ProxyUnreachable(const Text&) override {}
  void HttpClientUnavailable(const std::string&) override {}
  void SiteAskedToWait(const Text&, std::chrono::seconds) override {}

  // Where `event` stands among the events; events.size() when it is not there.
  std::size_t PlaceOf(const std::string& event) const {
    return static_cast<std::size_t>(std::find(events.begin(), events.end(), event) - events.begin());
  }

  int running = 0;
  int mostAtOnce = 0;
  std::vector<int> finished;
  int rowsWhenThePageFinished = -1;
  int saved = 0;
  std::vector<std::string> events;

 private:
  static std::string Row(const RowId& row) { return std::to_string(row.page) + "/" + std::to_string(row.index); }
};

TEST_F(BatchTest, ParallelTransfersOverlapAndEveryRowEndsBeforeItsPage) {
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 6; ++i) {
    demo::SiteVideo video = Video(i < 3 ? "same" : "v" + std::to_string(i), 300000 + 10000 * i);
    video.bytesPerSecond = 1500000;
    videos.push_back(video);
  }
  demo::DemoSite site({{1, videos}});
  BatchContext context = Context(site);
  context.parallelTransfers = 3;
  OverlapObserver observer;
  zorvika::RunJob(context, [] { return PageRange{1, 1}; }, observer);

  // Three transfers run at once; a row ends only once its file has its name,
  // and up to three whole files may wait for that while the transfers go on.
  EXPECT_GE(observer.mostAtOnce, 3);
  EXPECT_LE(observer.mostAtOnce, 6);
  EXPECT_EQ(observer.rowsWhenThePageFinished, 6);
  EXPECT_EQ(observer.saved, 6);
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "same.mp4", 1, 0, 300000));
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "same (2).mp4", 1, 1, 310000));
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "same (3).mp4", 1, 2, 320000));
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "v5.mp4", 1, 5, 350000));
  EXPECT_EQ(FilesOnDisk().size(), 6u);
}

TEST_F(BatchTest, EachTransferKeepsItsConnectionFromOneVideoToTheNext) {
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 9; ++i) videos.push_back(Video("v" + std::to_string(i), 200000));
  demo::SiteOptions keepAlive;
  keepAlive.keepAlive = true;
  demo::DemoSite site({{1, videos}}, keepAlive);
  BatchContext context = Context(site);
  context.parallelTransfers = 3;
  OverlapObserver observer;
  zorvika::RunJob(context, [] { return PageRange{1, 1}; }, observer);

  ASSERT_EQ(observer.saved, 9);
  std::set<int> connections;
  for (const demo::RequestRecord& record : site.Requests()) {
    if (record.path.starts_with("/v/")) connections.insert(record.clientPort);
  }
  EXPECT_LE(connections.size(), 3u);
}

// Pages of two rows each under four transfers: with overlapping pages the
// next listing is read while a page's rows still come down and its rows take
// the free transfers at once, so four rows run at once; without, a page
// starts only once the one before it is finished. Either way each page's
// events keep their order.
TEST_F(BatchTest, OverlappingPagesKeepEveryTransferBusyAndEachPageInOrder) {
  std::vector<demo::SitePage> pages;
  for (int page = 1; page <= 3; ++page) {
    demo::SitePage listed{.number = page, .videos = {}};
    for (int i = 0; i < 2; ++i) {
      demo::SiteVideo video = Video("p" + std::to_string(page) + "v" + std::to_string(i), 300000);
      video.bytesPerSecond = 1000000;
      listed.videos.push_back(video);
    }
    pages.push_back(listed);
  }
  for (const bool overlap : {true, false}) {
    SCOPED_TRACE(overlap ? "overlapping pages" : "one page after the other");
    std::filesystem::remove_all(programDirectory);
    demo::DemoSite site(pages);
    BatchContext context = Context(site);
    context.parallelTransfers = 4;
    context.overlapPages = overlap;
    OverlapObserver observer;
    zorvika::RunJob(context, [] { return PageRange{1, 3}; }, observer);

    EXPECT_EQ(observer.saved, 6);
    if (overlap) {
      EXPECT_GE(observer.mostAtOnce, 4);
      EXPECT_LT(observer.PlaceOf("page 2 started"), observer.PlaceOf("page 1 finished"));
    } else {
      EXPECT_LE(observer.mostAtOnce, 2);
      EXPECT_GT(observer.PlaceOf("page 2 started"), observer.PlaceOf("page 1 finished"));
    }
    for (int page = 1; page <= 3; ++page) {
      const std::string p = std::to_string(page);
      EXPECT_LT(observer.PlaceOf("page " + p + " started"), observer.PlaceOf("page " + p + " listed"));
      for (const std::string& row : {p + "/0", p + "/1"}) {
        EXPECT_LT(observer.PlaceOf("page " + p + " listed"), observer.PlaceOf("row " + row + " started"));
        EXPECT_LT(observer.PlaceOf("row " + row + " started"), observer.PlaceOf("row " + row + " ended"));
        EXPECT_LT(observer.PlaceOf("row " + row + " ended"), observer.PlaceOf("page " + p + " finished"));
      }
      EXPECT_LT(observer.PlaceOf("page " + p + " finished"), observer.events.size());
      EXPECT_TRUE(HoldsVideo(PageFolder(p) / ("p" + p + "v1.mp4"), page, 1, 300000));
    }
  }
}

// The window's job over overlapping pages: page 1's last row still comes
// down when page 2 empties the list for its one row. The job ends whole, so
// no row counts as unfinished, though page 1 had more rows than the list now
// shows and its last one ended once the list had forgotten it.
TEST_F(BatchTest, WindowJobOverOverlappingPagesEndsWithNoUnfinishedRow) {
  demo::SiteVideo slow = Video("p1v2", 300000);
  slow.bytesPerSecond = 1000000;
  demo::DemoSite site({{1, {Video("p1v0", 200000), Video("p1v1", 200000), slow}}, {2, {Video("p2v0", 200000)}}});
  BatchContext context = Context(site);
  context.overlapPages = true;
  controls.texts[kFirstPageBox.bytes()] = Text("1");
  controls.texts[kLastPageBox.bytes()] = Text("2");
  OverlapObserver observer;

  const WindowJobEnd end = RunBatch(controls, context, WindowJobExtras{.alsoTell = &observer});

  ASSERT_LT(observer.PlaceOf("page 2 started"), observer.PlaceOf("row 1/2 ended"));
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.unfinishedRows, std::vector<int>{});
  EXPECT_EQ(end.counts.savedRows, 4);
  ASSERT_EQ(controls.rows.size(), 1u);
  EXPECT_EQ(controls.rows[0][kStatusColumn], kDownloaded);
}

}  // namespace
}  // namespace zorvika::batchtest
