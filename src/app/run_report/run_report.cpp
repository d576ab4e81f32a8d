// RunReport: each object built with nlohmann-json, whose writer escapes
// quotes, backslashes and control characters; the job's code page 936 texts
// reach it as well-formed UTF-8 (report_text.h).
#include "app/run_report/run_report.h"

#include <nlohmann/json.hpp>

#include "app/run_report/report_text.h"

namespace zorvika {
namespace {

// generic_u8string gives forward slashes on every platform. Its bytes are copied into a
// std::string for the JSON writer.
std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

// An indent of -1 writes the object on one line, as JSON Lines needs. ensure_ascii false keeps
// UTF-8 text as it is rather than escaped.
std::string Dump(const nlohmann::ordered_json& object) {
  // Anything not UTF-8 that still got through becomes U+FFFD rather than an exception.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// How the command after a saved video ended: {"exit_status":0},
// {"signal":9} or {"not_started":"why"}.
nlohmann::ordered_json CommandObject(const CommandResult& result) {
  // A command that never started wins over a signal, and a signal wins over an exit status.
  if (!result.started) return {{"not_started", result.failure}};
  if (result.signal != 0) return {{"signal", result.signal}};
  return {{"exit_status", result.exitStatus}};
}

}  // namespace

const char* OutcomeWord(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kSaved: return "saved";
    case RowOutcome::kDownloadFailed: return "download-failed";
    case RowOutcome::kSaveFailed: return "save-failed";
    case RowOutcome::kAlreadySaved: return "already-there";
    case RowOutcome::kInArchive: return "in-archive";
  }
  // A value outside the listed cases reads as download-failed, which ReadReport takes as a row to
  // try again.
  return "download-failed";
}

RunReport::RunReport(std::ostream& out) : out_(out) {}

void RunReport::PageStarted(std::int32_t) {}

void RunReport::PageFinished(std::int32_t page) {
  // Only the finished page's rows are dropped. Rows of the next page, which may already be listed,
  // stay.
  std::erase_if(rows_, [page](const auto& listed) { return listed.first.first == page; });
}

void RunReport::PageUnreadable(std::int32_t page) {
  ++counts_.failedPages;
  WriteLine(Dump({{"type", "page-unreadable"}, {"page", page}}));
}

void RunReport::RowListed(const ListedRow& row) {
  // operator[] creates the entry or overwrites it, so a row listed again replaces the earlier one.
  rows_[{row.id.page, row.id.index}].listed = row;
}

void RunReport::RowStarted(const RowId& row) {
  const auto listed = rows_.find({row.page, row.index});
  // A start for a row never listed is ignored; its finish then reports 0 seconds.
  if (listed == rows_.end()) return;
  listed->second.start = std::chrono::steady_clock::now();
  listed->second.started = true;
}

void RunReport::RowFinished(const RowId& id, const RowEnd& end) {
  counts_.CountRow(end);
  Row row;
  // An unlisted row keeps a default Row: number 0, empty title and address, not started.
  if (const auto listed = rows_.find({id.page, id.index}); listed != rows_.end()) row = listed->second;
  const double seconds =
      row.started ? std::chrono::duration<double>(std::chrono::steady_clock::now() - row.start).count() : 0.0;
  // nlohmann ordered_json keeps the keys in the order written here.
  nlohmann::ordered_json object = {
      {"type", "row"},
      {"page", id.page},
      {"number", row.listed.number},
      {"title", ReportUtf8(row.listed.title)},
      {"address", ReportUtf8(row.listed.address)},
      {"outcome", OutcomeWord(end.outcome)},
      {"bytes", end.bytes},
      {"seconds", static_cast<double>(static_cast<std::int64_t>(seconds * 1000.0)) / 1000.0},
  };
  // An empty path is written as JSON null rather than an empty string.
  object["file"] = end.file.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(Utf8Path(end.file));
  if (end.command) object["command"] = CommandObject(*end.command);
  WriteLine(Dump(object));
}

void RunReport::Finish(int exitStatus) {
  // The counts come from this report's own counting of rows and pages. The counts passed to
  // JobEnded are ignored.
  WriteLine(Dump({{"type", "end"},
                  {"saved", counts_.savedRows},
                  {"already_there", counts_.alreadySavedRows},
                  {"in_archive", counts_.archivedRows},
                  {"failed", counts_.failedRows},
                  {"failed_pages", counts_.failedPages},
                  {"failed_commands", counts_.failedCommands},
                  {"exit_status", exitStatus}}));
}

void RunReport::WriteLine(const std::string& json) {
  const std::string line = json + "\n";
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));  // one write: no torn line
  // Each line is flushed as soon as it is written, so a reader following the file sees every row
  // as it ends.
  out_.flush();
}

}  // namespace zorvika
