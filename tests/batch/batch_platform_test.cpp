// The platform backends of the batch job: the program's folder, the local time,
// and the paths of the videos on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/clock_stamp.h"
#include "batch/site_host.h"
#include "batch/video_file_name.h"
#include "test_platform.h"

namespace zorvika {
namespace {

TEST(ProgramDirectoryTest, HoldsThisTestProgram) {
  const std::filesystem::path directory = ProgramDirectory();
  EXPECT_TRUE(directory.is_absolute()) << directory;
  EXPECT_TRUE(std::filesystem::is_regular_file(directory / ZORVIKA_TEST_PROGRAM_FILE)) << directory;
}

// The C library's local time now, as a number of seconds since midnight.
int CLibrarySecondsOfDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::tm local = *std::localtime(&now);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

TEST(LocalTimeOfDayTest, AgreesWithTheCLibrarysLocalTime) {
  const int before = CLibrarySecondsOfDay();
  const TimeOfDay time = LocalTimeOfDay();
  const int after = CLibrarySecondsOfDay();
  const int seconds = time.hour * 3600 + time.minute * 60 + time.second;
  EXPECT_GE(time.hour, 0);
  EXPECT_LE(time.hour, 23);
  EXPECT_GE(time.minute, 0);
  EXPECT_LE(time.minute, 59);
  EXPECT_GE(time.second, 0);
  EXPECT_LE(time.second, 59);
  // Midnight may pass between the readings; then only the ranges above hold.
  if (before <= after) {
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
  }
}

// The page folder and the video file get their Chinese names on disk whatever
// the system's code page (on Windows the paths reach the wide functions as UTF-16).
TEST(VideoPathTest, FolderAndFileAreCreatedUnderTheirChineseNames) {
  const std::filesystem::path programDirectory = testing_platform::MakeTemporaryDirectory("zorvika-paths-");
  const std::filesystem::path folder = PageFolder(programDirectory, Text("2"));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / PathFromUtf8(VideoFileName(Text("\xBA\xA3\xB1\xDF")));  // 海边
  std::ofstream(file, std::ios::binary) << "video";

  std::vector<std::u16string> namesOnDisk;
  for (const auto& entry : std::filesystem::directory_iterator(programDirectory)) {
    namesOnDisk.push_back(entry.path().filename().u16string());
  }
  EXPECT_EQ(namesOnDisk, std::vector<std::u16string>{u"\u4E0B\u8F7D\u89C6\u9891"});  // 下载视频
  namesOnDisk.clear();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    namesOnDisk.push_back(entry.path().filename().u16string());
  }
  EXPECT_EQ(namesOnDisk, std::vector<std::u16string>{u"\u6D77\u8FB9.mp4"});  // 海边.mp4
  EXPECT_EQ(std::filesystem::file_size(file), 5u);
  std::filesystem::remove_all(programDirectory);
}

}  // namespace
}  // namespace zorvika
