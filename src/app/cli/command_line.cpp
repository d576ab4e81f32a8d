// RunCommandLine: the options read with CLI11, the batch job run on the calling
// thread with its events printed, and the exit status from what it counted.
#include "app/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/cli/console.h"
#include "app/cli/interrupt_stop.h"
#include "app/cli/program_arguments.h"
#include "app/cli/terminal_report.h"
#include "batch/files/output_folder.h"
#include "batch/job/site_host.h"
#include "core/run_time_error.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

constexpr std::uint64_t kLastPossiblePage = 2147483647;

// The end of --help, and so of the manual page that help2man makes from it
// (which turns "Files:" and "Environment:" into sections of their own).
constexpr const char* kHelpFooter =
    "Exit status:\n"
    "  0    every video of every page saved (or already there)\n"
    "  1    a video or a listing page failed, or the index or archive of saved videos\n"
    "       could not be read or written\n"
    "  2    a bad option or page range; nothing was fetched\n"
    "  130  stopped by Ctrl-C, SIGTERM or SIGHUP\n"
    "\n"
    "Files:\n"
    "  下载视频/<page>/<title>.mp4   the videos, in the folder of --output\n"
    "  下载视频/zorvika-index.txt    the index of the videos saved, by address\n"
    "\n"
    "Environment:\n"
    "  ZORVIKA_SITE_HOST   the listing site (HOST or HOST:PORT) when --site is not given";

// The page numbers of "N", "FIRST-LAST" or "FIRST-", as typed; `open` for
// "FIRST-", which has no last page.
struct PageNumbers {
  std::string first;
  std::string last;
  bool open = false;
};

PageNumbers SplitPageRange(const std::string& value) {
  const std::size_t dash = value.find('-');
  if (dash == std::string::npos) return {value, value};
  if (dash + 1 == value.size()) return {value.substr(0, dash), "", true};
  return {value.substr(0, dash), value.substr(dash + 1)};
}

// Empty when `digits` is a page number; otherwise what is wrong with it.
std::string PageNumberProblem(const std::string& digits, const std::string& value) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return "'" + value + "' is not a page range: give N or FIRST-LAST, e.g. 3 or 1-5";
  }
  const std::size_t significant = digits.find_first_not_of('0');
  if (significant != std::string::npos &&
      (digits.size() - significant > 10 || std::stoull(digits.substr(significant)) > kLastPossiblePage)) {
    return "page " + digits + " is above the last possible page, 2147483647";
  }
  return "";
}

// Empty when `value` is a page range; otherwise what is wrong with it.
std::string PageRangeProblem(const std::string& value) {
  const PageNumbers range = SplitPageRange(value);
  for (const std::string& page : {range.first, range.open ? range.first : range.last}) {
    const std::string problem = PageNumberProblem(page, value);
    if (!problem.empty()) return problem;
  }
  if (!range.open && std::stoull(range.first) > std::stoull(range.last)) {
    return "'" + value + "': the first page comes after the last";
  }
  return "";
}

// Empty when `value` can be a host or host:port; otherwise what is wrong with it.
std::string SiteHostProblem(const std::string& value) {
  if (value.empty() || value.find_first_of("/\\?#@ \t\r\n") != std::string::npos) {
    return "'" + value + "' is not a host: give HOST or HOST:PORT, e.g. 127.0.0.1:8080";
  }
  return "";
}

// Empty when --break-on-existing has a rule that tells a saved row; otherwise
// what is wrong.
std::string BreakOnExistingProblem(bool breakOnExisting, bool skipExisting, const std::string& downloadArchive) {
  if (!breakOnExisting || skipExisting || !downloadArchive.empty()) return "";
  return "--break-on-existing stops at a page holding a video saved before: give --skip-existing or "
         "--download-archive FILE to say how a saved video is told";
}

// Empty when `value` can name the archive file; otherwise what is wrong with it.
std::string DownloadArchiveProblem(const std::string& value) {
  if (value.empty()) return "--download-archive needs a file name";
  return "";
}

// The error and the usage, as printed for a bad option.
std::string UsageFailure(const CLI::App* app, const CLI::Error& error) {
  return "zorvika: " + std::string(error.what()) + "\n\n" + app->help();
}

}  // namespace

