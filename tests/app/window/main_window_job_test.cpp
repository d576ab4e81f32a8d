// The main window's download button against a loopback demo site, on the real
// windows of this build's toolkit backend (through toolkit_probe.h): the job
// runs while the window answers, fills the list, the statuses and the log,
// and writes the files, beside the program or, when the program's folder cannot
// be written, below the user's videos folder; closing the window during a
// download stops the job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "app/window/main_window.h"
#include "batch/files/output_folder.h"
#include "app/window/window_layouts.h"
#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"
#include "demo/demo_site.h"
#include "extract/codepage.h"
#include "app/window/main_window_fixture.h"
#include "app/toolkit/scratch_folder.h"
#include "app/toolkit/toolkit_probe.h"
#include "read_only_folder.h"

namespace zorvika {
namespace {

using ::testing::ElementsAre;
using testing::WaitUntil;

class MainWindowJobTest : public testing::MainWindowFixture {};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The road of one click on a loopback site, two pages and three videos, in a
// window on `context` (its site host set here): the job runs while the window
// answers, then the list, the statuses and the log show the last page done,
// and the videos are whole in 下载视频 below `outputFolder`.
void DownloadTwoPagesThroughTheWindow(BatchContext context, const std::filesystem::path& outputFolder) {
  // Sent at 2 MB/s, so that the job lasts a little while.
  auto video = [](const char* title, std::size_t size) { return demo::SiteVideo{title, size, 0, 0, 2000000}; };
  demo::DemoSite site({
      {1, {video("春天的第一场雨", 210000), video("猫咪和毛线球", 230000)}},
      {2, {video("海边日落", 220000)}},
  });
  context.siteHost = Text(site.HostPort());
  MainWindow main(context);
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kFirstPageBox, "1");
  testing::TypeText(window, kLastPageBox, "2");

  testing::Click(window, kStartButton);
  // The click handler has returned while the job goes on.
  EXPECT_TRUE(main.JobRunning());
  EXPECT_TRUE(WaitUntil([&] { return !testing::IsControlEnabled(window, kStartButton); }));
  EXPECT_TRUE(main.JobRunning());
  // While it runs the window answers: the About button still opens its window.
  bool aboutOpened = false;
  testing::WhenModalOpens([&] {
    aboutOpened = testing::ModalTitle() == "关于...";
    testing::PressKeyInModal(testing::Key::kEscape);
  });
  testing::Click(window, kAboutButton);
  EXPECT_TRUE(WaitUntil([&] { return aboutOpened; }));

  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }));
  EXPECT_TRUE(testing::IsControlEnabled(window, kStartButton));

  // The list holds the last page's rows, each downloaded.
  ASSERT_EQ(window.RowCount(kResultList), 1);
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 0), "1");
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 1), "海边日落");
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 2), site.VideoAddress(2, 0));
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 3), "下载完");

  // One line per stage, each after a time stamp.
  // When the videos go below the user's folder, the line after the first says where.
  const std::vector<std::string> lines = Lines(testing::ShownText(window, kLogBox));
  std::vector<std::string> messages = {"批量下载开始处理", "第1开始处理", "第1页处理完，下载中", "第1页下载完",
                                       "第2开始处理",     "第2页处理完，下载中", "第2页下载完"};
  if (context.videosBelowUserFolder) {
    const std::u8string folder = (outputFolder / std::filesystem::path(u8"下载视频")).u8string();
    messages.insert(messages.begin() + 1, "视频保存在 " + std::string(folder.begin(), folder.end()));
  }
  // The last line sums the job up.
  ASSERT_EQ(lines.size(), messages.size() + 1);
  const std::regex stamp("^\\d\\d:\\d\\d:\\d\\d ");
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(std::regex_search(lines[i], stamp));
    EXPECT_EQ(lines[i].substr(9), messages[i]);
  }
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("\\d\\d:\\d\\d:\\d\\d "
                                                        "下载结束：下载完3个，已存在0个，失败0个，已停止0个，用时\\d+\\.\\d秒\r?")))
      << lines.back();

  // Every video is on disk, whole, and in the saved index that every job keeps.
  EXPECT_THAT(testing::FilesBelow(outputFolder),
              ElementsAre("下载视频/1/春天的第一场雨.mp4", "下载视频/1/猫咪和毛线球.mp4", "下载视频/2/海边日落.mp4",
                          "下载视频/zorvika-index.txt"));
  std::ifstream file(outputFolder / std::filesystem::path(u8"下载视频") / "2" / std::filesystem::path(u8"海边日落.mp4"),
                     std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, demo::VideoBody(2, 0, 220000));
}

