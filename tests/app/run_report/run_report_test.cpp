// The run report's lines from a job's events: one JSON object per ended row
// and unreadable page and a last one with the counts, each line valid JSON in
// UTF-8 whatever bytes the titles hold.
#include "app/run_report/run_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_report/exit_status.h"
#include "app/run_report/report_reader.h"
#include "app/run_report/report_text.h"

namespace zorvika {
namespace {

// The input bytes in code page 936 and the UTF-8 that ReportUtf8 is expected to give for them.
struct Utf8Case {
  std::string gbk;
  std::string utf8;
};

// A lead byte without a valid trail byte becomes U+FFFD, and the byte after it is then decoded on
// its own, which is why the "0z" and DEL cases keep their next bytes. Control characters are
// passed through unchanged; escaping them is left to the JSON writer.
TEST(ReportUtf8Test, ValidCharactersAreKeptAndEveryOtherByteBecomesTheReplacementCharacter) {
  const Utf8Case cases[] = {
      {"plain \"quoted\" \\ text", "plain \"quoted\" \\ text"},
      {"\xBA\xA3\xB1\xDF", "\xE6\xB5\xB7\xE8\xBE\xB9"},                  // 海边
      {"\x80", "\xE2\x82\xAC"},                                           // the euro sign of code page 936
      {"a\x81", "a\xEF\xBF\xBD"},                                         // a lead byte at the end
      {"\x81\x30z", "\xEF\xBF\xBD" "0z"},                                 // a lead byte before a byte no pair ends in
      {"\x81\x7Fx", "\xEF\xBF\xBD\x7Fx"},                                 // a lead byte before DEL
      {"\x01\x1F\n\t", "\x01\x1F\n\t"},                                   // control characters, for the writer to escape
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.gbk);
    EXPECT_EQ(ReportUtf8(Text(c.gbk)), c.utf8);
  }
}

// A page of two rows with hostile titles, an unreadable page, and the end.
std::string ReportOfAJob() {
  std::ostringstream out;
  // RunReport writes to any ostream; a string stream keeps the output so the lines can be parsed
  // back.
  RunReport report(out);
  report.JobStarted();
  report.PageStarted(1);
  // The row's fields are its id (page, index on the page), its shown number, its title and its
  // address. This title mixes a quote, a backslash, a newline, control bytes, a valid double-byte
  // pair and a trailing lead byte.
  report.RowListed({{1, 0}, 1, Text("say \"hi\"\\\n\x01\x1F\xBA\xA3\x81"), Text("http://127.0.0.1:1/v/1/0")});
  report.RowListed({{1, 1}, 2, Text("</script>\xFF\x81"), Text("http://127.0.0.1:1/v/1/1")});
  report.PageListed(1);
  // Only the first row is started; the second ends without a start, and its line is expected to
  // report 0 seconds.
  report.RowStarted({1, 0});
  // The file name is given as a u8 path, so the report shows it in UTF-8 whatever the platform's
  // native path encoding is.
  report.RowFinished({1, 0}, {RowOutcome::kSaved, std::filesystem::path(u8"下载视频/1/say.mp4"), 250000});
  report.RowFinished({1, 1}, {RowOutcome::kDownloadFailed, {}, 0});
  report.PageFinished(1);
  report.PageStarted(2);
  report.PageUnreadable(2);
  // With one failed row and one unreadable page, ExitStatusOf gives 1, which the end line records
  // as exit_status.
  report.Finish(ExitStatusOf(report.counts(), false));
  return out.str();
}

std::vector<nlohmann::json> Lines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  // nlohmann::json::parse throws on a line that is not JSON, which fails the test instead of
  // skipping the line.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(RunReportTest, EachEndedRowAndUnreadablePageIsALineAndTheCountsComeLast) {
  const std::string text = ReportOfAJob();
  ASSERT_TRUE(text.ends_with("\n"));
  const std::vector<nlohmann::json> lines = Lines(text);
  // Listing rows, starting and finishing pages, and JobStarted write nothing. Only the two ended
  // rows, the unreadable page and the end line are written, which makes 4.
  ASSERT_EQ(lines.size(), 4u) << text;

  EXPECT_EQ(lines[0]["type"], "row");
  EXPECT_EQ(lines[0]["page"], 1);
  EXPECT_EQ(lines[0]["number"], 1);
  // After JSON decoding the title comes back byte for byte, with the pair as UTF-8 and the
  // trailing lead byte as U+FFFD.
  EXPECT_EQ(lines[0]["title"], "say \"hi\"\\\n\x01\x1F\xE6\xB5\xB7\xEF\xBF\xBD");
  EXPECT_EQ(lines[0]["address"], "http://127.0.0.1:1/v/1/0");
  EXPECT_EQ(lines[0]["outcome"], "saved");
  EXPECT_EQ(lines[0]["bytes"], 250000);
  EXPECT_TRUE(lines[0]["seconds"].is_number());
  EXPECT_EQ(lines[0]["file"], "\xE4\xB8\x8B\xE8\xBD\xBD\xE8\xA7\x86\xE9\xA2\x91/1/say.mp4");

