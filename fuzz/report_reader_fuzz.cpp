// The run report read back for a retry, over any text: never a crash, and a
// plan only for a text whose every line is one a report writes.
// Input: the report's text.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "app/run_report/report_reader.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReportRead read = ReadReport(text);
  if (!read.plan) {
    Require(!read.what.empty(), "a refused report says what is wrong");
    Require(read.line >= 0, "the line at fault is a line");
    return 0;
  }
  Require(read.what.empty() && read.line == 0, "a plan comes without a fault");
  std::set<std::string> addresses;
  for (const ListedRow& row : read.plan->rows) {
    Require(row.id.page >= 1, "a row's page is a page");
    Require(!row.address.empty(), "a row has its address");
    Require(addresses.insert(row.address.bytes()).second, "each address is tried once");
  }
  const std::set<std::int32_t> pages(read.plan->pages.begin(), read.plan->pages.end());
  Require(pages.size() == read.plan->pages.size(), "each page is tried once");
  for (std::int32_t page : read.plan->pages) Require(page >= 1, "a page is a page");
  // What the plan was read from, read again, gives the same plan.
  const ReportRead again = ReadReport(text);
  Require(again.plan && again.plan->rows.size() == read.plan->rows.size(), "reading is repeatable");
  return 0;
}
