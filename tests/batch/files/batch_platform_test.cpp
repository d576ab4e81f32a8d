// The platform backends of the video files: the program's folder and the paths
// of the videos on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/files/program_directory.h"
#include "batch/files/video_file_name.h"
#include "test_platform.h"

namespace zorvika {
namespace {

TEST(ProgramDirectoryTest, HoldsThisTestProgram) {
  const std::filesystem::path directory = ProgramDirectory();
  EXPECT_TRUE(directory.is_absolute()) << directory;
  EXPECT_TRUE(std::filesystem::is_regular_file(directory / ZORVIKA_TEST_PROGRAM_FILE)) << directory;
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
