// The actions on the main window's rows through the real list, on this
// build's toolkit: a failed row tried again from its pop-up menu ends saved on
// the same row, all failed rows at once, and a row's address copied to the
// clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/main_window.h"
#include "app/window/main_window_fixture.h"
#include "app/window/window_layouts.h"
#include "demo/demo_site.h"

namespace zorvika {
namespace {

using testing::ShownMenuEntry;
using testing::WaitUntil;

class MainWindowRowsTest : public testing::MainWindowFixture {
 protected:
  // A context whose rows get two requests each: a video cut twice fails.
  BatchContext TwoTries(const demo::DemoSite& site) const {
    BatchContext context = JobContext(site.HostPort());
    context.retryPauses = {std::chrono::milliseconds(10)};
    return context;
  }

  // Runs the job of pages 1 to 1 and waits for its end.
  static void RunPageOne(MainWindow& main) {
    testing::TypeText(main.window(), kFirstPageBox, "1");
    testing::TypeText(main.window(), kLastPageBox, "1");
    testing::Click(main.window(), kStartButton);
    ASSERT_TRUE(WaitUntil([&] { return main.JobRunning(); }, std::chrono::milliseconds(2000)));
    ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }));
  }

  static std::string Status(MainWindow& main, int row) {
    return testing::ShownCell(main.window(), kResultList, row, kStatusColumn);
  }

  // How many requests asked for the video at `path` ("/v/1/0").
  static long RequestsOf(const demo::DemoSite& site, const std::string& path) {
    const std::vector<demo::RequestRecord> requests = site.Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [&](const demo::RequestRecord& request) { return request.path == path; });
  }
};

// A page of three videos whose second and third are cut on their first two
// requests: they fail within a job of two tries each and come whole after.
std::vector<demo::SitePage> PageWithTwoFlakyVideos() {
  demo::SiteVideo good{"好视频", 210000};
  demo::SiteVideo flaky{"断线视频", 220000};
  flaky.cutResponses = 2;
  demo::SiteVideo flaky2{"又断线", 230000};
  flaky2.cutResponses = 2;
  return {{1, {good, flaky, flaky2}}};
}

TEST_F(MainWindowRowsTest, RetryFromTheMenuEndsTheFailedRowSavedOnItsOwnRow) {
  demo::DemoSite site(PageWithTwoFlakyVideos());
  MainWindow main(TwoTries(site));
  RunPageOne(main);
  ASSERT_EQ(Status(main, 1), "下载失败");
  ASSERT_EQ(Status(main, 2), "下载失败");

  const std::vector<ShownMenuEntry> menu = testing::RightClickRow(main.window(), kResultList, 1, "重试");
  EXPECT_EQ(menu, (std::vector<ShownMenuEntry>{{"重试", true}, {"重试失败的视频", true}, {"复制视频地址", true}}));
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && Status(main, 1) == "下载完"; }))
      << testing::ShownText(main.window(), kLogBox) << Status(main, 1);

  // The same row, no new one; the other failed row was left alone.
  EXPECT_EQ(main.window().RowCount(kResultList), 3);
  EXPECT_EQ(testing::ShownCell(main.window(), kResultList, 1, kTitleColumn), "断线视频");
  EXPECT_EQ(Status(main, 2), "下载失败");
  EXPECT_EQ(RequestsOf(site, "/v/1/1"), 3);
  EXPECT_EQ(RequestsOf(site, "/v/1/2"), 2);
  const WindowRow* row = main.rows().At(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->outcome, RowOutcome::kSaved);
  EXPECT_EQ(std::filesystem::file_size(row->savedFile), 220000u);
  EXPECT_NE(testing::ShownText(main.window(), kLogBox).find("重试1个视频：断线视频"), std::string::npos);
  EXPECT_TRUE(testing::IsControlEnabled(main.window(), kStartButton));

  // A saved row offers its file, and no retry of its own.
  EXPECT_EQ(testing::RightClickRow(main.window(), kResultList, 1, ""),
            (std::vector<ShownMenuEntry>{
                {"打开视频", true}, {"打开所在文件夹", true}, {"重试失败的视频", true}, {"复制视频地址", true}}));
}

