// The job's events printed as the job reports them: what a terminal, a file and
// --quiet get to see.
#include "app/cli/terminal_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "core/text_printing.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// A UTF-8 literal as std::string, and as the job's code page 936 text.
std::string U8(const char8_t* utf8) { return std::string(reinterpret_cast<const char*>(utf8)); }
Text Gbk(const char8_t* utf8) { return Utf8ToGbkText(U8(utf8)); }

// The printed text with every log line's time stamp written as "HH:MM:SS ".
std::string WithoutStamps(const std::string& printed) {
  static const std::regex kStamp("(^|\n)[0-2][0-9]:[0-5][0-9]:[0-6][0-9] ");
  return std::regex_replace(printed, kStamp, "$1HH:MM:SS ");
}

struct Printed {
  std::ostringstream out;
  TerminalReport report;
  explicit Printed(TerminalSettings settings) : report(out, settings) {}
};

// A row of page 1 as the job lists it.
ListedRow Row(int index, const Text& title) {
  return ListedRow{.id = RowId{1, index}, .number = index + 1, .title = title, .address = "http://h/v/1"};
}

// The row's download with one progress report, ending with `outcome`.
void Download(TerminalReport& report, const RowId& row, RowOutcome outcome) {
  report.RowStarted(row);
  report.RowProgress(row, 102400, 204800);
  report.RowFinished(row, RowEnd{.outcome = outcome});
}

// A page with a saved and a failed row, then a page that could not be read.
void RunTwoPages(TerminalReport& report) {
  report.PageStarted(1);
  report.RowListed(Row(0, Gbk(u8"海边")));
  report.RowListed(Row(1, "cat"));
  Download(report, RowId{1, 0}, RowOutcome::kSaved);
  Download(report, RowId{1, 1}, RowOutcome::kDownloadFailed);
  report.PageStarted(2);
  report.PageUnreadable(2);
  report.JobEnded(JobCounts{.savedRows = 1, .failedRows = 1, .failedPages = 1});
}

// Two saved rows of page 1 with a command after each: one exits 0, the other
// could not be started.
void RunWithCommands(TerminalReport& report) {
  report.PageStarted(1);
  report.RowListed(Row(0, "a; $(b)"));
  report.RowListed(Row(1, "c"));
  const CommandResult ran{.started = true, .exitStatus = 0};
  const CommandResult missing{.started = false, .failure = "No such file or directory"};
  const std::filesystem::path first = std::filesystem::path("v") / "1" / "a; $(b).mp4";
  const std::filesystem::path second = std::filesystem::path("v") / "1" / "c.mp4";
  report.CommandEnded(RowId{1, 0}, first, ran);
  report.RowFinished(RowId{1, 0}, RowEnd{.outcome = RowOutcome::kSaved, .file = first, .command = ran});
  report.CommandEnded(RowId{1, 1}, second, missing);
  report.RowFinished(RowId{1, 1}, RowEnd{.outcome = RowOutcome::kSaved, .file = second, .command = missing});
}

TEST(TerminalReportTest, CommandsAreLoggedAndAFailedOneMarksItsRow) {
  const std::string first = (std::filesystem::path("v") / "1" / "a; $(b).mp4").string();
  const std::string second = (std::filesystem::path("v") / "1" / "c.mp4").string();
  Printed printed({.isTerminal = false});
  RunWithCommands(printed.report);
  EXPECT_EQ(WithoutStamps(printed.out.str()), U8(u8"HH:MM:SS 第1开始处理\n"
                                                 u8"HH:MM:SS 命令已运行 ") + first + U8(u8"，退出码0\n"
                                                 u8"  1  a; $(b)  下载完\n"
                                                 u8"HH:MM:SS 命令无法启动 ") + second + U8(u8"：No such file or directory\n"
                                                 u8"  2  c  下载完，命令失败\n"));
  Printed quiet({.isTerminal = false, .quiet = true});
  RunWithCommands(quiet.report);
  EXPECT_EQ(WithoutStamps(quiet.out.str()), U8(u8"HH:MM:SS 命令无法启动 ") + second +
                                                U8(u8"：No such file or directory\n"
                                                   u8"  2  c  下载完，命令失败\n"));
}