  EXPECT_EQ(lines[1]["number"], 2);
  EXPECT_EQ(lines[1]["title"], "</script>\xEF\xA3\xB5\xEF\xBF\xBD");  // 0xFF is U+F8F5 in code page 936
  EXPECT_EQ(lines[1]["outcome"], "download-failed");
  EXPECT_EQ(lines[1]["seconds"], 0);
  // A row that saved nothing has a file of null rather than an empty string.
  EXPECT_TRUE(lines[1]["file"].is_null());

  EXPECT_EQ(lines[2], nlohmann::json({{"type", "page-unreadable"}, {"page", 2}}));
  // The counts come from the events above: saved 1 from row 0, failed 1 from row 1, and
  // failed_pages 1 from page 2.
  EXPECT_EQ(lines[3], nlohmann::json({{"type", "end"},
                                      {"saved", 1},
                                      {"already_there", 0},
                                      {"in_archive", 0},
                                      {"failed", 1},
                                      {"failed_pages", 1},
                                      {"failed_commands", 0},
                                      {"exit_status", 1}}));
  // Control characters are escaped: each object is one line of text.
  EXPECT_EQ(text.find('\x01'), std::string::npos);
}

// A report read back for a retry: the failed rows once each, in their order,
// and the unreadable pages; the rest adds nothing.
TEST(ReadReportTest, TheFailedRowsAndTheUnreadablePagesAreTriedAgain) {
  // The text mixes LF and CR LF line ends and a blank line, repeats a failed row (the same page
  // and number with another title), and repeats an unreadable page. The saved, already-there and
  // in-archive rows add nothing to the plan.
  const std::string text =
      "{\"type\":\"row\",\"page\":4,\"number\":1,\"title\":\"good\",\"address\":\"http://h/v/4/0\","
      "\"outcome\":\"saved\",\"bytes\":9,\"seconds\":0.1,\"file\":\"x/4/good.mp4\"}\n"
      "{\"type\":\"row\",\"page\":4,\"number\":2,\"title\":\"\xE6\xB5\xB7\xE8\xBE\xB9\",\"address\":\"http://h/v/4/1\","
      "\"outcome\":\"download-failed\",\"bytes\":0,\"seconds\":3.5,\"file\":null}\r\n"
      "\n"
      "{\"type\":\"page-unreadable\",\"page\":5}\n"
      "{\"type\":\"row\",\"page\":6,\"number\":7,\"title\":\"t\",\"address\":\"http://h/v/6/6\","
      "\"outcome\":\"save-failed\",\"bytes\":0,\"seconds\":1,\"file\":null}\n"
      "{\"type\":\"row\",\"page\":6,\"number\":8,\"title\":\"a\",\"address\":\"http://h/v/6/7\","
      "\"outcome\":\"already-there\",\"bytes\":5,\"seconds\":0,\"file\":\"x/6/a.mp4\"}\n"
      "{\"type\":\"row\",\"page\":6,\"number\":9,\"title\":\"b\",\"address\":\"http://h/v/6/8\","
      "\"outcome\":\"in-archive\",\"bytes\":0,\"seconds\":0,\"file\":null}\n"
      "{\"type\":\"row\",\"page\":4,\"number\":2,\"title\":\"again\",\"address\":\"http://h/v/4/1\","
      "\"outcome\":\"download-failed\",\"bytes\":0,\"seconds\":3.5,\"file\":null}\n"
      "{\"type\":\"page-unreadable\",\"page\":5}\n"
      "{\"type\":\"end\",\"saved\":1,\"already_there\":1,\"in_archive\":1,\"failed\":2,\"failed_pages\":1,"
      "\"exit_status\":1}\n";
  const ReportRead read = ReadReport(text);
  ASSERT_TRUE(read.plan.has_value()) << read.line << ": " << read.what;
  // Both download-failed and save-failed rows are tried again; the repeat of page 4, number 2 is
  // dropped and the first one's title is kept.
  ASSERT_EQ(read.plan->rows.size(), 2u);
  EXPECT_EQ(read.plan->rows[0].id.page, 4);
  EXPECT_EQ(read.plan->rows[0].number, 2);
  // Titles are converted back from UTF-8 into code page 936 for the retry.
  EXPECT_EQ(read.plan->rows[0].title, Text("\xBA\xA3\xB1\xDF"));  // 海边, back in code page 936
  EXPECT_EQ(read.plan->rows[0].address, Text("http://h/v/4/1"));
  EXPECT_EQ(read.plan->rows[1].id.page, 6);
  EXPECT_EQ(read.plan->rows[1].address, Text("http://h/v/6/6"));
  // The page listed twice as unreadable appears only once.
  EXPECT_EQ(read.plan->pages, std::vector<std::int32_t>{5});

  // Killed before its end line, and with nothing that failed: still a report.
  EXPECT_TRUE(ReadReport(text.substr(0, text.find("{\"type\":\"end\""))).plan.has_value());
  // An end line alone is a valid report whose plan holds nothing to do.
  const ReportRead clean = ReadReport("{\"type\":\"end\",\"saved\":0}\n");
  ASSERT_TRUE(clean.plan.has_value());
  EXPECT_TRUE(clean.plan->rows.empty());
  EXPECT_TRUE(clean.plan->pages.empty());
}

