// The job's events printed for a terminal, a file or a pipe: the log lines the
// window would show and each row with its final status, as UTF-8 lines, with a
// live progress line for the running rows on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

// How the job is shown.
struct TerminalSettings {
  // Standard output is a terminal: the rows being downloaded show a progress
  // line redrawn in place ("\r" and erase-line). Otherwise only whole lines are
  // printed, with no control sequence at all.
  bool isTerminal = false;
  // Only the failures are printed: rows that were not saved and the listing
  // pages that could not be read. No progress line.
  bool quiet = false;
  // The job's requests are spaced this way: said once, after the start line
  // (not with quiet). Not spaced: nothing is said.
  RequestSpacing requestSpacing{};
};

// A JobObserver that prints. Events arrive one at a time (the job sees to it).
// TerminalReport report(std::cout, {.isTerminal = false});
// RunJob(context, [] { return PageRange{1, 3}; }, report);
class TerminalReport : public JobObserver {
 public:
  TerminalReport(std::ostream& out, TerminalSettings settings);

  void JobStarted() override;
  void VideosBelowUserFolder(const std::filesystem::path& folder) override;
  void ListTroubled(const ListFileNotice& notice) override;
  void PageStarted(std::int32_t page) override;
  void PageUnreadable(std::int32_t page) override;
  void RowListed(const ListedRow& row) override;
  void PageListed(std::int32_t page) override;
  void RowStarted(const RowId& row) override;
  void RowProgress(const RowId& row, std::int64_t received, std::int64_t expected) override;
  void CommandEnded(const RowId& row, const std::filesystem::path& file, const CommandResult& result) override;
  void RowFinished(const RowId& row, const RowEnd& end) override;
  void PageFinished(std::int32_t page) override;
  void JobEnded(const JobCounts& counts) override;
  // Printed with --quiet too: it says why the pages fail.
  void ProxyUnreachable(const Text& proxy) override;
  void HttpClientUnavailable(const std::string& reason) override;
  void SiteAskedToWait(const Text& host, std::chrono::seconds wait) override;

  // Removes the progress line, if one is shown (before the program prints more).
  void ClearProgressLine();

  // What the job counted, once it reported its end.
  const JobCounts& counts() const { return counts_; }

 private:
  // What the lines show of a listed row.
  struct Row {
    Text number;
    Text title;
  };
  // The transfer of a row being downloaded.
  struct Transfer {
    RowId row;
    std::int64_t received = 0;
    std::int64_t expected = -1;
  };
  // The bytes the running transfers had received together, at one moment.
  struct Sample {
    std::chrono::steady_clock::time_point at;
    std::int64_t bytes = 0;
  };

  // What the lines show of `row`; empty texts for a row never listed.
  Row RowShown(const RowId& row) const;
  // Redraws the progress line from the running transfers.
  void DrawProgressLine();
  // Bytes a second that the running transfers received together over the
  // last few seconds; negative while too little time has passed to tell.
  double RecentSpeed(std::chrono::steady_clock::time_point now);
  // Prints a log line: the time stamp and `message`, without its line end.
  void PrintLog(const Text& message);
  // Prints one whole line (without its line end), removing a progress line first.
  void PrintLine(const std::string& utf8);

  std::ostream& out_;
  TerminalSettings settings_;
  // The listed rows of the pages that run, by page and index (a page's next
  // listing may come while its last rows still run).
  std::map<std::pair<std::int32_t, int>, Row> rows_;
  std::vector<Transfer> running_;  // in the order the rows started
  // What the running transfers received together since they began running,
  // and samples of it over the last few seconds (none while nothing runs).
  std::int64_t bytesReceived_ = 0;
  std::deque<Sample> samples_;
  std::optional<std::chrono::steady_clock::time_point> runningSince_;  // the first report since none ran
  bool progressShown_ = false;
  JobCounts counts_;
};

// A byte count for people: "512 B", "1.5 KB", "3.0 MB", "1.2 GB" (1 KB = 1024 B).
std::string FormatBytes(std::int64_t bytes);

// The progress part of the progress line (of one row, or the sum of several):
// bytes received, of how many when the
// size is known (expected >= 0), the percentage when it gives one
// (ProgressPercent of core/progress_share.h), and the speed when known
// (bytesPerSecond >= 0).
// FormatProgress(1572864, 3145728, 1048576) == "1.5 MB / 3.0 MB  50%  1.0 MB/s";
// FormatProgress(2048, -1, -1) == "2.0 KB".
std::string FormatProgress(std::int64_t received, std::int64_t expected, double bytesPerSecond);

}  // namespace zorvika
