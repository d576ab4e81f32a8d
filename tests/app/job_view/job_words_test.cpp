// The words of the job's events: each outcome has its own status, and the log's
// messages read as the window has always shown them.
#include "app/job_view/job_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/text_printing.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// Each message function returns Text in code page 936; turning it into UTF-8 lets the expected
// words be written below as u8 literals and compared byte for byte.
std::string Utf8(const Text& gbk) { return GbkToUtf8(gbk); }
// A char8_t literal cannot be compared with std::string directly, so its bytes are copied
// unchanged into a std::string.
std::string U8(const char8_t* utf8) { return std::string(reinterpret_cast<const char*>(utf8)); }

// Every RowOutcome maps to a different status word, so the window's status column can tell any two
// outcomes apart.
TEST(JobWordsTest, EachOutcomeHasItsOwnStatus) {
  EXPECT_EQ(Utf8(DownloadingStatus()), U8(u8"下载中"));
  EXPECT_EQ(Utf8(OutcomeStatus(RowOutcome::kSaved)), U8(u8"下载完"));
  EXPECT_EQ(Utf8(OutcomeStatus(RowOutcome::kDownloadFailed)), U8(u8"下载失败"));
  EXPECT_EQ(Utf8(OutcomeStatus(RowOutcome::kSaveFailed)), U8(u8"保存失败"));
  EXPECT_EQ(Utf8(OutcomeStatus(RowOutcome::kAlreadySaved)), U8(u8"已存在"));
  EXPECT_EQ(Utf8(OutcomeStatus(RowOutcome::kInArchive)), U8(u8"已下载过"));
  EXPECT_EQ(Utf8(StoppedStatus()), U8(u8"已停止"));
}

TEST(JobWordsTest, TheSummaryLineCountsEachKindOfEndAndTheTimeTaken) {
  using std::chrono::milliseconds;
  struct Case {
    JobSummary summary;
    const char8_t* line;
  };
  // The summary's fields are, in order, saved, already saved, failed rows, unreadable pages,
  // stopped and time taken; the unreadable-pages clause appears only when its count is not zero.
  // The time is cut, not rounded: 59999 ms shows 59.9, not 60.0. From a minute on it shows minutes
  // and two-digit seconds (125000 ms is 2 and 05), and from an hour on it shows hours as well
  // (3725400 ms is 1, 02 and 05, the 400 ms dropped).
  const Case cases[] = {
      {{3, 1, 0, 0, 2, milliseconds(2549)}, u8"下载结束：下载完3个，已存在1个，失败0个，已停止2个，用时2.5秒\r\n"},
      {{0, 0, 4, 2, 0, milliseconds(0)}, u8"下载结束：下载完0个，已存在0个，失败4个，2页读取失败，已停止0个，用时0.0秒\r\n"},
      {{20, 0, 0, 0, 0, milliseconds(59999)}, u8"下载结束：下载完20个，已存在0个，失败0个，已停止0个，用时59.9秒\r\n"},
      {{1, 0, 0, 0, 0, milliseconds(125000)}, u8"下载结束：下载完1个，已存在0个，失败0个，已停止0个，用时2分05秒\r\n"},
      {{1, 0, 0, 0, 0, milliseconds(3725400)}, u8"下载结束：下载完1个，已存在0个，失败0个，已停止0个，用时1小时02分05秒\r\n"},
  };
  // Like every log message, the summary line ends in CR LF.
  for (const Case& c : cases) EXPECT_EQ(Utf8(JobSummaryMessage(c.summary)), U8(c.line));
  EXPECT_EQ(Utf8(JobStoppedMessage()), U8(u8"批量下载已停止\r\n"));
}