// read.line is the 1-based line of the fault, or 0 when the fault is the text as a whole, such as
// holding only blank lines.
TEST(ReadReportTest, AnythingButAReportIsRefusedWithItsLine) {
  // This row has no bytes, seconds or file, yet its own line passes in the cases below, so the
  // reader does not require those fields.
  const std::string row = "{\"type\":\"row\",\"page\":1,\"number\":1,\"title\":\"t\",\"address\":\"http://h/v/1/0\","
                          "\"outcome\":\"download-failed\"}";
  // Replaces the first match of `from` in the row; each call below uses a `from` that the row
  // contains.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string changed = row;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  const struct {
    std::string text;
    int line;
    std::string words;
  } cases[] = {
      {"", 0, "holds no line"},
      {"\n \n", 0, "holds no line"},
      {"hello\n", 1, "not JSON"},
      {row + "\n{\"type\":\"row\"\n", 2, "not JSON"},
      {row + "\n[1,2]\n", 2, "not a JSON object"},
      {"{\"type\":\"video\",\"page\":1}\n", 1, "type 'video'"},
      {"{\"page\":1}\n", 1, "no \"type\""},
      {"{\"type\":\"page-unreadable\"}\n", 1, "no \"page\""},
      {"{\"type\":\"page-unreadable\",\"page\":0}\n", 1, "out of range"},
      {"{\"type\":\"page-unreadable\",\"page\":-3}\n", 1, "out of range"},
      {"{\"type\":\"page-unreadable\",\"page\":2147483648}\n", 1, "out of range"},
      {"{\"type\":\"page-unreadable\",\"page\":18446744073709551615}\n", 1, "out of range"},
      {"{\"type\":\"page-unreadable\",\"page\":1.5}\n", 1, "not a whole number"},
      {"{\"type\":\"page-unreadable\",\"page\":\"2\"}\n", 1, "not a whole number"},
      {with("\"outcome\":\"download-failed\"", "\"outcome\":\"lost\""), 1, "outcome 'lost'"},
      {with(",\"title\":\"t\"", ""), 1, "no \"title\""},
      {with("\"address\":\"http://h/v/1/0\"", "\"address\":7"), 1, "\"address\" is not a text"},
      {with("\"address\":\"http://h/v/1/0\"", "\"address\":\"\""), 1, "address is empty"},
      {with("\"number\":1", "\"number\":null"), 1, "\"number\" is not a whole number"},
      {"{\"type\":\"end\"}\n\xFF\xFE\n", 2, "not JSON"},
  };
  // A page must be a whole number from 1 up to the int32 maximum: 0, -3, 2^31 and the uint64
  // maximum are refused as out of range, and 1.5 and "2" as not whole. The last case shows that
  // lines after an end line are still read, and are refused when they are bad.
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.text);
    const ReportRead read = ReadReport(bad.text);
    EXPECT_FALSE(read.plan.has_value());
    EXPECT_EQ(read.line, bad.line);
    EXPECT_NE(read.what.find(bad.words), std::string::npos) << read.what;
  }
}

// A command that ran is reported with its exit status, and one that never started with its failure
// text; a row with no command has no "command" key. The nonzero exit and the failed start both
// count as failed commands, while all three rows still count as saved.
TEST(RunReportTest, ARowSavedWithACommandSaysHowTheCommandEnded) {
  std::ostringstream out;
  RunReport report(out);
  report.RowListed({{1, 0}, 1, Text("a"), Text("http://h/v/1/0")});
  report.RowListed({{1, 1}, 2, Text("b"), Text("http://h/v/1/1")});
  report.RowListed({{1, 2}, 3, Text("c"), Text("http://h/v/1/2")});
  report.RowFinished({1, 0}, RowEnd{.outcome = RowOutcome::kSaved, .file = "v/1/a.mp4", .bytes = 5,
                                    .command = CommandResult{.started = true, .exitStatus = 3}});
  report.RowFinished({1, 1}, RowEnd{.outcome = RowOutcome::kSaved, .file = "v/1/b.mp4", .bytes = 5,
                                    .command = CommandResult{.started = false, .failure = "not found"}});
  report.RowFinished({1, 2}, RowEnd{.outcome = RowOutcome::kSaved, .file = "v/1/c.mp4", .bytes = 5});
  // Finish takes the exit status directly; ExitStatusOf is not needed to write the end line.
  report.Finish(1);
  const std::vector<nlohmann::json> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["outcome"], "saved");
  EXPECT_EQ(lines[0]["command"], nlohmann::json({{"exit_status", 3}}));
  EXPECT_EQ(lines[1]["command"], nlohmann::json({{"not_started", "not found"}}));
  EXPECT_FALSE(lines[2].contains("command"));
  EXPECT_EQ(lines[3]["saved"], 3);
  EXPECT_EQ(lines[3]["failed_commands"], 2);
}

}  // namespace
}  // namespace zorvika