TEST_F(MainWindowJobTest, DownloadButtonRunsTheJobWhileTheWindowStaysResponsive) {
  DownloadTwoPagesThroughTheWindow(JobContext(""), scratch_.path());
}

// The same job from a program folder that cannot be written (the program
// installed for all users): the videos go to Zorvika in the user's videos folder
// (a scratch one here), which the job creates, and nothing lands beside the program.
TEST_F(MainWindowJobTest, DownloadButtonSavesBelowTheUserFolderWhenTheProgramFolderCannotBeWritten) {
  const std::filesystem::path program = scratch_.path() / "program";
  const std::filesystem::path userVideos = scratch_.path() / "Videos";
  std::filesystem::create_directories(program);
  testing_platform::ReadOnlyFolder readOnly(program);
  if (!readOnly.Refuses()) GTEST_SKIP() << readOnly.Why();

  const OutputFolder output = ChooseOutputFolder(program, userVideos);
  ASSERT_TRUE(output.belowUserFolder);
  BatchContext context = JobContext("");
  context.programDirectory = output.folder;
  context.videosBelowUserFolder = output.belowUserFolder;
  DownloadTwoPagesThroughTheWindow(context, userVideos / "Zorvika");
  EXPECT_THAT(testing::FilesBelow(program), ::testing::IsEmpty());
}

TEST_F(MainWindowJobTest, ClosingDuringADownloadEndsWithinTwoSecondsAndLeavesNoFile) {
  // One video sent slowly: about eight seconds for the whole body.
  demo::SiteVideo slow{"慢慢下载的视频", 400000};
  slow.bytesPerSecond = 50000;
  demo::DemoSite site({{1, {slow}}});
  MainWindow main(JobContext(site.HostPort()));
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  testing::Click(window, kStartButton);
  ASSERT_TRUE(WaitUntil([&] {
    return window.RowCount(kResultList) == 1 && testing::ShownCell(window, kResultList, 0, 3) == "下载中";
  }));
  WaitUntil([] { return false; }, std::chrono::milliseconds(300));  // part of the body has arrived

  const auto closing = std::chrono::steady_clock::now();
  testing::CloseByCloseBox(window);
  const auto closed = std::chrono::steady_clock::now();

  EXPECT_FALSE(testing::IsShown(window));
  EXPECT_FALSE(main.JobRunning());
  EXPECT_LT(closed - closing, std::chrono::seconds(2));
  EXPECT_THAT(testing::FilesBelow(scratch_.path()), ::testing::IsEmpty());
}

// The settings file of the command line sets the window's job too: four videos
// at once, each running row with its own bar; on the next click the saved rows
// show 已存在 and nothing is fetched again. The log names the file once; the
// report it asks for is written.
TEST_F(MainWindowJobTest, SettingsFileRunsFourVideosAtOnceSkipsTheSavedOnesAndReports) {
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 6; ++i) videos.push_back(demo::SiteVideo{"视频" + std::to_string(i), 200000, 0, 0, 200000});
  demo::DemoSite site({{1, videos}});
  const std::filesystem::path settings = scratch_.path() / "zorvika.conf";
  std::ofstream(settings) << "parallel = 4\nskip-existing = true\nreport = run.jsonl\n";
  MainWindow main(JobContext(site.HostPort()), settings);
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  const auto rowsDownloading = [&] {
    int running = 0;
    for (int row = 0; row < window.RowCount(kResultList); ++row) {
      running += testing::ShownCell(window, kResultList, row, 3) == "下载中" ? 1 : 0;
    }
    return running;
  };
  // Videos the site is sending right now.
  const auto videosBeingSent = [&] {
    int sending = 0;
    for (const demo::RequestRecord& request : site.Requests()) {
      sending += request.path.starts_with("/v/") && !request.finished ? 1 : 0;
    }
    return sending;
  };
  testing::Click(window, kStartButton);
  int mostRows = 0;
  int mostSent = 0;
  ASSERT_TRUE(WaitUntil([&] {
    mostRows = std::max(mostRows, rowsDownloading());
    mostSent = std::max(mostSent, videosBeingSent());
    return !main.JobRunning();
  }));
  EXPECT_EQ(mostSent, 4);
  // A row stays 下载中 until its file is flushed and named, which may overlap
  // the next video's transfer.
  EXPECT_GE(mostRows, 4);
  ASSERT_EQ(window.RowCount(kResultList), 6);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(testing::ShownCell(window, kResultList, row, 3), "下载完");
  const std::vector<std::string> lines = Lines(testing::ShownText(window, kLogBox));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(9), "批量下载开始处理");
  const std::u8string file = settings.u8string();
  EXPECT_EQ(lines[1].substr(9), "使用设置文件 " + std::string(file.begin(), file.end()));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
              return line.find("使用设置文件") != std::string::npos;
            }),
            1);
  // The report, beside the settings file that names it: a line per row and the counts.
  std::ifstream report(scratch_.path() / "run.jsonl");
  const std::vector<std::string> reported = Lines(std::string(std::istreambuf_iterator<char>(report), {}));
  ASSERT_EQ(reported.size(), 7u);
  EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                          [](const std::string& line) { return line.find("\"outcome\":\"saved\"") != std::string::npos; }),
            6);
  EXPECT_EQ(reported.back(),
            "{\"type\":\"end\",\"saved\":6,\"already_there\":0,\"in_archive\":0,\"failed\":0,\"failed_pages\":0,\"failed_commands\":0,\"exit_status\":0}");

  const std::size_t before = site.Requests().size();
  testing::Click(window, kStartButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && testing::IsControlEnabled(window, kStartButton); }));
  ASSERT_EQ(window.RowCount(kResultList), 6);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(testing::ShownCell(window, kResultList, row, 3), "已存在");
  ASSERT_EQ(site.Requests().size(), before + 1);
  EXPECT_EQ(site.Requests()[before].path, "/video/1");
}

