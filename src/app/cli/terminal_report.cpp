// TerminalControls: the result list in memory, printed row by row as each row
// gets its final status; log lines printed as they come; the progress of the
// running row redrawn in place on a terminal.
#include "app/cli/terminal_controls.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "extract/codepage.h"

namespace zorvika {
namespace {

const Text kDownloading("\xCF\xC2\xD4\xD8\xD6\xD0");  // 下载中
const Text kDownloaded("\xCF\xC2\xD4\xD8\xCD\xEA");   // 下载完
// The end of the line logged for a listing page that could not be read:
// "第N页读取失败".
constexpr std::string_view kPageReadFailed("\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC");  // 读取失败

// Goes to the start of the line and erases it.
constexpr std::string_view kEraseLine("\r\x1b[K");

// Titles in the progress line are cut to this many bytes of code page 936,
// about as many terminal columns, so that the line does not wrap.
constexpr int kProgressTitleBytes = 40;

// The text cut to at most `maxBytes`, never inside a two-byte character.
Text CutAtCharacter(const Text& text, int maxBytes) {
  int end = 0;
  while (end < text.length()) {
    const int width = text.ByteAt(end + 1) >= 0x80 && end + 1 < text.length() ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return Text(text.view().substr(0, static_cast<std::size_t>(end)));
}

// A log box text in UTF-8 without its CR LF line ends, one line per entry.
std::vector<std::string> LogLines(const Text& text) {
  std::vector<std::string> lines;
  std::string_view rest = text.view();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(GbkToUtf8(Text(line)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// The text with every control character (0x00-0x1F, 0x7F) turned into "_": a
// title from the site cannot move the cursor or start an escape sequence.
// Text converted from code page 936 holds no other control character.
std::string Printable(std::string utf8) {
  for (char& byte : utf8) {
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '_';
  }
  return utf8;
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
  if (expected >= 0) {
    line += " / " + FormatBytes(expected);
    const std::int64_t percent = expected > 0 ? received * 100 / expected : 100;
    line += "  " + std::to_string(percent) + "%";
  }
  if (bytesPerSecond >= 0) line += "  " + FormatBytes(static_cast<std::int64_t>(bytesPerSecond)) + "/s";
  return line;
}

TerminalControls::TerminalControls(std::ostream& out, TerminalSettings settings, Text firstPage, Text lastPage)
    : out_(out), settings_(settings), firstPage_(std::move(firstPage)), lastPage_(std::move(lastPage)) {}

bool TerminalControls::InRange(int row, int column) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0 && column < 4;
}

int TerminalControls::InsertRow(const Text& list) {
  if (list != kResultList) return -1;
  rows_.emplace_back();
  return static_cast<int>(rows_.size()) - 1;
}

void TerminalControls::SetCellText(const Text& list, int row, int column, const Text& text) {
  if (list != kResultList || !InRange(row, column)) return;
  rows_[row].cells[column] = text;
  if (column != kStatusColumn) return;
  if (text == kDownloading) {
    transfer_ = Transfer{.row = row, .start = std::chrono::steady_clock::now()};
  } else if (!text.empty()) {
    ReportRow(row);
  }
}

Text TerminalControls::GetCellText(const Text& list, int row, int column) {
  if (list != kResultList || !InRange(row, column)) return Text();
  return rows_[row].cells[column];
}

int TerminalControls::RowCount(const Text& list) { return list == kResultList ? static_cast<int>(rows_.size()) : 0; }

void TerminalControls::DeleteAllRows(const Text& list) {
  if (list != kResultList) return;
  Finish();
  rows_.clear();
  transfer_ = Transfer();
}

void TerminalControls::AppendText(const Text& editBox, const Text& text) {
  if (editBox != kLogBox) return;
  const bool pageFailed = text.view().find(kPageReadFailed) != std::string_view::npos;
  if (pageFailed) ++tally_.failedPages;
  if (settings_.quiet && !pageFailed) return;
  for (const std::string& line : LogLines(text)) PrintLine(line);
}

void TerminalControls::SetEnabled(const Text&, bool) {}

Text TerminalControls::GetText(const Text& control) {
  if (control == kFirstPageBox) return firstPage_;
  if (control == kLastPageBox) return lastPage_;
  return Text();
}

void TerminalControls::SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                                       std::int64_t expected) {
  if (list != kResultList || !InRange(row, column)) return;
  const auto now = std::chrono::steady_clock::now();
  // A new request of the same row starts again from 0: so does its speed.
  if (transfer_.row != row || received < transfer_.lastReceived) {
    transfer_ = Transfer{.row = row, .startReceived = received, .start = now};
  }
  transfer_.lastReceived = received;
  if (!settings_.isTerminal || settings_.quiet) return;

  const double seconds = std::chrono::duration<double>(now - transfer_.start).count();
  const double speed = seconds >= 0.05 ? static_cast<double>(received - transfer_.startReceived) / seconds : -1;
  const Row& shown = rows_[row];
  const std::string line = "  " + GbkToUtf8(shown.cells[kSequenceColumn]) + "  " +
                           GbkToUtf8(CutAtCharacter(shown.cells[kTitleColumn], kProgressTitleBytes)) + "  " +
                           FormatProgress(received, expected, speed);
  out_ << kEraseLine << Printable(line) << std::flush;
  progressShown_ = true;
}

void TerminalControls::Finish() {
  for (int row = 0; row < static_cast<int>(rows_.size()); ++row) ReportRow(row);
  ClearProgressLine();
}

void TerminalControls::ClearProgressLine() {
  if (!progressShown_) return;
  out_ << kEraseLine << std::flush;
  progressShown_ = false;
}

void TerminalControls::ReportRow(int row) {
  Row& reported = rows_[row];
  if (reported.reported) return;
  reported.reported = true;
  const bool saved = reported.cells[kStatusColumn] == kDownloaded;
  ++(saved ? tally_.savedRows : tally_.failedRows);
  if (settings_.quiet && saved) return;
  const Text status = reported.cells[kStatusColumn].empty() ? Text("-") : reported.cells[kStatusColumn];
  PrintLine("  " + GbkToUtf8(reported.cells[kSequenceColumn]) + "  " + GbkToUtf8(reported.cells[kTitleColumn]) + "  " +
            GbkToUtf8(status));
}

void TerminalControls::PrintLine(const std::string& utf8) {
  ClearProgressLine();
  out_ << Printable(utf8) << '\n' << std::flush;
}

}  // namespace zorvika
