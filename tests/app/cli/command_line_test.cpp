// The options as read: the page boxes get exactly the numbers typed after
// --pages, and every bad option or range ends with the usage and status 2.
#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_printing.h"

namespace zorvika {
namespace {

// Puts the program's own name first as argv[0], as a real start would. The argv pointers point
// into `arguments`, which lives until ParseArguments returns.
ParsedArguments Parse(std::vector<std::string> arguments, const ProgramIdentity& program = kWindowProgram) {
  arguments.insert(arguments.begin(), program.name);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseArguments(static_cast<int>(argv.size()), argv.data(), program);
}

// One --pages value together with the first and last page it must yield.
struct RangeCase {
  std::string pages;
  std::int32_t firstPage;
  std::int32_t lastPage;
};

TEST(ParseArgumentsTest, PagesAreTheNumbersTyped) {
  // The cases cover a single page, a range, an equal pair, page 0, leading zeros, and the top two
  // int32 values, since 2147483647 is INT32_MAX.
  const RangeCase cases[] = {
      {"4", 4, 4},
      {"1-3", 1, 3},
      {"2-2", 2, 2},
      {"0", 0, 0},
      {"007-8", 7, 8},  // as the window reads "007" in its page box
      {"2147483646-2147483647", 2147483646, 2147483647},
  };
  for (const RangeCase& range : cases) {
    // One test runs every case, so the trace labels each failure with its range text.
    SCOPED_TRACE(range.pages);
    const ParsedArguments parsed = Parse({"--pages", range.pages});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
    EXPECT_EQ(parsed.options->pages.first, range.firstPage);
    EXPECT_EQ(parsed.options->pages.last, range.lastPage);
    // Apart from the pages, every other option must keep its default: no site, no output folder,
    // not quiet.
    EXPECT_EQ(parsed.options->siteHost, Text());
    EXPECT_TRUE(parsed.options->outputDirectory.empty());
    EXPECT_FALSE(parsed.options->quiet);
  }
}

TEST(ParseArgumentsTest, SiteOutputAndQuietAreTaken) {
  const ParsedArguments parsed = Parse({"--quiet", "--output", "videos", "--site", "127.0.0.1:8080", "--pages", "2"});
  ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
  EXPECT_EQ(parsed.options->siteHost, Text("127.0.0.1:8080"));
  // A relative --output must come back joined to the current folder, so the parser resolves it
  // when it parses.
  EXPECT_EQ(parsed.options->outputDirectory, std::filesystem::current_path() / "videos");
  EXPECT_TRUE(parsed.options->quiet);
  // Without --parallel the test expects the default of 4 and skipping existing files off.
  EXPECT_EQ(parsed.options->parallel, 4);
  EXPECT_FALSE(parsed.options->skipExisting);
}

TEST(ParseArgumentsTest, ProxyAndLimitRateAreTaken) {
  const ParsedArguments none = Parse({"--pages", "1"});
  ASSERT_TRUE(none.options.has_value()) << none.errors;
  EXPECT_EQ(none.options->proxy, Text());
  // With neither option given, there is no proxy and a rate of 0.
  EXPECT_EQ(none.options->limitRateBytesPerSecond, 0);

  const ParsedArguments parsed =
      Parse({"--pages", "1", "--proxy", "http://user:pw@127.0.0.1:3128", "--limit-rate", "500k"});
  ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
  EXPECT_EQ(parsed.options->proxy, Text("http://user:pw@127.0.0.1:3128"));
  // "500k" must read as 500 × 1024 = 512000 bytes per second, so k stands for 1024.
  EXPECT_EQ(parsed.options->limitRateBytesPerSecond, 512000);
}

TEST(ParseArgumentsTest, WaitIsTaken) {
  // Without --wait, requests must not be spaced.
  EXPECT_FALSE(Parse({"--pages", "1"}).options->requestSpacing.spaced());
  const ParsedArguments parsed = Parse({"--pages", "1", "--wait", "0.25-1.5"});
  ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
  // "0.25-1.5" seconds must become a spacing of 250 ms to 1500 ms.
  EXPECT_EQ(parsed.options->requestSpacing,
            (RequestSpacing{std::chrono::milliseconds(250), std::chrono::milliseconds(1500)}));
}

TEST(ParseArgumentsTest, ParallelAndSkipExistingAreTaken) {
  const ParsedArguments parsed = Parse({"--pages", "1-3", "--parallel", "16", "--skip-existing"});
  ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
  EXPECT_EQ(parsed.options->parallel, 16);
  EXPECT_TRUE(parsed.options->skipExisting);
  // 1 is accepted here and 16 above, while the bad cases reject 0 and 17.
  EXPECT_EQ(Parse({"--pages", "1", "--parallel", "1"}).options->parallel, 1);
}

struct BadCase {
  std::vector<std::string> arguments;
  std::string message;  // part of what is printed before the usage
};

TEST(ParseArgumentsTest, BadOptionsPrintTheProblemAndTheUsage) {
  // Each case checks only a fragment of the message. 2147483648 is one above INT32_MAX, and the
  // 23-digit value goes beyond 64 bits, yet both give the same message.
  const BadCase cases[] = {
      {{"--pages", "3-1"}, "'3-1': the first page comes after the last"},
      {{"--pages", "x"}, "'x' is not a page range"},
      {{"--pages", "-2"}, "is not a page range"},
      {{"--pages", "1-2-3"}, "is not a page range"},
      {{"--pages", "+1"}, "is not a page range"},
      {{"--pages", " 1"}, "is not a page range"},
      {{"--pages", "2147483648"}, "above the last possible page"},
      {{"--pages", "99999999999999999999999"}, "above the last possible page"},
      {{"--pages"}, "--pages"},
      {{"--quiet"}, "--pages is required"},
      {{"--pages", "1", "--site", ""}, "is not a host"},
      {{"--pages", "1", "--site", "a b"}, "is not a host"},
      {{"--pages", "1", "--window"}, "--window"},
      {{"--pages", "1", "--parallel", "0"}, "--parallel"},
      {{"--pages", "1", "--parallel", "17"}, "--parallel"},
      {{"--pages", "1", "--parallel", "two"}, "--parallel"},
      {{"--pages", "1", "--wait", "2-1"}, "'2-1' is not a wait: give SECONDS or MIN-MAX"},
      {{"--pages", "1", "--wait", "soon"}, "'soon' is not a wait"},
  };
  for (const BadCase& bad : cases) {
    // The trace shows the last argument; for {"--pages"} and {"--quiet"} that is the option
    // itself.
    SCOPED_TRACE(bad.arguments.back());
    const ParsedArguments parsed = Parse(bad.arguments);
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.exitCode, kExitUsage);
    // A bad option writes nothing to standard output; the problem and the usage go to the errors.
    EXPECT_EQ(parsed.output, "");
    // rfind at 0 checks that the errors start with the program's name.
    EXPECT_EQ(parsed.errors.rfind("zorvika: ", 0), 0u) << parsed.errors;
    EXPECT_NE(parsed.errors.find(bad.message), std::string::npos) << parsed.errors;
    EXPECT_NE(parsed.errors.find("Usage: zorvika [OPTIONS]"), std::string::npos) << parsed.errors;
  }
}

TEST(ParseArgumentsTest, HelpAndVersionGoToStandardOutput) {
  const ParsedArguments help = Parse({"--help"});
  EXPECT_FALSE(help.options.has_value());
  // Help returns kExitAllSaved, the status of a run that saved everything, and leaves the errors
  // empty.
  EXPECT_EQ(help.exitCode, kExitAllSaved);
  // Every option and its --no- form, the settings file too, as help2man reads them.
  for (const char* option : {"--output DIR", "--skip-existing,--no-skip-existing", "--quiet,--no-quiet",
                             "--break-on-existing,--no-break-on-existing", "--download-archive FILE",
                             "--proxy URL", "--limit-rate RATE", "--wait SECONDS|MIN-MAX", "--report FILE", "--config FILE", "zorvika.conf"}) {
    // Each option must appear in the help. A failure names the missing option and prints the whole
    // help.
    EXPECT_NE(help.output.find(option), std::string::npos) << option << "\n" << help.output;
  }
  EXPECT_EQ(help.errors, "");

  // --version takes over even with a valid --pages: no options are returned, only the version
  // line.
  const ParsedArguments version = Parse({"--version", "--pages", "1"});
  EXPECT_FALSE(version.options.has_value());
  // ZORVIKA_TEST_VERSION is a string literal macro, joined to the expected text at compile time.
  EXPECT_EQ(version.output, "zorvika " ZORVIKA_TEST_VERSION "\n");
}

// zorvika-cli reads the same options and names itself in what it prints; its
// help does not speak of a window it has not.
TEST(ParseArgumentsTest, CommandLineProgramNamesItself) {
  // The same bad range as in the window program's cases must now start the errors with
  // "zorvika-cli".
  const ParsedArguments bad = Parse({"--pages", "3-1"}, kCommandLineProgram);
  EXPECT_EQ(bad.exitCode, kExitUsage);
  EXPECT_EQ(bad.errors.rfind("zorvika-cli: --pages: '3-1': the first page comes after the last", 0), 0u) << bad.errors;
  EXPECT_NE(bad.errors.find("Usage: zorvika-cli [OPTIONS]"), std::string::npos) << bad.errors;

  const ParsedArguments help = Parse({"--help"}, kCommandLineProgram);
  EXPECT_NE(help.output.find("--pages FIRST-LAST"), std::string::npos) << help.output;
  // The sentence about the window must be absent from zorvika-cli's help but present in the window
  // program's help.
  EXPECT_EQ(help.output.find("window instead"), std::string::npos) << help.output;
  EXPECT_NE(Parse({"--help"}).output.find("Without options the program opens its window instead"), std::string::npos);

  EXPECT_EQ(Parse({"--version"}, kCommandLineProgram).output, "zorvika-cli " ZORVIKA_TEST_VERSION "\n");
  const ParsedArguments good = Parse({"--pages", "2-4", "--parallel", "2"}, kCommandLineProgram);
  ASSERT_TRUE(good.options.has_value()) << good.errors;
  EXPECT_EQ(good.options->pages.last, 4);
  EXPECT_EQ(good.options->parallel, 2);
}

TEST(WantsCommandLineTest, AnyArgumentMeansTheCommandLine) {
  char program[] = "zorvika";
  char option[] = "--pages";
  // The arrays end in nullptr like a real argv.
  char* alone[] = {program, nullptr};
  char* withOption[] = {program, option, nullptr};
  // An argc of 1 (the program name only) means the window. Any further argument means the command
  // line, even one whose value is missing.
  EXPECT_FALSE(WantsCommandLine(1, alone));
  EXPECT_TRUE(WantsCommandLine(2, withOption));
}

TEST(SummaryLineTest, SaysWhatWasSavedAndWhatFailed) {
  // Designated initializers set only the named counts. The {} case shows that the others print as
  // zero.
  EXPECT_EQ(SummaryLine({.savedRows = 6}), "Done: 6 videos saved.");
  // One saved row takes the singular "video"; 0 and 6 take "videos".
  EXPECT_EQ(SummaryLine({.savedRows = 1}), "Done: 1 video saved.");
  EXPECT_EQ(SummaryLine({}), "Done: 0 videos saved.");
  // The parts follow a fixed order: saved, already there, failed rows, then failed listing pages.
  // Counts of zero are left out, except the saved count.
  EXPECT_EQ(SummaryLine({.savedRows = 4, .failedRows = 2, .failedPages = 1}),
            "Done: 4 videos saved, 2 failed, 1 listing page failed.");
  // The saved count appears even at 0, and three failed pages take the plural.
  EXPECT_EQ(SummaryLine({.failedPages = 3}), "Done: 0 videos saved, 3 listing pages failed.");
  EXPECT_EQ(SummaryLine({.savedRows = 1, .failedRows = 1, .alreadySavedRows = 5}),
            "Done: 1 video saved, 5 already there, 1 failed.");
  // Failed commands get their own part, with both singular and plural forms.
  EXPECT_EQ(SummaryLine({.savedRows = 3, .failedCommands = 2}), "Done: 3 videos saved, 2 commands failed.");
  EXPECT_EQ(SummaryLine({.savedRows = 1, .failedCommands = 1}), "Done: 1 video saved, 1 command failed.");
}

}  // namespace
}  // namespace zorvika