// A bad settings file: the job does not start, the log names the file, the
// line and the fault, and the button stays usable for the next try.
TEST_F(MainWindowJobTest, BadSettingsFileKeepsTheJobFromStartingAndSaysWhere) {
  demo::DemoSite site({{1, {demo::SiteVideo{"a", 200000}}}});
  const std::filesystem::path settings = scratch_.path() / "zorvika.conf";
  std::ofstream(settings) << "parallel = 4\nspeed = fast\n";
  MainWindow main(JobContext(site.HostPort()), settings);
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  testing::Click(window, kStartButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && !testing::ShownText(window, kLogBox).empty(); }));
  const std::vector<std::string> lines = Lines(testing::ShownText(window, kLogBox));
  ASSERT_EQ(lines.size(), 1u);
  const std::u8string file = settings.u8string();
  EXPECT_EQ(lines[0].substr(9), "设置文件有误 " + std::string(file.begin(), file.end()) + " 第2行：unknown setting 'speed'");
  EXPECT_TRUE(testing::IsControlEnabled(window, kStartButton));
  EXPECT_EQ(window.RowCount(kResultList), 0);
  EXPECT_TRUE(site.Requests().empty());

  // Mended, the next click runs the job.
  std::ofstream(settings) << "parallel = 4\n";
  testing::Click(window, kStartButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && window.RowCount(kResultList) == 1 &&
                                     testing::ShownCell(window, kResultList, 0, 3) == "下载完"; }));
}

