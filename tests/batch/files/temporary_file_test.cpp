// Temporary files: their names, committing over an earlier file, discarding,
// and removing only the stale ones (whose writer has ended).
#include "batch/files/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "batch/files/killed_writer.h"

namespace zorvika {
namespace {

// Each test gets its own folder below the system's temporary directory, named with a random number
// so that parallel runs do not meet, and removes it afterwards with errors ignored.
class TemporaryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder = std::filesystem::temp_directory_path() / ("zorvika-tmpfile-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Counts every entry of the folder, folders included, which lets the tests see a temporary file
  // appear or vanish beside the targets.
  int FilesInFolder() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Hands a string's bytes to TemporaryFile::Write as an unsigned byte pointer and a size.
  static bool Write(TemporaryFile& file, const std::string& bytes) {
    return file.Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }

  std::filesystem::path folder;
};

TEST_F(TemporaryFileTest, CommitReplacesAnEarlierFileWithTheWrittenBytes) {
  std::ofstream(folder / "a.mp4") << "earlier";
  TemporaryFile file(folder);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(IsTemporaryFileName(file.path()));
  ASSERT_TRUE(Write(file, "drop this"));
  // Truncate empties what was written so far, so only "new bytes" should reach the target.
  ASSERT_TRUE(file.Truncate());
  ASSERT_TRUE(Write(file, "new "));
  ASSERT_TRUE(Write(file, "bytes"));

  EXPECT_TRUE(file.CommitAs(folder / "a.mp4"));
  EXPECT_EQ(Read(folder / "a.mp4"), "new bytes");
  // One entry left means the commit replaced "a.mp4" and left no temporary file beside it.
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(TemporaryFileTest, AFileNeverCommittedIsRemovedAndAFailedCommitLeavesTheTargetAlone) {
  {
    TemporaryFile file(folder);
    ASSERT_TRUE(Write(file, "partial"));
  }
  // Leaving the scope without CommitAs leaves the folder empty, so an uncommitted file goes with
  // its object.
  EXPECT_EQ(FilesInFolder(), 0);

  // A folder that is not empty holds the target's name, so the commit cannot replace it.
  std::filesystem::create_directories(folder / "taken.mp4" / "inside");
  TemporaryFile file(folder);
  ASSERT_TRUE(Write(file, "video"));
  EXPECT_FALSE(file.CommitAs(folder / "taken.mp4"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.mp4" / "inside"));
  // The one entry is the "taken.mp4" folder: while `file` is still in scope, the failed commit has
  // left no temporary file in the folder.
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(TemporaryFileTest, ACreationInAMissingFolderFailsCleanly) {
  // No file can be created in a folder that does not exist, and every later call must then report
  // failure rather than write elsewhere.
  TemporaryFile file(folder / "missing");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(Write(file, "x"));
  EXPECT_FALSE(file.CommitAs(folder / "x.mp4"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.mp4"));
}

// Recognised names start with ".zorvika-", have at least one character before ".part" and end
// there; only the last component of a path is judged.
TEST(TemporaryFileName, OnlyOurPatternIsRecognised) {
  EXPECT_TRUE(IsTemporaryFileName(".zorvika-0123abcd-7.part"));
  EXPECT_TRUE(IsTemporaryFileName("/some/folder/.zorvika-x.part"));
  EXPECT_FALSE(IsTemporaryFileName(".zorvika-.part"));
  EXPECT_FALSE(IsTemporaryFileName("zorvika-1.part"));
  EXPECT_FALSE(IsTemporaryFileName(".zorvika-1.part.mp4"));
  EXPECT_FALSE(IsTemporaryFileName("clip.mp4"));
}

// A writer killed mid-file leaves its temporary file behind; the clean-up takes
// it and nothing else: not a file still being written, not a video.
TEST_F(TemporaryFileTest, StaleFilesOfAKilledWriterAreRemovedLiveOnesStay) {
  // Another process writes 100000 bytes into a temporary file here and is killed before it can
  // commit or remove it.
  ASSERT_TRUE(batchtest::LeaveFileOfKilledWriter(folder, 100000));

  std::ofstream(folder / "video.mp4") << "kept";
  TemporaryFile live(folder);
  ASSERT_TRUE(Write(live, "still being written"));
  // The killed writer's file, the video and the live temporary file.
  ASSERT_EQ(FilesInFolder(), 3);

  // The return value counts removed files; only the killed writer's file goes, because the live
  // one's writer is still running.
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder), 1);
  EXPECT_EQ(FilesInFolder(), 2);
  EXPECT_TRUE(std::filesystem::exists(live.path()));
  EXPECT_EQ(Read(folder / "video.mp4"), "kept");
  EXPECT_TRUE(live.CommitAs(folder / "done.mp4"));
  EXPECT_EQ(Read(folder / "done.mp4"), "still being written");
  // A folder that does not exist yields a count of 0 and no failure.
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder / "missing"), 0);
}

}  // namespace
}  // namespace zorvika
