// The run report: what a job did, as JSON Lines that a script can read, for
// the command line and the window alike. One object per row as it ends, one
// per listing page that could not be read, and a last one with the counts and
// the exit status. Each line is written whole and flushed at once, so a run
// killed at any moment leaves only whole lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

// A JobObserver that writes the report to `out`. Events arrive one at a time
// (the job sees to it). The lines:
//   {"type":"row","page":1,"number":2,"title":"海边日落","address":"http://…/v/1.mp4",
//    "outcome":"saved","bytes":250000,"seconds":0.41,"file":"下载视频/1/海边日落.mp4"}
//   {"type":"page-unreadable","page":3}
//   {"type":"end","saved":6,"already_there":1,"failed":0,"failed_pages":1,"failed_commands":0,"exit_status":1}
// outcome is saved, already-there, download-failed or save-failed; file is the
// video's file relative to the output folder, null for a row without one;
// seconds run from the row's start (0 for a row that was not fetched). A row
// saved with a command run after it also has "command": {"exit_status":0},
// {"signal":9} or {"not_started":"why"}; the video stays saved whatever it is.
class RunReport final : public JobObserver {
 public:
  explicit RunReport(std::ostream& out);

  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void PageStarted(std::int32_t page) override;
  void PageUnreadable(std::int32_t page) override;
  void RowListed(const ListedRow& row) override;
  void PageListed(std::int32_t) override {}
  void RowStarted(const RowId& row) override;
  void RowProgress(const RowId&, std::int64_t, std::int64_t) override {}
  void RowFinished(const RowId& row, const RowEnd& end) override;
  void PageFinished(std::int32_t page) override;
  void JobEnded(const JobCounts&) override {}
  // Notices are for people; the report holds rows, pages and counts.
  void ListTroubled(const ListFileNotice&) override {}
  void ProxyUnreachable(const Text&) override {}
  void HttpClientUnavailable(const std::string&) override {}
  void SiteAskedToWait(const Text&, std::chrono::seconds) override {}

  // Writes the last line, with what was counted so far and `exitStatus`.
  void Finish(int exitStatus);

  // The rows and pages counted so far.
  const JobCounts& counts() const { return counts_; }

 private:
  struct Row {
    ListedRow listed;
    std::chrono::steady_clock::time_point start;
    bool started = false;
  };

  void WriteLine(const std::string& json);

  std::ostream& out_;
  // The listed rows of the pages that run, by page and index (the next page's
  // listing may come while a page's last rows still run).
  std::map<std::pair<std::int32_t, int>, Row> rows_;
  JobCounts counts_;
};

// The word of the report for an outcome: "saved", "already-there",
// "download-failed" or "save-failed".
const char* OutcomeWord(RowOutcome outcome);

}  // namespace zorvika
