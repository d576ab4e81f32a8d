// TerminalReport: log lines printed as they come, each row printed with its
// final status as it ends, and the progress of the running row redrawn in
// place on a terminal.
#include "app/cli/terminal_report.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "app/job_view/job_words.h"
#include "core/progress_share.h"
#include "core/text_ops.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// Goes to the start of the line and erases it.
constexpr std::string_view kEraseLine("\r\x1b[K");

// Titles in the progress line are cut to this many bytes of code page 936,
// about as many terminal columns, so that the line does not wrap.
constexpr int kProgressTitleBytes = 40;
// The speed shown is that of the bytes received over about this long...
constexpr std::chrono::seconds kSpeedWindow{3};
// ... leaving out the first quarter second after transfers begin to run, when
// a rate limit lets through at once what it saved up during the pause before
// (up to a quarter second's bytes), and shown once it spans this many seconds.
constexpr std::chrono::milliseconds kSpeedSettles{250};
constexpr double kShortestSpeedWindow = 0.05;

// The text with every control character (0x00-0x1F, 0x7F) turned into "_": a
// title from the site cannot move the cursor or start an escape sequence.
// Text converted from code page 936 holds no other control character.
std::string Printable(std::string utf8) {
  for (char& byte : utf8) {
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '_';
  }
  return utf8;
}

// A log line without its CR LF.
Text WithoutLineEnd(Text line) {
  std::string_view bytes = line.view();
  if (bytes.ends_with("\r\n")) bytes.remove_suffix(2);
  return Text(bytes);
}

std::string OneDecimal(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

}  // namespace

std::string FormatBytes(std::int64_t bytes) {
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return OneDecimal(value) + " " + kUnits[unit];
}

std::string FormatProgress(std::int64_t received, std::int64_t expected, double bytesPerSecond) {
  std::string line = FormatBytes(received);
  if (expected >= 0) line += " / " + FormatBytes(expected);
  const int percent = ProgressPercent(received, expected);
  if (percent >= 0) line += "  " + std::to_string(percent) + "%";
  if (bytesPerSecond >= 0) line += "  " + FormatBytes(static_cast<std::int64_t>(bytesPerSecond)) + "/s";
  return line;
}

TerminalReport::TerminalReport(std::ostream& out, TerminalSettings settings) : out_(out), settings_(settings) {}

void TerminalReport::JobStarted() {
  if (settings_.quiet) return;
  PrintLog(JobStartedMessage());
  if (settings_.requestSpacing.spaced()) PrintLog(RequestsSpacedMessage(settings_.requestSpacing));
}

void TerminalReport::VideosBelowUserFolder(const std::filesystem::path& folder) {
  if (!settings_.quiet) PrintLog(VideosFolderMessage(folder));
}

void TerminalReport::ListTroubled(const ListFileNotice& notice) { PrintLog(ListTroubleMessage(notice)); }

void TerminalReport::PageStarted(std::int32_t page) {
  if (!settings_.quiet) PrintLog(PageStartedMessage(page));
}

void TerminalReport::PageUnreadable(std::int32_t page) { PrintLog(PageUnreadableMessage(page)); }

void TerminalReport::RowListed(const ListedRow& row) {
  rows_[{row.id.page, row.id.index}] = Row{ToText(row.number), row.title};
}

void TerminalReport::PageListed(std::int32_t page) {
  if (!settings_.quiet) PrintLog(PageListedMessage(page));
}

void TerminalReport::RowStarted(const RowId& row) { running_.push_back(Transfer{.row = row}); }

void TerminalReport::RowProgress(const RowId& row, std::int64_t received, std::int64_t expected) {
  const auto transfer = std::find_if(running_.begin(), running_.end(), [&](const Transfer& t) { return t.row == row; });
  if (transfer == running_.end()) return;
  // A new request of the same row counts again from 0 (or from where it
  // resumes): only what comes after counts as received.
  if (received >= transfer->received) bytesReceived_ += received - transfer->received;
  transfer->received = received;
  const auto now = std::chrono::steady_clock::now();
  if (!runningSince_) runningSince_ = now;
  if (now - *runningSince_ >= kSpeedSettles) samples_.push_back(Sample{.at = now, .bytes = bytesReceived_});
  transfer->expected = expected;
  if (settings_.isTerminal && !settings_.quiet) DrawProgressLine();
}

