// The printing controls driven as the batch job drives them: what a terminal, a
// file and --quiet get to see, and how rows and listing pages are counted.
#include "app/terminal_controls.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/text_printing.h"

namespace zorvika {
namespace {

// GBK texts as the job writes them.
const Text kDownloading("\xCF\xC2\xD4\xD8\xD6\xD0");             // 下载中
// Each constant holds GBK bytes; the log lines end in CR LF, which the printed output shows as LF.
const Text kDownloaded("\xCF\xC2\xD4\xD8\xCD\xEA");              // 下载完
const Text kDownloadFailed("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC");  // 下载失败
const Text kSeaTitle("\xBA\xA3\xB1\xDF");                        // 海边
const Text kPage1Started("12:00:01 \xB5\xDA" "1\xBF\xAA\xCA\xBC\xB4\xA6\xC0\xED\r\n");                // 第1开始处理
const Text kPage2ReadFailed("12:00:02 \xB5\xDA" "2\xD2\xB3\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC\r\n");  // 第2页读取失败

// out is declared before controls, so it is constructed before controls is given it. "1" and "2"
// are the first and last page that the page boxes report.
struct Printed {
  std::ostringstream out;
  TerminalControls controls;
  explicit Printed(TerminalSettings settings) : controls(out, settings, "1", "2") {}
};

// One row as the job fills it, then downloaded with one progress report.
void AddRow(TerminalControls& controls, const Text& number, const Text& title, const Text& finalStatus) {
  // The progress report of 102400 of 204800 bytes is half the file, which the terminal shows as
  // "100.0 KB / 200.0 KB  50%".
  const int row = controls.InsertRow(kResultList);
  controls.SetCellText(kResultList, row, kSequenceColumn, number);
  controls.SetCellText(kResultList, row, kTitleColumn, title);
  controls.SetCellText(kResultList, row, kAddressColumn, "http://h/v/1");
  controls.SetCellText(kResultList, row, kStatusColumn, kDownloading);
  controls.SetCellProgress(kResultList, row, kStatusColumn, 102400, 204800);
  controls.SetCellText(kResultList, row, kStatusColumn, finalStatus);
}

// A page with a saved and a failed row, then a page that could not be read.
void RunTwoPages(TerminalControls& controls) {
  // DeleteAllRows starts each page. The second call ends page 1 with one saved and one failed row,
  // and page 2 gets no rows, only its read failure in the log.
  controls.DeleteAllRows(kResultList);
  controls.AppendText(kLogBox, kPage1Started);
  AddRow(controls, "1", kSeaTitle, kDownloaded);
  AddRow(controls, "2", "cat", kDownloadFailed);
  controls.DeleteAllRows(kResultList);
  controls.AppendText(kLogBox, kPage2ReadFailed);
  controls.Finish();
}

// Outside a terminal no progress or erase sequences appear. Each row is printed once, with its
// final status, as sequence, title and status set off by two spaces, and every text is in UTF-8
// with LF line ends.
TEST(TerminalControlsTest, NotATerminalGetsWholeUtf8LinesOnly) {
  Printed printed({.isTerminal = false});
  RunTwoPages(printed.controls);
  EXPECT_EQ(printed.out.str(), "12:00:01 \xE7\xAC\xAC" "1\xE5\xBC\x80\xE5\xA7\x8B\xE5\xA4\x84\xE7\x90\x86\n"
                               "  1  \xE6\xB5\xB7\xE8\xBE\xB9  \xE4\xB8\x8B\xE8\xBD\xBD\xE5\xAE\x8C\n"
                               "  2  cat  \xE4\xB8\x8B\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5\n"
                               "12:00:02 \xE7\xAC\xAC" "2\xE9\xA1\xB5\xE8\xAF\xBB\xE5\x8F\x96\xE5\xA4\xB1\xE8\xB4\xA5\n");
  EXPECT_EQ(printed.controls.tally().savedRows, 1);
  EXPECT_EQ(printed.controls.tally().failedRows, 1);
  EXPECT_EQ(printed.controls.tally().failedPages, 1);
}

// With quiet set, on a terminal or not, only the failed row and the failed page's log line are
// printed, while the tally still counts the page.
TEST(TerminalControlsTest, QuietPrintsOnlyTheFailures) {
  for (const bool isTerminal : {false, true}) {
    Printed printed({.isTerminal = isTerminal, .quiet = true});
    RunTwoPages(printed.controls);
    EXPECT_EQ(printed.out.str(), "  2  cat  \xE4\xB8\x8B\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5\n"
                                 "12:00:02 \xE7\xAC\xAC" "2\xE9\xA1\xB5\xE8\xAF\xBB\xE5\x8F\x96\xE5\xA4\xB1\xE8\xB4\xA5\n");
    EXPECT_EQ(printed.controls.tally().failedPages, 1);
  }
}

// On a terminal each progress line starts with CR and ESC [K, which go to the line start and erase
// it, and has no line end. The only LF in the output is therefore the one after the final row
// line.
TEST(TerminalControlsTest, TerminalRedrawsTheProgressLineAndErasesItBeforeTheRowLine) {
  Printed printed({.isTerminal = true});
  printed.controls.DeleteAllRows(kResultList);
  AddRow(printed.controls, "1", "cat", kDownloaded);
  const std::string out = printed.out.str();
  EXPECT_EQ(out.rfind("\r\x1b[K  1  cat  100.0 KB / 200.0 KB  50%", 0), 0u) << out;
  EXPECT_TRUE(out.ends_with("\r\x1b[K  1  cat  \xE4\xB8\x8B\xE8\xBD\xBD\xE5\xAE\x8C\n")) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

// A row with no final status is printed with "-" when the next DeleteAllRows closes the page, and
// it counts as failed.
TEST(TerminalControlsTest, RowsWithoutAFinalStatusCountAsFailedWhenThePageEnds) {
  Printed printed({.isTerminal = false});
  printed.controls.DeleteAllRows(kResultList);
  const int row = printed.controls.InsertRow(kResultList);
  printed.controls.SetCellText(kResultList, row, kSequenceColumn, "1");
  printed.controls.SetCellText(kResultList, row, kTitleColumn, "never");
  printed.controls.DeleteAllRows(kResultList);
  printed.controls.Finish();
  EXPECT_EQ(printed.out.str(), "  1  never  -\n");
  EXPECT_EQ(printed.controls.tally().failedRows, 1);
  EXPECT_EQ(printed.controls.tally().savedRows, 0);
}

// ESC, CR and DEL each become '_' while the printable rest of the sequence stays, so no control
// byte reaches the output.
TEST(TerminalControlsTest, ControlCharactersOfATitleAreNotPrinted) {
  Printed printed({.isTerminal = false});
  AddRow(printed.controls, "1", "a\x1b[2Jb\rc\x7f", kDownloaded);
  EXPECT_EQ(printed.out.str(), "  1  a_[2Jb_c_  \xE4\xB8\x8B\xE8\xBD\xBD\xE5\xAE\x8C\n");
}

// A row that was never inserted reads as an empty text rather than stopping the program.
TEST(TerminalControlsTest, PageBoxesHoldTheRangeAndTheListKeepsItsCells) {
  Printed printed({.isTerminal = false});
  EXPECT_EQ(printed.controls.GetText(kFirstPageBox), Text("1"));
  EXPECT_EQ(printed.controls.GetText(kLastPageBox), Text("2"));
  EXPECT_EQ(printed.controls.GetText(kLogBox), Text());
  const int row = printed.controls.InsertRow(kResultList);
  printed.controls.SetCellText(kResultList, row, kAddressColumn, "http://h/v/9");
  EXPECT_EQ(printed.controls.RowCount(kResultList), 1);
  EXPECT_EQ(printed.controls.GetCellText(kResultList, row, kAddressColumn), Text("http://h/v/9"));
  EXPECT_EQ(printed.controls.GetCellText(kResultList, 5, kAddressColumn), Text());
}

// An expected size or a speed of -1 means unknown, which leaves out the total and the percentage,
// or the speed.
struct ProgressCase {
  std::int64_t received;
  std::int64_t expected;
  double bytesPerSecond;
  std::string shown;
};

// Units step by 1024: 300000 bytes is 292.97 KB, shown as 293.0 KB; 1023 bytes stays in bytes; and
// 5368709120 is exactly 5 GB. An expected size of 0 shows as 100%.
TEST(FormatProgressTest, ShowsBytesPercentageAndSpeedWhenKnown) {
  const ProgressCase cases[] = {
      {0, 300000, -1, "0 B / 293.0 KB  0%"},
      {1023, -1, -1, "1023 B"},
      {2048, -1, 512, "2.0 KB  512 B/s"},
      {1572864, 3145728, 1048576, "1.5 MB / 3.0 MB  50%  1.0 MB/s"},
      {3145728, 3145728, -1, "3.0 MB / 3.0 MB  100%"},
      {0, 0, -1, "0 B / 0 B  100%"},
      {5368709120, -1, -1, "5.0 GB"},
  };
  for (const ProgressCase& progress : cases) {
    EXPECT_EQ(FormatProgress(progress.received, progress.expected, progress.bytesPerSecond), progress.shown);
  }
}

}  // namespace
}  // namespace zorvika