TEST(TerminalReportTest, NotATerminalGetsWholeUtf8LinesOnly) {
  Printed printed({.isTerminal = false});
  RunTwoPages(printed.report);
  EXPECT_EQ(WithoutStamps(printed.out.str()), U8(u8"HH:MM:SS 第1开始处理\n"
                                                 u8"  1  海边  下载完\n"
                                                 u8"  2  cat  下载失败\n"
                                                 u8"HH:MM:SS 第2开始处理\n"
                                                 u8"HH:MM:SS 第2页读取失败\n"));
  EXPECT_EQ(printed.report.counts().failedPages, 1);
}

// The next page's listing may come while the last row of a page still runs:
// each row keeps the title of its own page, and a page's rows are forgotten
// only once that page is finished.
TEST(TerminalReportTest, RowsOfTwoRunningPagesKeepTheirOwnTitles) {
  Printed printed({.isTerminal = false});
  printed.report.PageStarted(1);
  printed.report.RowListed(Row(0, "cat"));
  printed.report.PageListed(1);
  printed.report.RowStarted(RowId{1, 0});
  printed.report.PageStarted(2);
  ListedRow dog = Row(0, "dog");
  dog.id.page = 2;
  printed.report.RowListed(dog);
  printed.report.PageListed(2);
  Download(printed.report, RowId{2, 0}, RowOutcome::kSaved);
  printed.report.RowFinished(RowId{1, 0}, RowEnd{.outcome = RowOutcome::kSaved});
  printed.report.PageFinished(1);
  printed.report.PageFinished(2);
  EXPECT_EQ(WithoutStamps(printed.out.str()), U8(u8"HH:MM:SS 第1开始处理\n"
                                                 u8"HH:MM:SS 第1页处理完，下载中\n"
                                                 u8"HH:MM:SS 第2开始处理\n"
                                                 u8"HH:MM:SS 第2页处理完，下载中\n"
                                                 u8"  1  dog  下载完\n"
                                                 u8"  1  cat  下载完\n"
                                                 u8"HH:MM:SS 第1页下载完\n"
                                                 u8"HH:MM:SS 第2页下载完\n"));
}

TEST(TerminalReportTest, QuietPrintsOnlyTheFailures) {
  for (const bool isTerminal : {false, true}) {
    Printed printed({.isTerminal = isTerminal, .quiet = true});
    RunTwoPages(printed.report);
    EXPECT_EQ(WithoutStamps(printed.out.str()), U8(u8"  2  cat  下载失败\n"
                                                   u8"HH:MM:SS 第2页读取失败\n"));
  }
}

TEST(TerminalReportTest, TerminalRedrawsTheProgressLineAndErasesItBeforeTheRowLine) {
  Printed printed({.isTerminal = true});
  printed.report.RowListed(Row(0, "cat"));
  Download(printed.report, RowId{1, 0}, RowOutcome::kSaved);
  const std::string out = printed.out.str();
  EXPECT_EQ(out.rfind("\r\x1b[K  1  cat  100.0 KB / 200.0 KB  50%", 0), 0u) << out;
  EXPECT_TRUE(out.ends_with("\r\x1b[K" + U8(u8"  1  cat  下载完\n"))) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

TEST(TerminalReportTest, SeveralRunningRowsShareOneLineWithTheirSum) {
  Printed printed({.isTerminal = true});
  printed.report.RowListed(Row(0, "cat"));
  printed.report.RowListed(Row(1, "dog"));
  printed.report.RowStarted(RowId{1, 0});
  printed.report.RowStarted(RowId{1, 1});
  printed.report.RowProgress(RowId{1, 0}, 102400, 204800);
  printed.report.RowProgress(RowId{1, 1}, 51200, 204800);
  // (A speed follows once the transfers have run for a moment.)
  std::string out = printed.out.str();
  const std::string both = "\r\x1b[K  1, 2  150.0 KB / 400.0 KB  37%";
  EXPECT_NE(out.find(both), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), std::string::npos) << out;

  printed.report.RowFinished(RowId{1, 0}, RowEnd{.outcome = RowOutcome::kSaved});
  out = printed.out.str();
  // The finished row's line replaces the progress line, which is drawn again
  // below it for the row still running.
  const std::string after = "\r\x1b[K" + U8(u8"  1  cat  下载完\n") + "\r\x1b[K  2  dog  50.0 KB / 200.0 KB  25%";
  EXPECT_NE(out.find(after, out.find(both)), std::string::npos) << out;
}