void TerminalReport::RowFinished(const RowId& row, const RowEnd& end) {
  std::erase_if(running_, [&](const Transfer& transfer) { return transfer.row == row; });
  if (running_.empty()) {  // the next transfers' speed starts afresh
    samples_.clear();
    runningSince_.reset();
  }
  const RowOutcome outcome = end.outcome;
  const bool failed =
      outcome == RowOutcome::kDownloadFailed || outcome == RowOutcome::kSaveFailed || end.CommandFailed();
  if (settings_.quiet && !failed) return;
  const Row shown = RowShown(row);
  std::string line = "  " + GbkToUtf8(shown.number) + "  " + GbkToUtf8(shown.title) + "  " + GbkToUtf8(RowStatus(end));
  // A row already there says where its file is, wherever it was saved.
  if (outcome == RowOutcome::kAlreadySaved && !end.file.empty()) {
    const std::u8string file = end.file.generic_u8string();
    line += " " + std::string(file.begin(), file.end());
  }
  PrintLine(line);
  if (settings_.isTerminal && !settings_.quiet && !running_.empty()) DrawProgressLine();
}

void TerminalReport::CommandEnded(const RowId&, const std::filesystem::path& file, const CommandResult& result) {
  if (!settings_.quiet || !result.Succeeded()) PrintLog(CommandEndedMessage(file, result));
}

void TerminalReport::PageFinished(std::int32_t page) {
  std::erase_if(rows_, [page](const auto& listed) { return listed.first.first == page; });
  if (!settings_.quiet) PrintLog(PageFinishedMessage(page));
}

void TerminalReport::JobEnded(const JobCounts& counts) {
  counts_ = counts;
  ClearProgressLine();
}

void TerminalReport::ProxyUnreachable(const Text& proxy) { PrintLog(ProxyUnreachableMessage(proxy)); }

void TerminalReport::HttpClientUnavailable(const std::string& reason) {
  PrintLog(HttpClientUnavailableMessage(reason));
}

void TerminalReport::SiteAskedToWait(const Text& host, std::chrono::seconds wait) {
  if (!settings_.quiet) PrintLog(SiteAskedToWaitMessage(host, wait));
}

void TerminalReport::ClearProgressLine() {
  if (!progressShown_) return;
  out_ << kEraseLine << std::flush;
  progressShown_ = false;
}

TerminalReport::Row TerminalReport::RowShown(const RowId& row) const {
  const auto listed = rows_.find({row.page, row.index});
  return listed != rows_.end() ? listed->second : Row{};
}

void TerminalReport::DrawProgressLine() {
  if (running_.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  std::int64_t received = 0;
  std::int64_t expected = 0;
  std::string rows;
  for (const Transfer& transfer : running_) {
    received += transfer.received;
    expected = expected < 0 || transfer.expected < 0 ? -1 : expected + transfer.expected;
    rows += (rows.empty() ? "" : ", ") + GbkToUtf8(RowShown(transfer.row).number);
  }
  // One row shows its title; several show their numbers and their sum.
  const std::string what =
      running_.size() == 1
          ? rows + "  " + GbkToUtf8(LeftWholeCharacters(RowShown(running_.front().row).title, kProgressTitleBytes))
          : rows;
  const std::string line = "  " + what + "  " + FormatProgress(received, expected, RecentSpeed(now));
  out_ << kEraseLine << Printable(line) << std::flush;
  progressShown_ = true;
}

double TerminalReport::RecentSpeed(std::chrono::steady_clock::time_point now) {
  // The rate of the bytes themselves over the window, not a sum of each
  // transfer's average since its start: a transfer that has just begun would
  // count its first bytes over a moment and show more than the line gives.
  while (samples_.size() > 1 && samples_[1].at <= now - kSpeedWindow) samples_.pop_front();
  if (samples_.empty()) return -1;
  const double seconds = std::chrono::duration<double>(now - samples_.front().at).count();
  if (seconds < kShortestSpeedWindow) return -1;
  return static_cast<double>(bytesReceived_ - samples_.front().bytes) / seconds;
}

void TerminalReport::PrintLog(const Text& message) { PrintLine(GbkToUtf8(WithoutLineEnd(LogLine(message)))); }

void TerminalReport::PrintLine(const std::string& utf8) {
  ClearProgressLine();
  out_ << Printable(utf8) << '\n' << std::flush;
}

}  // namespace zorvika
