// The printing controls driven as the batch job drives them: what a terminal, a
// file and --quiet get to see, and how rows and listing pages are counted.
#include "app/cli/terminal_controls.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/text_printing.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// A UTF-8 literal as std::string, and as the job's code page 936 text.
std::string U8(const char8_t* utf8) { return std::string(reinterpret_cast<const char*>(utf8)); }
Text Gbk(const char8_t* utf8) { return Utf8ToGbkText(U8(utf8)); }

const Text kDownloading = Gbk(u8"下载中");
const Text kDownloaded = Gbk(u8"下载完");
const Text kDownloadFailed = Gbk(u8"下载失败");
const Text kPage1Started = Gbk(u8"12:00:01 第1开始处理\r\n");
const Text kPage2ReadFailed = Gbk(u8"12:00:02 第2页读取失败\r\n");

struct Printed {
  std::ostringstream out;
  TerminalControls controls;
  explicit Printed(TerminalSettings settings) : controls(out, settings, "1", "2") {}
};

// One row as the job fills it, then downloaded with one progress report.
void AddRow(TerminalControls& controls, const Text& number, const Text& title, const Text& finalStatus) {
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
  controls.DeleteAllRows(kResultList);
  controls.AppendText(kLogBox, kPage1Started);
  AddRow(controls, "1", Gbk(u8"海边"), kDownloaded);
  AddRow(controls, "2", "cat", kDownloadFailed);
  controls.DeleteAllRows(kResultList);
  controls.AppendText(kLogBox, kPage2ReadFailed);
  controls.Finish();
}

TEST(TerminalControlsTest, NotATerminalGetsWholeUtf8LinesOnly) {
  Printed printed({.isTerminal = false});
  RunTwoPages(printed.controls);
  EXPECT_EQ(printed.out.str(), U8(u8"12:00:01 第1开始处理\n"
                                  u8"  1  海边  下载完\n"
                                  u8"  2  cat  下载失败\n"
                                  u8"12:00:02 第2页读取失败\n"));
  EXPECT_EQ(printed.controls.tally().savedRows, 1);
  EXPECT_EQ(printed.controls.tally().failedRows, 1);
  EXPECT_EQ(printed.controls.tally().failedPages, 1);
}

TEST(TerminalControlsTest, QuietPrintsOnlyTheFailures) {
  for (const bool isTerminal : {false, true}) {
    Printed printed({.isTerminal = isTerminal, .quiet = true});
    RunTwoPages(printed.controls);
    EXPECT_EQ(printed.out.str(), U8(u8"  2  cat  下载失败\n"
                                    u8"12:00:02 第2页读取失败\n"));
    EXPECT_EQ(printed.controls.tally().failedPages, 1);
  }
}

TEST(TerminalControlsTest, TerminalRedrawsTheProgressLineAndErasesItBeforeTheRowLine) {
  Printed printed({.isTerminal = true});
  printed.controls.DeleteAllRows(kResultList);
  AddRow(printed.controls, "1", "cat", kDownloaded);
  const std::string out = printed.out.str();
  EXPECT_EQ(out.rfind("\r\x1b[K  1  cat  100.0 KB / 200.0 KB  50%", 0), 0u) << out;
  EXPECT_TRUE(out.ends_with("\r\x1b[K" + U8(u8"  1  cat  下载完\n"))) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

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

TEST(TerminalControlsTest, ControlCharactersOfATitleAreNotPrinted) {
  Printed printed({.isTerminal = false});
  AddRow(printed.controls, "1", "a\x1b[2Jb\rc\x7f", kDownloaded);
  EXPECT_EQ(printed.out.str(), U8(u8"  1  a_[2Jb_c_  下载完\n"));
}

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
      {0, 0, -1, "0 B / 0 B  100%"},
      {5368709120, -1, -1, "5.0 GB"},
  };
  for (const ProgressCase& progress : cases) {
    EXPECT_EQ(FormatProgress(progress.received, progress.expected, progress.bytesPerSecond), progress.shown);
  }
}

}  // namespace
}  // namespace zorvika