// 停止 mid-job against a slow site: every transfer ends within two seconds,
// no partial file stays, the rows that had not finished say 已停止, the log
// says so and sums the job up, the report ends with its end object, and
// 解析并下载 starts the next job.
TEST_F(MainWindowJobTest, StopButtonEndsTheJobAndTheNextOneRuns) {
  demo::SiteVideo slow{"慢慢下载的视频", 400000};
  slow.bytesPerSecond = 50000;  // about eight seconds for the whole body
  demo::SiteVideo later{"还没开始的视频", 400000};
  later.bytesPerSecond = 50000;
  demo::DemoSite site({{1, {demo::SiteVideo{"很快的视频", 200000}, slow, later}}, {2, {demo::SiteVideo{"下一次", 200000}}}});
  const std::filesystem::path settings = scratch_.path() / "zorvika.conf";
  std::ofstream(settings) << "report = run.jsonl\n";
  MainWindow main(JobContext(site.HostPort()), settings);
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");
  EXPECT_FALSE(testing::IsControlEnabled(window, kStopButton));

  testing::Click(window, kStartButton);
  EXPECT_TRUE(testing::IsControlEnabled(window, kStopButton));
  ASSERT_TRUE(WaitUntil([&] {
    return window.RowCount(kResultList) == 3 && testing::ShownCell(window, kResultList, 1, 3) == "下载中";
  }));
  WaitUntil([] { return false; }, std::chrono::milliseconds(300));  // part of the body has arrived

  const auto stopping = std::chrono::steady_clock::now();
  testing::Click(window, kStopButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }, std::chrono::seconds(5)));
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2));
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<demo::RequestRecord> requests = site.Requests();
    return std::all_of(requests.begin(), requests.end(), [](const demo::RequestRecord& r) { return r.finished; });
  }, std::chrono::seconds(2))) << "a transfer went on after the stop";

  EXPECT_TRUE(testing::IsShown(window));
  EXPECT_TRUE(testing::IsControlEnabled(window, kStartButton));
  EXPECT_FALSE(testing::IsControlEnabled(window, kStopButton));
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 3), "下载完");
  EXPECT_EQ(testing::ShownCell(window, kResultList, 1, 3), "已停止");
  EXPECT_EQ(testing::ShownCell(window, kResultList, 2, 3), "已停止");
  // The saved video and the report stay; nothing of the stopped one does.
  EXPECT_THAT(testing::FilesBelow(scratch_.path()),
              ElementsAre("run.jsonl", "zorvika.conf", "下载视频/1/很快的视频.mp4", "下载视频/zorvika-index.txt"));
  const std::vector<std::string> lines = Lines(testing::ShownText(window, kLogBox));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].substr(9), "批量下载已停止");
  EXPECT_TRUE(std::regex_match(lines.back().substr(9),
                               std::regex("下载结束：下载完1个，已存在0个，失败0个，已停止2个，用时\\d+\\.\\d秒\r?")))
      << lines.back();
  std::ifstream report(scratch_.path() / "run.jsonl");
  const std::vector<std::string> reported = Lines(std::string(std::istreambuf_iterator<char>(report), {}));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(),
            "{\"type\":\"end\",\"saved\":1,\"already_there\":0,\"in_archive\":0,\"failed\":0,\"failed_pages\":0,"
            "\"failed_commands\":0,\"exit_status\":130}");

  // The next job runs to its end.
  testing::TypeText(window, kFirstPageBox, "2");
  testing::TypeText(window, kLastPageBox, "2");
  testing::Click(window, kStartButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }));
  ASSERT_EQ(window.RowCount(kResultList), 1);
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 3), "下载完");
  EXPECT_TRUE(std::regex_search(Lines(testing::ShownText(window, kLogBox)).back(),
                                std::regex("下载结束：下载完1个，已存在0个，失败0个，已停止0个")));
}

// A window thread kept busy 200 ms at a time (a stand-in for a slow repaint)
// does not hold the job back: the videos come down while it is busy, and
// every outcome still reaches its row, in order.
TEST_F(MainWindowJobTest, BusyWindowThreadDoesNotSlowTheTransfers) {
  constexpr int kVideos = 20;
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < kVideos; ++i) videos.push_back(demo::SiteVideo{"视频" + std::to_string(100 + i), 200000});
  demo::DemoSite site({{1, videos}});
  MainWindow main(JobContext(site.HostPort()));
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  const auto videosSent = [&] {
    int sent = 0;
    for (const demo::RequestRecord& request : site.Requests()) {
      sent += request.path.starts_with("/v/") && request.finished ? 1 : 0;
    }
    return sent;
  };
  testing::Click(window, kStartButton);
  // Each spell: 200 ms busy, then what arrived meanwhile is handled once.
  // A job that waited for the window at each row would need a spell per
  // change of the window, several per video.
  int busySpells = 0;
  while (videosSent() < kVideos && busySpells < 100) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    testing::HandlePendingEvents();
    ++busySpells;
  }
  EXPECT_EQ(videosSent(), kVideos);
  EXPECT_LE(busySpells, 10);

  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }));
  ASSERT_EQ(window.RowCount(kResultList), kVideos);
  for (int row = 0; row < kVideos; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(testing::ShownCell(window, kResultList, row, 0), std::to_string(row + 1));
    EXPECT_EQ(testing::ShownCell(window, kResultList, row, 1), "视频" + std::to_string(100 + row));
    EXPECT_EQ(testing::ShownCell(window, kResultList, row, 3), "下载完");
  }
  const std::vector<std::string> lines = Lines(testing::ShownText(window, kLogBox));
  ASSERT_EQ(lines.size(), 5u);
  const char* messages[] = {"批量下载开始处理", "第1开始处理", "第1页处理完，下载中", "第1页下载完"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i].substr(9), messages[i]);
  EXPECT_TRUE(std::regex_search(lines[4], std::regex("下载结束：下载完20个，")));
}

}  // namespace
}  // namespace zorvika
