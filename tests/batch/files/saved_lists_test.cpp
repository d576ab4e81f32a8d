// The lines of the saved index and the download archive, the loading of both,
// and appending to them: torn last lines, damaged and foreign lines, and many
// writers at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/files/killed_writer.h"
#include "batch/files/line_appender.h"
#include "batch/files/saved_lines.h"
#include "batch/files/saved_lists.h"

namespace zorvika {
namespace {

std::string Body(std::string line) {
  line.pop_back();  // the line end
  return line;
}

TEST(SavedLinesTest, Crc32GivesTheKnownAnswer) { EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); }

// The line the manual (docs/manual.md) shows.
TEST(SavedLinesTest, AnIndexLineLooksAsDocumented) {
  EXPECT_EQ(IndexLine({"http://127.0.0.1:8080/v/10/2", "10", "d-02.mp4", 250000}),
            "http://127.0.0.1:8080/v/10/2\t10\td-02.mp4\t250000\t52c062cb\n");
}

TEST(SavedLinesTest, EveryEntryReadsBackFromItsLine) {
  const std::vector<SavedEntry> entries = {
      {"http://127.0.0.1:8080/v/10/2", "10", "d-02.mp4", 250000},
      {"http://a/%E4%B8%8B?x=1&y=2", "7", "\xE6\xB5\xB7\xE8\xBE\xB9 (2).mp4", 0},    // 海边 (2).mp4
      {"http://a/v\t1\r\n2\x01\x7F%", "-3", "a%b\tc.mp4", 18446744073709551615ull},  // escaped bytes
  };
  for (const SavedEntry& entry : entries) {
    SCOPED_TRACE(entry.address);
    const std::string line = IndexLine(entry);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(ReadIndexLine(Body(line)), entry);
    EXPECT_EQ(ReadIndexLine(Body(line) + "\r"), entry);  // an editor's CR LF
  }
}

TEST(SavedLinesTest, ALineThatIndexLineDidNotWriteIsRefused) {
  const std::string good = Body(IndexLine({"http://a/v/1", "10", "d-02.mp4", 250000}));
  // A line with a correct checksum over a body that breaks a rule.
  const auto sealed = [](const std::string& body) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", Crc32(body));
    return body + "\t" + hex;
  };
  std::string flipped = good;
  flipped[5] ^= 0x01;
  const std::vector<std::string> lines = {
      "",
      good.substr(0, good.size() - 3),  // torn
      flipped,
      good.substr(0, good.rfind('\t')) + "\t00000000",
      sealed("http://a\t10\td.mp4"),                // three fields
      sealed("http://a\t10\td.mp4\t1\tx"),          // five fields
      sealed("\t10\td.mp4\t1"),                     // no address
      sealed("http://a\t..\td.mp4\t1"),             // leaves 下载视频
      sealed("http://a\t10\t../x.mp4\t1"),
      sealed("http://a\t10\ta\\b.mp4\t1"),
      sealed("http://a\t.\td.mp4\t1"),
      sealed("http://a\t10\td.mp4\t01"),            // not as written
      sealed("http://a\t10\td.mp4\t18446744073709551616"),
      sealed("http://a\t10\td.mp4\t-1"),
      sealed("http://a%4\t10\td.mp4\t1"),           // cut escape
      sealed("http://a%zz\t10\td.mp4\t1"),
      "http://127.0.0.1/v/1/0",                     // an archive line
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ReadIndexLine(line).has_value());
  }
  // The checksum is written in lower case only.
  std::string upper = good.substr(0, good.rfind('\t')) + "\tABCDEF12";
  EXPECT_FALSE(ReadIndexLine(upper).has_value());
}

TEST(SavedListsTest, TheIndexKeepsEachAddressesLatestEntryAndCountsWhatItPassesOver) {
  const SavedEntry first{"http://a/v/1", "10", "a.mp4", 200000};
  const SavedEntry again{"http://a/v/1", "11", "a.mp4", 200000};
  const SavedEntry other{"http://a/v/2", "10", "b.mp4", 300000};
  const std::string text = IndexLine(first) + "junk\n" + IndexLine(other) + "\n" + IndexLine(again) +
                           IndexLine(other).substr(0, 20);  // torn: no line end
  const SavedIndex index = IndexFromText(text);
  EXPECT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries.at("http://a/v/1"), again);
  EXPECT_EQ(index.entries.at("http://a/v/2"), other);
  EXPECT_EQ(index.read.skippedLines, 2);  // "junk" and the empty line; the torn last line is not counted
  EXPECT_FALSE(index.read.unreadable);
}

