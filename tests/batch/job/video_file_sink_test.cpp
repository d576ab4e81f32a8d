// A video's body goes to its file as it arrives, whatever the size of the
// pieces the transport hands over: the file holds every byte in order, and the
// sink's buffer never grows past kVideoWriteBytes (so memory stays small for
// any video), nor does it keep more than that unwritten.
#include "batch/job/video_file_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zorvika {
namespace {

class VideoFileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder = std::filesystem::temp_directory_path() /
             ("zorvika-sink-test-" + std::to_string(random()) + std::to_string(random()));
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Bytes written to the page folder's files so far (the sink's temporary file).
  std::uintmax_t BytesInFile() const {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
    return bytes;
  }

  std::filesystem::path folder;
};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(VideoFileSinkTest, EveryPieceSizeGivesTheWholeBodyInABufferOfOneWrite) {
  constexpr std::size_t kWrite = kVideoWriteBytes;
  struct PieceCase {
    const char* name;
    std::vector<std::size_t> pieces;  // repeated until the body is used up
    std::size_t bodySize;
  };
  const PieceCase cases[] = {
      {"curl's 16 KB", {16 * 1024}, 2 * kWrite + 5000},
      {"curl's 256 KB receive buffer, and pieces a little smaller", {256 * 1024, 250000}, 3 * kWrite + 12345},
      {"pieces that just miss a write", {kWrite - 1, 2}, 3 * kWrite + 1},
      {"pieces of exactly one write", {kWrite}, 2 * kWrite},
      {"one piece larger than a write", {2 * kWrite + 7}, 2 * kWrite + 7},
      {"small and large mixed", {1, kWrite + 1, 4096, 2 * kWrite}, 4 * kWrite},
  };
  for (const PieceCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::string body(test.bodySize, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + i / 4093);

    VideoFileSink sink(folder);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    sink.BeginResponse({200, head, static_cast<std::int64_t>(body.size())});
    std::size_t given = 0;
    std::uintmax_t mostHeld = 0;
    std::size_t largestBuffer = 0;
    for (std::size_t i = 0; given < body.size(); ++i) {
      const std::size_t size = std::min(test.pieces[i % test.pieces.size()], body.size() - given);
      ASSERT_TRUE(sink.Append(reinterpret_cast<const unsigned char*>(body.data() + given), size));
      given += size;
      mostHeld = std::max(mostHeld, given - BytesInFile());
      largestBuffer = std::max(largestBuffer, sink.bufferBytes());
    }
    EXPECT_LE(mostHeld, kWrite);
    EXPECT_LE(largestBuffer, kWrite);
    EXPECT_EQ(sink.size(), body.size());
    EXPECT_TRUE(sink.HoldsTheWholeLength());

    // Read once it has its name: on Windows the open file admits only readers
    // that let its writer rename it.
    const std::unique_ptr<TemporaryFile> file = sink.TakeFile();
    ASSERT_NE(file, nullptr);
    const std::filesystem::path whole = folder / "whole.mp4";
    ASSERT_TRUE(file->CommitAs(whole));
    EXPECT_TRUE(ReadWhole(whole) == body);
    std::filesystem::remove(whole);
  }
}

}  // namespace
}  // namespace zorvika