ParsedArguments ParseArguments(int argc, const char* const* argv) {
  CLI::App app(
      "Downloads the videos of a range of listing pages, without a window.\n"
      "Without options the program opens its window instead.",
      "zorvika");
  std::string pages;
  std::string site;
  std::string output;
  bool quiet = false;
  app.add_option("--pages", pages,
                 "The listing pages: N for one page, FIRST-LAST for a range, FIRST- for every page from FIRST "
                 "until one lists no video")
      ->required()
      ->type_name("FIRST-LAST")
      ->check(CLI::Validator([](std::string& value) { return PageRangeProblem(value); }, "", "page range"));
  app.add_option("--site", site, "The listing site, overriding ZORVIKA_SITE_HOST and the built-in host")
      ->type_name("HOST[:PORT]")
      ->check(CLI::Validator([](std::string& value) { return SiteHostProblem(value); }, "", "site host"));
  app.add_option("--output", output,
                 "The folder that receives 下载视频 (created when missing); default: beside the program, "
                 "or Zorvika in the user's videos folder when the program's folder cannot be written")
      ->type_name("DIR");
  app.add_flag("--quiet", quiet, "Print only the failures and the summary");
  int parallel = kDefaultParallelTransfers;
  app.add_option("--parallel", parallel, "How many videos of a page come down at once (default 4)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxParallelTransfers));
  bool skipExisting = false;
  app.add_flag("--skip-existing", skipExisting,
               "Do not download a video saved by an earlier run whose file is still there, whichever page "
               "it was saved from");
  std::string downloadArchive;
  app.add_option("--download-archive", downloadArchive,
                 "A file of video addresses, one a line (created when missing): a video listed in it is never "
                 "downloaded again, even when its file was deleted; each video saved is added")
      ->type_name("FILE")
      ->check(CLI::Validator([](std::string& value) { return DownloadArchiveProblem(value); }, "", "file"));
  bool breakOnExisting = false;
  app.add_flag("--break-on-existing", breakOnExisting,
               "Request no page after one that holds a video saved before this run (with --skip-existing or "
               "--download-archive)");
  app.set_version_flag("--version", "zorvika " ZORVIKA_VERSION);
  app.footer(kHelpFooter);
  app.get_formatter()->column_width(32);  // "--pages FIRST-LAST REQUIRED" and two spaces
  app.failure_message(UsageFailure);

  ParsedArguments parsed;
  try {
    app.parse(argc, argv);
    const std::string problem = BreakOnExistingProblem(breakOnExisting, skipExisting, downloadArchive);
    if (!problem.empty()) throw CLI::ValidationError(problem);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = app.exit(error, out, errors);
    parsed.output = out.str();
    parsed.errors = errors.str();
    parsed.exitCode = status == static_cast<int>(CLI::ExitCodes::Success) ? kExitAllSaved : kExitUsage;
    return parsed;
  }

  const PageNumbers range = SplitPageRange(pages);
  CommandLineOptions options;
  options.pages = PageRange{static_cast<std::int32_t>(std::stoul(range.first)),
                            static_cast<std::int32_t>(std::stoul(range.open ? range.first : range.last)), range.open};
  options.siteHost = Utf8ToGbkText(site);
  if (!output.empty()) options.outputDirectory = std::filesystem::absolute(PathFromArgument(output));
  options.quiet = quiet;
  options.parallel = parallel;
  options.skipExisting = skipExisting;
  if (!downloadArchive.empty()) options.downloadArchive = std::filesystem::absolute(PathFromArgument(downloadArchive));
  options.breakOnExisting = breakOnExisting;
  parsed.options = options;
  return parsed;
}

bool WantsCommandLine(int argc, char**) { return argc > 1; }

std::string SummaryLine(const JobCounts& counts) {
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string line = "Done: " + count(counts.savedRows, "video", "videos") + " saved";
  if (counts.alreadySavedRows > 0) line += ", " + std::to_string(counts.alreadySavedRows) + " already there";
  if (counts.archivedRows > 0) line += ", " + std::to_string(counts.archivedRows) + " in the archive";
  if (counts.failedRows > 0) line += ", " + std::to_string(counts.failedRows) + " failed";
  if (counts.failedPages > 0) line += ", " + count(counts.failedPages, "listing page", "listing pages") + " failed";
  if (counts.listFailures > 0) {
    line += ", " + count(counts.listFailures, "saved-video list", "saved-video lists") + " failed";
  }
  line += ".";
  const std::string page = std::to_string(counts.rangeEndPage);
  switch (counts.rangeEnd) {
    case RangeEnd::kLastPage: break;
    case RangeEnd::kEmptyPage: line += " Page " + page + " lists no video: the range ends there."; break;
    case RangeEnd::kUnreadablePage: line += " Listing page " + page + " could not be read: the range ends there."; break;
    case RangeEnd::kSavedRowFound: line += " Stopped after page " + page + ", which holds a video saved before."; break;
    case RangeEnd::kListUnreadable: line += " The download archive could not be read: no page was requested."; break;
  }
  return line;
}

int ExitStatusOf(const JobCounts& counts) {
  const bool failed = counts.failedRows > 0 || counts.failedPages > 0 || counts.listFailures > 0;
  return failed ? kExitSomeFailed : kExitAllSaved;
}

int RunCommandLine(int argc, char** argv) {
  PrepareConsole();
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const ParsedArguments parsed = ParseArguments(static_cast<int>(pointers.size()), pointers.data());
  std::cout << parsed.output << std::flush;
  std::cerr << parsed.errors << std::flush;
  if (!parsed.options) return parsed.exitCode;
  const CommandLineOptions& options = *parsed.options;

  std::stop_source stop;
  InterruptStop interrupts(stop);  // before the job starts any thread
  InstallOutOfMemoryHandler();

  BatchContext context;
  context.siteHost = options.siteHost.empty() ? SiteHost() : options.siteHost;
  if (options.outputDirectory.empty()) {
    const OutputFolder output = DefaultOutputFolder();
    context.programDirectory = output.folder;
    context.videosBelowUserFolder = output.belowUserFolder;
  } else {
    context.programDirectory = options.outputDirectory;
  }
  context.stop = stop.get_token();
  context.parallelTransfers = options.parallel;
  context.skipExisting = options.skipExisting;
  context.downloadArchive = options.downloadArchive;
  context.breakOnExisting = options.breakOnExisting;

  TerminalSettings settings;
  settings.isTerminal = OutputIsTerminal();
  settings.quiet = options.quiet;
  TerminalReport report(std::cout, settings);
  RunJob(context, [&options] { return options.pages; }, report);

  report.ClearProgressLine();
  if (interrupts.Interrupted()) {
    std::cerr << "Stopped.\n" << std::flush;
    return kExitStopped;
  }
  const JobCounts& counts = report.counts();
  std::cout << SummaryLine(counts) << '\n' << std::flush;
  return ExitStatusOf(counts);
}

}  // namespace zorvika