TEST(JobWordsTest, ListTroubleNamesTheListItsFileAndWhatIsWrong) {
  // The path is built with the platform's separator, so the expected text uses the path's own
  // UTF-8 spelling rather than a fixed string.
  const std::filesystem::path index = std::filesystem::path("out") / "zorvika-index.txt";
  const std::string shown(reinterpret_cast<const char*>(index.u8string().c_str()));
  // The last field, the count of lines skipped, appears only in the kLinesSkipped message; the
  // other two troubles are given 0 and show no count.
  EXPECT_EQ(Utf8(ListTroubleMessage({SavedList::kIndex, ListTrouble::kLinesSkipped, index, 2})),
            U8(u8"已保存索引 ") + shown + U8(u8" 有2行无法读取，已跳过\r\n"));
  EXPECT_EQ(Utf8(ListTroubleMessage({SavedList::kArchive, ListTrouble::kUnreadable, "a.txt", 0})),
            U8(u8"下载存档 a.txt 无法读取\r\n"));
  EXPECT_EQ(Utf8(ListTroubleMessage({SavedList::kIndex, ListTrouble::kUnwritable, "i", 0})),
            U8(u8"已保存索引 i 无法写入\r\n"));
}

// The page number is printed as a plain signed int, with no range check: a negative number and
// INT_MAX both appear exactly as given.
TEST(JobWordsTest, PageMessagesNameThePageAsItsNumber) {
  EXPECT_EQ(Utf8(JobStartedMessage()), U8(u8"批量下载开始处理\r\n"));
  EXPECT_EQ(Utf8(PageStartedMessage(7)), U8(u8"第7开始处理\r\n"));
  EXPECT_EQ(Utf8(PageListedMessage(7)), U8(u8"第7页处理完，下载中\r\n"));
  EXPECT_EQ(Utf8(PageUnreadableMessage(-2)), U8(u8"第-2页读取失败\r\n"));
  EXPECT_EQ(Utf8(PageFinishedMessage(2147483647)), U8(u8"第2147483647页下载完\r\n"));
}

TEST(JobWordsTest, TheProxyAndWaitNoticesNameTheProxyAndHowLong) {
  // The proxy's text is copied into the message as given, scheme and port included.
  EXPECT_EQ(Utf8(ProxyUnreachableMessage(Text("http://127.0.0.1:3128"))),
            U8(u8"无法连接代理服务器 http://127.0.0.1:3128\r\n"));
  // The wait is always printed in whole seconds; 600 stays 600 and is not turned into minutes.
  EXPECT_EQ(Utf8(SiteAskedToWaitMessage(Text("127.0.0.1:8080"), std::chrono::seconds(3))),
            U8(u8"站点 127.0.0.1:8080 要求等待3秒\r\n"));
  EXPECT_EQ(Utf8(SiteAskedToWaitMessage(Text("media.test"), std::chrono::seconds(600))),
            U8(u8"站点 media.test 要求等待600秒\r\n"));
}

// The reason comes in UTF-8 from the system; a character of it that code
// page 936 has is kept.
TEST(JobWordsTest, TheMissingHttpClientNoticeGivesTheReasonAsItCame) {
  // The reason arrives as a UTF-8 std::string and is converted to code page 936. ASCII passes
  // through unchanged, and the second case shows that a CJK character in the path survives the
  // round trip.
  EXPECT_EQ(Utf8(HttpClientUnavailableMessage("libcurl.so.4 could not be loaded: libcurl.so.4: cannot open shared "
                                              "object file: No such file or directory")),
            U8(u8"网络库不可用：libcurl.so.4 could not be loaded: libcurl.so.4: cannot open shared object file: "
               u8"No such file or directory\r\n"));
  EXPECT_EQ(Utf8(HttpClientUnavailableMessage(U8(u8"/opt/库/libcurl.so.4 could not be loaded: x"))),
            U8(u8"网络库不可用：/opt/库/libcurl.so.4 could not be loaded: x\r\n"));
}

// The stamp depends on the clock, so only the line's shape is checked: 9 bytes of "hh:mm:ss "
// followed by the 3-byte message, 12 in all.
TEST(JobWordsTest, ALogLineIsTheStampOfNowAndTheMessage) {
  const Text line = LogLine(Text("x\r\n"));
  ASSERT_EQ(line.length(), 12);
  // Offset 8 is the stamp's trailing space, so the rest of the line must be exactly that space
  // followed by the message.
  EXPECT_EQ(line.bytes().substr(8), " x\r\n");
  EXPECT_EQ(line.bytes()[2], ':');
  EXPECT_EQ(line.bytes()[5], ':');
}

}  // namespace
}  // namespace zorvika