TEST(TerminalReportTest, ARowAlreadySavedIsShownButIsNoFailure) {
  for (const bool quiet : {false, true}) {
    Printed printed({.isTerminal = false, .quiet = quiet});
    printed.report.RowListed(Row(0, "cat"));
    printed.report.RowFinished(RowId{1, 0}, RowEnd{.outcome = RowOutcome::kAlreadySaved});
    EXPECT_EQ(printed.out.str(), quiet ? "" : U8(u8"  1  cat  已存在\n"));
  }
}

// Wherever it was saved, a row already there says where its file is (with "/"
// on every platform); one in the archive whose file is gone says so.
TEST(TerminalReportTest, ARowAlreadySavedSaysWhereItsFileIs) {
  Printed printed({.isTerminal = false});
  printed.report.RowListed(Row(0, "cat"));
  printed.report.RowListed(Row(1, "dog"));
  const std::filesystem::path file = std::filesystem::path(std::u8string(u8"下载视频")) / "10" / "d-02.mp4";
  printed.report.RowFinished(RowId{1, 0}, RowEnd{.outcome = RowOutcome::kAlreadySaved, .file = file, .bytes = 5});
  printed.report.RowFinished(RowId{1, 1}, RowEnd{.outcome = RowOutcome::kInArchive});
  EXPECT_EQ(printed.out.str(), U8(u8"  1  cat  已存在 下载视频/10/d-02.mp4\n  2  dog  已下载过\n"));
}

TEST(TerminalReportTest, ControlCharactersOfATitleAreNotPrinted) {
  Printed printed({.isTerminal = false});
  printed.report.RowListed(Row(0, "a\x1b[2Jb\rc\x7f"));
  Download(printed.report, RowId{1, 0}, RowOutcome::kSaved);
  EXPECT_EQ(printed.out.str(), U8(u8"  1  a_[2Jb_c_  下载完\n"));
}

struct ProgressCase {
  std::int64_t received;
  std::int64_t expected;
  double bytesPerSecond;
  std::string shown;
};

TEST(FormatProgressTest, ShowsBytesPercentageAndSpeedWhenKnown) {
  const ProgressCase cases[] = {
      {0, 300000, -1, "0 B / 293.0 KB  0%"},
      {1023, -1, -1, "1023 B"},
      {2048, -1, 512, "2.0 KB  512 B/s"},
      {1572864, 3145728, 1048576, "1.5 MB / 3.0 MB  50%  1.0 MB/s"},
      {3145728, 3145728, -1, "3.0 MB / 3.0 MB  100%"},
      {0, 0, -1, "0 B / 0 B"},                 // an empty body has no share to show
      {300, 200, -1, "300 B / 200 B  100%"},  // more than announced stays at 100%
      {5368709120, -1, -1, "5.0 GB"},
  };
  for (const ProgressCase& progress : cases) {
    EXPECT_EQ(FormatProgress(progress.received, progress.expected, progress.bytesPerSecond), progress.shown);
  }
}

}  // namespace
}  // namespace zorvika
