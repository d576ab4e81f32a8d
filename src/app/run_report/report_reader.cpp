// ReadReport: each line parsed by nlohmann-json and checked field by field
// against the lines RunReport writes.
#include "app/run_report/report_reader.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "extract/codepage.h"

namespace zorvika {
namespace {

using Json = nlohmann::json;

// Thrown for a line that is not one of the report's; caught in ReadReport.
struct NotAReportLine {
  std::string what;
};

// Every missing field throws NotAReportLine naming the key. The callers build on this, so any bad
// field stops reading at that line.
const Json& Field(const Json& line, const char* name) {
  const auto found = line.find(name);
  if (found == line.end()) throw NotAReportLine{std::string("it has no \"") + name + "\""};
  return *found;
}

std::string StringField(const Json& line, const char* name) {
  const Json& value = Field(line, name);
  if (!value.is_string()) throw NotAReportLine{std::string("its \"") + name + "\" is not a text"};
  return value.get<std::string>();
}

// An integer field within [least, most] (least >= 0).
std::int64_t NumberField(const Json& line, const char* name, std::int64_t least, std::int64_t most) {
  const Json& value = Field(line, name);
  // is_number_integer refuses a float such as 2.0 as well as text.
  if (!value.is_number_integer()) throw NotAReportLine{std::string("its \"") + name + "\" is not a whole number"};
  // nlohmann-json keeps a number without a sign as unsigned, one with a minus as signed.
  const bool inRange = value.is_number_unsigned()
                           ? value.get<std::uint64_t>() >= static_cast<std::uint64_t>(least) &&
                                 value.get<std::uint64_t>() <= static_cast<std::uint64_t>(most)
                           : value.get<std::int64_t>() >= least && value.get<std::int64_t>() <= most;
  if (!inRange) throw NotAReportLine{std::string("its \"") + name + "\" is out of range"};
  // The range is checked in the value's own signedness first, so a huge unsigned number is refused
  // instead of wrapping. Every caller's `most` fits in int32, so this conversion fits too.
  return value.get<std::int64_t>();
}

// Whether a row of `outcome` is tried again.
bool FailedOutcome(const std::string& outcome) {
  if (outcome == "download-failed" || outcome == "save-failed") return true;
  if (outcome == "saved" || outcome == "already-there" || outcome == "in-archive") return false;
  // An unknown outcome word refuses the whole line rather than being passed over.
  throw NotAReportLine{"its outcome '" + outcome + "' is not one a report gives"};
}

constexpr std::int64_t kLastPage = std::numeric_limits<std::int32_t>::max();

// Adds what one line of the report asks for to `plan`.
void ReadLine(const Json& line, RetryPlan& plan, std::set<std::string>& addresses, std::set<std::int32_t>& pages) {
  if (!line.is_object()) throw NotAReportLine{"it is not a JSON object"};
  const std::string type = StringField(line, "type");
  // The end line adds nothing, but reading goes on with any later lines.
  if (type == "end") return;
  // The page is read before the type is checked, so page-unreadable and row lines share the check.
  // The int32 cast fits because the range stops at kLastPage.
  const auto page = static_cast<std::int32_t>(NumberField(line, "page", 1, kLastPage));
  if (type == "page-unreadable") {
    // The set drops duplicates while the vector keeps first-seen order. For example, pages 3, 2, 3
    // give {3, 2}.
    if (pages.insert(page).second) plan.pages.push_back(page);
    return;
  }
  if (type != "row") throw NotAReportLine{"its type '" + type + "' is not row, page-unreadable or end"};
  ListedRow row;
  row.id.page = page;
  row.number = static_cast<std::int32_t>(NumberField(line, "number", 0, kLastPage));
  const std::string title = StringField(line, "title");
  const std::string address = StringField(line, "address");
  if (address.empty()) throw NotAReportLine{"its address is empty"};
  // Title and address are checked before a successful row is passed over, so a saved row of the
  // wrong shape still refuses the file.
  if (!FailedOutcome(StringField(line, "outcome"))) return;
  // A failed address that was already taken adds nothing, even when it comes on another page.
  if (!addresses.insert(address).second) return;
  // Title and address go back to code page 936, the job's text encoding.
  row.title = Utf8ToGbkText(title);
  row.address = Utf8ToGbkText(address);
  plan.rows.push_back(std::move(row));
}

}  // namespace

ReportRead ReadReport(std::string_view text) {
  ReportRead read;
  RetryPlan plan;
  std::set<std::string> addresses;
  std::set<std::int32_t> pages;
  int number = 0;
  bool anyLine = false;
  // Each pass moves start past one '\n'. A last line without a newline ends at text.size().
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Reports with CRLF line ends read the same as LF ones.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A blank line is skipped and does not count as a report line, but it still advances `number`,
    // so later faults name the right line.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
    const Json json = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
      read.line = number;
      read.what = "not JSON";
      return read;
    }
    try {
      ReadLine(json, plan, addresses, pages);
    } catch (const NotAReportLine& fault) {
      read.line = number;
      read.what = "not a line of a run report: " + fault.what;
      return read;
    }
    anyLine = true;
  }
  // With no report line at all, `line` stays 0 to mean the file as a whole.
  if (!anyLine) {
    read.what = "holds no line of a run report";
    return read;
  }
  // The plan is set only when every line passed, so a partial plan never reaches the caller.
  read.plan = std::move(plan);
  return read;
}

}  // namespace zorvika