TEST_F(MainWindowRowsTest, RetryOfAllFailedRowsEndsEachSavedAndLogsThem) {
  demo::DemoSite site(PageWithTwoFlakyVideos());
  MainWindow main(TwoTries(site));
  RunPageOne(main);
  ASSERT_EQ(main.rows().FailedRows(), (std::vector<int>{1, 2}));

  testing::RightClickRow(main.window(), kResultList, 0, "重试失败的视频");
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && Status(main, 2) == "下载完"; }));

  EXPECT_EQ(main.window().RowCount(kResultList), 3);
  EXPECT_EQ(Status(main, 0), "下载完");
  EXPECT_EQ(Status(main, 1), "下载完");
  EXPECT_TRUE(main.rows().FailedRows().empty());
  EXPECT_EQ(RequestsOf(site, "/v/1/0"), 1);  // the saved row was not asked for again
  EXPECT_EQ(std::filesystem::file_size(main.rows().At(2)->savedFile), 230000u);
  const std::string log = testing::ShownText(main.window(), kLogBox);
  EXPECT_NE(log.find("重试2个视频：断线视频、又断线"), std::string::npos);
  // The retry's end is summed up as a job's end: the two rows it fetched.
  const std::size_t retryLine = log.find("重试2个视频");
  EXPECT_NE(log.find("下载结束：下载完2个，已存在0个，失败0个，已停止0个", retryLine), std::string::npos);
}

TEST_F(MainWindowRowsTest, RetryRunsAsAJobThatOffersNoOtherRetryAndStopsByTheButton) {
  // Slow enough that the retry is still running when it is stopped.
  demo::SiteVideo slow{"慢视频", 400000};
  slow.cutResponses = 2;
  slow.bytesPerSecond = 200000;
  demo::SiteVideo failing{"失败视频", 210000};
  failing.cutResponses = 100;
  demo::DemoSite site({{1, {slow, failing}}});
  MainWindow main(TwoTries(site));
  RunPageOne(main);
  ASSERT_EQ(main.rows().FailedRows(), (std::vector<int>{0, 1}));

  testing::RightClickRow(main.window(), kResultList, 0, "重试");
  ASSERT_TRUE(WaitUntil([&] { return Status(main, 0) == "下载中"; }));
  EXPECT_TRUE(main.JobRunning());
  EXPECT_FALSE(testing::IsControlEnabled(main.window(), kStartButton));
  // While it runs, no other retry can start; copying still works.
  EXPECT_EQ(testing::RightClickRow(main.window(), kResultList, 1, ""),
            (std::vector<ShownMenuEntry>{{"重试", false}, {"重试失败的视频", false}, {"复制视频地址", true}}));
  main.DoRowAction(RowAction::kRetryAllFailed, 1);
  EXPECT_EQ(Status(main, 1), "下载失败");

  testing::Click(main.window(), kStopButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }, std::chrono::milliseconds(2000)));
  EXPECT_EQ(Status(main, 0), "已停止");
  EXPECT_EQ(Status(main, 1), "下载失败");
  EXPECT_EQ(main.rows().At(0)->outcome, std::nullopt);
  EXPECT_TRUE(testing::IsControlEnabled(main.window(), kStartButton));
  EXPECT_EQ(RequestsOf(site, "/v/1/1"), 2);
}

TEST_F(MainWindowRowsTest, CopyAddressPutsTheRowsVideoAddressOnTheClipboard) {
  demo::DemoSite site(PageWithTwoFlakyVideos());
  MainWindow main(TwoTries(site));
  RunPageOne(main);

  testing::RightClickRow(main.window(), kResultList, 2, "复制视频地址");
  EXPECT_EQ(testing::ClipboardText(), site.VideoAddress(1, 2));
  testing::RightClickRow(main.window(), kResultList, 0, "复制视频地址");
  EXPECT_EQ(testing::ClipboardText(), site.VideoAddress(1, 0));
}

}  // namespace
}  // namespace zorvika
