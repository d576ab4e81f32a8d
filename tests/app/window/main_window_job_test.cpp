// The main window's download button against a loopback demo site, on the real
// windows of this build's toolkit backend (through toolkit_probe.h): the job
// runs while the window answers, fills the list, the statuses and the log,
// and writes the files, beside the program or, when the program's folder cannot
// be written, below the user's videos folder; closing the window during a
// download stops the job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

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
  ASSERT_EQ(lines.size(), messages.size());
  const std::regex stamp("^\\d\\d:\\d\\d:\\d\\d ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(std::regex_search(lines[i], stamp));
    EXPECT_EQ(lines[i].substr(9), messages[i]);
  }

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

}  // namespace
}  // namespace zorvika