TEST(SavedListsTest, CompactingKeepsEachAddressesLatestLineInItsPlace) {
  const SavedEntry first{"http://a/v/1", "10", "a.mp4", 200000};
  const SavedEntry again{"http://a/v/1", "11", "a.mp4", 200000};
  const SavedEntry other{"http://a/v/2", "10", "b.mp4", 300000};
  const std::string text = IndexLine(first) + "junk\n" + IndexLine(other) + "\n" + IndexLine(again) +
                           IndexLine(other).substr(0, 20);  // torn: no line end
  EXPECT_EQ(IndexFromText(text).supersededLines, 1);
  const std::string compact = CompactIndexText(text);
  EXPECT_EQ(compact, IndexLine(other) + IndexLine(again));
  EXPECT_EQ(IndexFromText(compact).entries, IndexFromText(text).entries);
  EXPECT_EQ(CompactIndexText(compact), compact);
  EXPECT_EQ(CompactIndexText(""), "");
}

TEST(SavedListsTest, AnIndexIsCompactedOnceMostOfItIsSuperseded) {
  const struct {
    int superseded;
    int live;
    bool wanted;
  } cases[] = {
      {0, 0, false},
      {kIndexCompactionFloor - 1, 10, false},  // too few lines to bother
      {kIndexCompactionFloor, 10, true},
      {kIndexCompactionFloor, kIndexCompactionFloor, false},  // half of it is live
      {kIndexCompactionFloor + 1, kIndexCompactionFloor, true},
  };
  for (const auto& [superseded, live, wanted] : cases) {
    SCOPED_TRACE(std::to_string(superseded) + " superseded, " + std::to_string(live) + " live");
    SavedIndex index;
    index.supersededLines = superseded;
    for (int i = 0; i < live; ++i) index.entries["http://a/v/" + std::to_string(i)] = {};
    EXPECT_EQ(IndexWantsCompaction(index), wanted);
  }
}

TEST(SavedListsTest, TheArchiveTakesAddressesAsPeopleWriteThem) {
  const DownloadArchive archive = ArchiveFromText("http://a/v/1\r\n\n  http://a/v/2\t\nyoutube abc\n \nhttp://a/v/3");
  EXPECT_EQ(archive.addresses, (std::unordered_set<std::string>{"http://a/v/1", "http://a/v/2", "http://a/v/3"}));
  EXPECT_EQ(archive.read.skippedLines, 1);
  EXPECT_EQ(ArchiveAddress("http://a/v 1\t"), "http://a/v%201%09");
  EXPECT_EQ(ReadArchiveLine(ArchiveAddress("http://a/v 1")).address, "http://a/v%201");
}

class LineFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder = std::filesystem::temp_directory_path() / ("zorvika-lines-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    file = folder / "list.txt";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  void Write(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder;
  std::filesystem::path file;
};

TEST_F(LineFileTest, AMissingFileIsCreatedAndReadsAsEmpty) {
  EXPECT_TRUE(LoadSavedIndex(file).entries.empty());
  EXPECT_FALSE(LoadSavedIndex(file).read.unreadable);
  LineAppender appender(file, TornLastLine::kDrop);
  EXPECT_TRUE(appender.Append("a\n"));
  EXPECT_TRUE(appender.Append("b\n"));
  EXPECT_EQ(Read(), "a\nb\n");
}

// A writer killed in the middle of a line leaves it without its line end: the
// index's next writer cuts it off, the archive's next writer ends it.
TEST_F(LineFileTest, ATornLastLineIsCutFromTheIndexAndEndedInTheArchive) {
  const std::string whole = IndexLine({"http://a/v/1", "10", "a.mp4", 200000});
  const std::string next = IndexLine({"http://a/v/2", "10", "b.mp4", 200000});
  Write(whole + next.substr(0, 17));
  EXPECT_EQ(LoadSavedIndex(file).entries.size(), 1u);
  EXPECT_EQ(LoadSavedIndex(file).read.skippedLines, 0);
  EXPECT_TRUE(LineAppender(file, TornLastLine::kDrop).Append(next));
  EXPECT_EQ(Read(), whole + next);

  Write("http://a/v/1\nhttp://a/v/2");  // a file written by hand, without its last line end
  EXPECT_TRUE(LineAppender(file, TornLastLine::kEnd).Append("http://a/v/3\n"));
  EXPECT_EQ(Read(), "http://a/v/1\nhttp://a/v/2\nhttp://a/v/3\n");
}

