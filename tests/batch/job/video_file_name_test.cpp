// Titles that try to lead a video out of its page folder, or that the file
// system would refuse, end up as plain names inside the page folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/files/video_file_name.h"
#include "test_platform.h"

namespace zorvika::batchtest {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

struct HostileTitle {
  std::string utf8Title;
  std::string expectedName;  // UTF-8, under the rules of the platform the test runs on
};

const std::string kEscape = U8(u8"逃出");
const std::string kShi = U8(u8"视");  // three bytes in UTF-8, one UTF-16 unit

// On Linux and on Windows, as `posix` and `windows` say.
std::string OnThisPlatform(const std::string& posix, const std::string& windows) {
  return kPlatformFileNameRules == FileNameRules::kWindows ? windows : posix;
}

// Each title, served escaped on a listing page and decoded by the job, and the
// file name it must get. 255 is the limit of a name, ".mp4" included: bytes on
// Linux, UTF-16 units on Windows.
std::vector<HostileTitle> HostileTitles() {
  return {
      {"../../" + kEscape, ".._.._" + kEscape + ".mp4"},
      {"..\\..\\x" + kEscape, ".._.._x" + kEscape + ".mp4"},
      {"/etc/passwd", "_etc_passwd.mp4"},
      {"a\tb\x01" "c\x1F\x7F\r\nd", "a_b_c____d.mp4"},
      {"what?", "what.mp4"},
      // A name that comes out empty takes the row's number (the sixth, seventh
      // and eighth rows here).
      {"?", "6.mp4"},
      {".", OnThisPlatform("..mp4", "7.mp4")},
      {"..", OnThisPlatform("...mp4", "8.mp4")},
      {"a<b>:\"|*", OnThisPlatform("a<b>:\"|*.mp4", "a_b_____.mp4")},
      {"nul", OnThisPlatform("nul.mp4", "_nul.mp4")},
      {U8(u8"한국abc"), "abc.mp4"},  // no code page 936 form: "?", then removed
      {Repeat("a", 300), Repeat("a", 251) + ".mp4"},
      {Repeat(kShi, 300), OnThisPlatform(Repeat(kShi, 83), Repeat(kShi, 251)) + ".mp4"},  // 249 bytes or 251 units
      {"b" + Repeat(kShi, 100), OnThisPlatform("b" + Repeat(kShi, 83), "b" + Repeat(kShi, 100)) + ".mp4"},  // cut before a character on Linux
  };
}

// The titles whose files this file system can hold. Wine keeps a Windows file
// as a Linux file of the same name in UTF-8, and Linux takes at most 255 bytes
// per name: there the longest Windows names (up to 255 UTF-16 units) cannot be
// written, so they are left out (their naming is checked in file_name_rules_test).
std::vector<HostileTitle> TitlesThisFileSystemTakes() {
  std::vector<HostileTitle> titles = HostileTitles();
  if (testing_platform::RunningUnderWine()) {
    std::erase_if(titles, [](const HostileTitle& title) { return title.expectedName.size() > 255; });
  }
  return titles;
}

TEST_F(BatchTest, HostileTitlesStayPlainNamesInsideThePageFolder) {
  demo::SitePage page{1, {}};
  std::vector<std::string> expectedFiles;
  for (const HostileTitle& title : TitlesThisFileSystemTakes()) {
    page.videos.push_back(Video(title.utf8Title, 200000));
    expectedFiles.push_back(VideoFile("1", title.expectedName));
  }
  demo::DemoSite site({page});
  RunJob(site, "1", "1");

  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(FilesOnDisk(), expectedFiles);
  const std::vector<HostileTitle> titles = TitlesThisFileSystemTakes();
  for (int row = 0; row < static_cast<int>(titles.size()); ++row) {
    SCOPED_TRACE(titles[row].expectedName);
    if (kPlatformFileNameRules == FileNameRules::kPosix) {
      EXPECT_LE(titles[row].expectedName.size(), 255u);
    }
    EXPECT_EQ(controls.CellHistory(1, row, 3), (std::vector<Text>{kDownloading, kDownloaded}));
    EXPECT_TRUE(HoldsVideo(PageFolder("1") / Utf8Path(titles[row].expectedName), 1, row, 200000));
  }
}

TEST(VideoFileNameTest, ConvertsTheTitleFromCodePage936) {
  EXPECT_EQ(VideoFileName(Text("\xBA\xA3\xB1\xDF")), U8(u8"海边.mp4"));  // 海边
  EXPECT_EQ(VideoFileName(Text()), ".mp4");
}

TEST(VideoFileNameTest, PageFolderLiesBelowTheProgramDirectory) {
  EXPECT_EQ(PageFolder("/opt/z", "-3"), std::filesystem::path("/opt/z") / Utf8Path(kVideoFolderUtf8) / "-3");
}

}  // namespace
}  // namespace zorvika::batchtest
