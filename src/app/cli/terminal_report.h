// The batch job's window controls for a terminal: the page boxes hold the range
// given on the command line, the result list lives in memory, and what the
// window would show is printed as UTF-8 lines (log lines, each row with its
// final status), with a live progress line on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"
#include "core/text.h"

namespace zorvika {

// How the job is shown.
struct TerminalSettings {
  // Standard output is a terminal: the row being downloaded shows a progress
  // line redrawn in place ("\r" and erase-line). Otherwise only whole lines are
  // printed, with no control sequence at all.
  bool isTerminal = false;
  // Only the failures are printed: rows whose final status is not 下载完 and
  // the listing pages that could not be read. No progress line.
  bool quiet = false;
};

// What the job did so far, counted as the window would show it.
struct JobTally {
  int savedRows = 0;    // final status 下载完
  int failedRows = 0;   // any other final status, or none when the page ended
  int failedPages = 0;  // a "第N页读取失败" line was logged
};

// Printing controls for RunBatch. Not thread-safe: the job calls it from one thread.
// TerminalControls controls(std::cout, {.isTerminal = false}, "1", "3");
// RunBatch(controls, context); controls.Finish();
class TerminalControls : public WindowControls {
 public:
  TerminalControls(std::ostream& out, TerminalSettings settings, Text firstPage, Text lastPage);

  int InsertRow(const Text& list) override;
  void SetCellText(const Text& list, int row, int column, const Text& text) override;
  Text GetCellText(const Text& list, int row, int column) override;
  int RowCount(const Text& list) override;
  void DeleteAllRows(const Text& list) override;
  void AppendText(const Text& editBox, const Text& text) override;
  void SetEnabled(const Text& control, bool enabled) override;
  Text GetText(const Text& control) override;
  void SetCellProgress(const Text& list, int row, int column, std::int64_t received, std::int64_t expected) override;

  // Ends the last page once the job has returned: its rows without a final
  // status are printed and counted as failed. Also removes a progress line.
  void Finish();
  // Removes the progress line, if one is shown (before the program prints more).
  void ClearProgressLine();

  const JobTally& tally() const { return tally_; }

 private:
  struct Row {
    Text cells[4];
    bool reported = false;
  };
  // Speed of the transfer of the row being downloaded.
  struct Transfer {
    int row = -1;
    std::int64_t lastReceived = 0;
    std::int64_t startReceived = 0;
    std::chrono::steady_clock::time_point start;
  };

  bool InRange(int row, int column) const;
  // Prints the row with its status and counts it (once).
  void ReportRow(int row);
  // Prints one whole line (without its line end), removing a progress line first.
  void PrintLine(const std::string& utf8);

  std::ostream& out_;
  TerminalSettings settings_;
  Text firstPage_;
  Text lastPage_;
  std::vector<Row> rows_;
  Transfer transfer_;
  bool progressShown_ = false;
  JobTally tally_;
};

// A byte count for people: "512 B", "1.5 KB", "3.0 MB", "1.2 GB" (1 KB = 1024 B).
std::string FormatBytes(std::int64_t bytes);

// The progress part of the progress line: bytes received, of how many and the
// percentage when the size is known (expected >= 0), and the speed when known
// (bytesPerSecond >= 0).
// FormatProgress(1572864, 3145728, 1048576) == "1.5 MB / 3.0 MB  50%  1.0 MB/s";
// FormatProgress(2048, -1, -1) == "2.0 KB".
std::string FormatProgress(std::int64_t received, std::int64_t expected, double bytesPerSecond);

}  // namespace zorvika