TEST_F(LineFileTest, AListThatIsAFolderCannotBeReadNorWritten) {
  std::filesystem::create_directories(file);
  EXPECT_TRUE(LoadSavedIndex(file).read.unreadable);
  EXPECT_TRUE(LoadDownloadArchive(file).read.unreadable);
  LineAppender appender(file, TornLastLine::kDrop);
  EXPECT_FALSE(appender.Open());
  EXPECT_FALSE(appender.Append("a\n"));
}

// Writers of their own (each with its own handle, as two processes have)
// append at once: every line arrives whole, none is lost.
TEST_F(LineFileTest, ManyWritersAtOnceKeepEveryLineWhole) {
  constexpr int kWriters = 6;
  constexpr int kLines = 300;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      LineAppender appender(file, TornLastLine::kDrop);
      for (int i = 0; i < kLines; ++i) {
        const std::string address = "http://a/v/" + std::to_string(w) + "/" + std::to_string(i) + std::string(40, 'x');
        ASSERT_TRUE(appender.Append(IndexLine({address, std::to_string(w), "v.mp4", 200000})));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  const SavedIndex index = LoadSavedIndex(file);
  EXPECT_EQ(index.entries.size(), static_cast<std::size_t>(kWriters * kLines));
  EXPECT_EQ(index.read.skippedLines, 0);
}

// Writers append while another writer rewrites the file again and again
// (every 2 ms) with its live lines: each writer notices the new file under the lock and appends
// there, so no line is lost to a file that no name leads to any more.
TEST_F(LineFileTest, WritersKeepEveryLineWhileTheFileIsRewritten) {
  constexpr int kWriters = 3;
  constexpr int kLines = 200;
  std::atomic<bool> writing{true};
  int rewrites = 0;
  std::thread rewriter([&] {
    LineAppender appender(file, TornLastLine::kDrop);
    while (writing) {
      if (appender.Rewrite(CompactIndexText)) ++rewrites;
      // A job rewrites the index once, at its start; rewriting back to back
      // would only starve the writers, which then reopen the file each time.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      LineAppender appender(file, TornLastLine::kDrop);
      for (int i = 0; i < kLines; ++i) {
        const std::string address = "http://a/v/" + std::to_string(w) + "/" + std::to_string(i);
        // The same address twice: the first line is superseded, the second stays.
        ASSERT_TRUE(appender.Append(IndexLine({address, "1", "old.mp4", 100})));
        ASSERT_TRUE(appender.Append(IndexLine({address, "2", "v.mp4", 200000})));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  writing = false;
  rewriter.join();
  EXPECT_GT(rewrites, 0);
  LineAppender(file, TornLastLine::kDrop).Rewrite(CompactIndexText);
  const SavedIndex index = LoadSavedIndex(file);
  EXPECT_EQ(index.entries.size(), static_cast<std::size_t>(kWriters * kLines));
  EXPECT_EQ(index.supersededLines, 0);
  EXPECT_EQ(index.read.skippedLines, 0);
  for (const auto& [address, entry] : index.entries) EXPECT_EQ(entry.fileName, "v.mp4") << address;
}

// A run killed at any moment of a rewrite leaves the index whole: either the
// old text or the compacted one, never a mix, and nothing else in its place.
TEST_F(LineFileTest, ARewriteKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  std::string old;
  for (int i = 0; i < 6000; ++i) {
    old += IndexLine({"http://a/v/" + std::to_string(i % 1000), "1", "v" + std::to_string(i) + ".mp4", 200000});
  }
  const std::string compact = CompactIndexText(old);
  int oldSeen = 0;
  int newSeen = 0;
  // The kill comes a little later each time, until it has fallen both before
  // and after the rename (however slow the machine) and 20 times at least.
  for (int attempt = 0; attempt < 400 && (attempt < 20 || oldSeen == 0 || newSeen == 0); ++attempt) {
    Write(old);
    ASSERT_TRUE(batchtest::KillRewriteAfter(file, std::chrono::microseconds(attempt * 500)));
    const std::string now = Read();
    ASSERT_TRUE(now == old || now == compact) << "attempt " << attempt << ": " << now.size() << " bytes";
    (now == old ? oldSeen : newSeen)++;
  }
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

}  // namespace
}  // namespace zorvika
