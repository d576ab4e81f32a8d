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

// Counts the rows begun and not yet ended, and notes when the page ended.
class OverlapObserver : public JobObserver {
 public:
  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void ListTroubled(const ListFileNotice&) override {}
  void PageStarted(std::int32_t) override {}
  void PageUnreadable(std::int32_t) override {}
  void RowListed(const ListedRow&) override {}
  void PageListed(std::int32_t) override {}
  void RowStarted(const RowId&) override { mostAtOnce = std::max(mostAtOnce, ++running); }
  void RowProgress(const RowId&, std::int64_t, std::int64_t) override {}
  void RowFinished(const RowId& row, const RowEnd& end) override {
    --running;
    finished.push_back(row.index);
    EXPECT_EQ(end.outcome, RowOutcome::kSaved) << row.index;
  }
  void PageFinished(std::int32_t) override { rowsWhenThePageFinished = static_cast<int>(finished.size()); }
  void JobEnded(const JobCounts& counts) override { saved = counts.savedRows; }

  int running = 0;
  int mostAtOnce = 0;
  std::vector<int> finished;
  int rowsWhenThePageFinished = -1;
  int saved = 0;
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

}  // namespace
}  // namespace zorvika::batchtest
