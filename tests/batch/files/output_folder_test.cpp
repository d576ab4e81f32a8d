// Where the videos go: beside the program while a video file can be created
// there, otherwise in Zorvika below the user's videos folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch/files/output_folder.h"
#include "batch/files/video_file_name.h"
#include "read_only_folder.h"
#include "test_platform.h"

namespace zorvika {
namespace {

using testing_platform::ReadOnlyFolder;

class OutputFolderTest : public ::testing::Test {
 protected:
  OutputFolderTest()
      : sandbox_(testing_platform::MakeTemporaryDirectory("zorvika-output-")),
        program_(sandbox_ / "program"),
        userVideos_(sandbox_ / "Videos") {
    std::filesystem::create_directories(program_);
  }
  ~OutputFolderTest() override { std::filesystem::remove_all(sandbox_); }

  void ExpectProgramFolder(const OutputFolder& chosen) const {
    EXPECT_EQ(chosen.folder, program_);
    EXPECT_FALSE(chosen.belowUserFolder);
  }
  void ExpectUserFolder(const OutputFolder& chosen) const {
    EXPECT_EQ(chosen.folder, userVideos_ / "Zorvika");
    EXPECT_TRUE(chosen.belowUserFolder);
  }

  std::filesystem::path sandbox_;
  std::filesystem::path program_;
  std::filesystem::path userVideos_;
};

TEST_F(OutputFolderTest, ProgramFolderThatCanBeWrittenKeepsTheVideosAndTheCheckLeavesNothing) {
  ExpectProgramFolder(ChooseOutputFolder(program_, userVideos_));
  EXPECT_TRUE(std::filesystem::is_empty(program_));
  EXPECT_FALSE(std::filesystem::exists(userVideos_));  // created by the job, when it saves there
}

TEST_F(OutputFolderTest, ReadOnlyProgramFolderSendsTheVideosBelowTheUserFolder) {
  ReadOnlyFolder readOnly(program_);
  if (!readOnly.Refuses()) GTEST_SKIP() << readOnly.Why();
  ExpectUserFolder(ChooseOutputFolder(program_, userVideos_));
}

// An administrator may leave a download folder that users can write in a
// program folder that they cannot.
TEST_F(OutputFolderTest, WritableDownloadFolderInAReadOnlyProgramFolderKeepsTheVideos) {
  std::filesystem::create_directories(DownloadFolder(program_));
  ReadOnlyFolder readOnly(program_);
  if (!readOnly.Refuses()) GTEST_SKIP() << readOnly.Why();
  ExpectProgramFolder(ChooseOutputFolder(program_, userVideos_));
  EXPECT_TRUE(std::filesystem::is_empty(DownloadFolder(program_)));
}

TEST_F(OutputFolderTest, ReadOnlyDownloadFolderSendsTheVideosBelowTheUserFolder) {
  std::filesystem::create_directories(DownloadFolder(program_));
  ReadOnlyFolder readOnly(DownloadFolder(program_));
  if (!readOnly.Refuses()) GTEST_SKIP() << readOnly.Why();
  ExpectUserFolder(ChooseOutputFolder(program_, userVideos_));
}

// No page folder can be made where a file holds the download folder's name,
// whoever runs the program.
TEST_F(OutputFolderTest, FileInThePlaceOfTheDownloadFolderSendsTheVideosBelowTheUserFolder) {
  std::ofstream(DownloadFolder(program_)) << "not a folder";
  ExpectUserFolder(ChooseOutputFolder(program_, userVideos_));
}

#ifndef _WIN32
// A program in /usr/bin never saves beside itself, even for root, who could
// write there: the check does not even try (no file appears in /usr/bin).
TEST_F(OutputFolderTest, ASystemProgramFolderSendsTheVideosToTheUserFolderEvenForRoot) {
  const OutputFolder chosen = ChooseOutputFolder("/usr/bin", userVideos_);
  ExpectUserFolder(chosen);
  ExpectUserFolder(ChooseOutputFolder("/opt/zorvika", userVideos_));
}
#endif

TEST_F(OutputFolderTest, WithoutAUserFolderTheVideosStayInTheProgramFolder) {
  std::ofstream(DownloadFolder(program_)) << "not a folder";
  ExpectProgramFolder(ChooseOutputFolder(program_, ""));
}

}  // namespace
}  // namespace zorvika
