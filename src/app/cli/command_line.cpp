// RunCommandLine: the settings read (app/settings/), the batch job run on the
// calling thread with its events printed and, when asked for, reported as
// JSON Lines, and the exit status from what it counted.
#include "app/cli/command_line.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/cli/console.h"
#include "app/cli/interrupt_stop.h"
#include "app/cli/program_arguments.h"
#include "app/cli/terminal_report.h"
#include "app/run_report/report_reader.h"
#include "app/run_report/run_report.h"
#include "app/settings/job_settings.h"
#include "app/settings/read_settings.h"
#include "app/settings/settings_file.h"
#include "batch/files/output_folder.h"
#include "batch/job/observer_list.h"
#include "batch/job/site_host.h"
#include "core/run_time_error.h"

namespace zorvika {

// Runs the shared settings reader in command-line mode against the default settings file and
// copies its results; only a usage error makes the exit code kExitUsage, any other read keeps
// kExitAllSaved.
ParsedArguments ParseArguments(int argc, const char* const* argv, const ProgramIdentity& program) {
  const SettingsRead read = ReadSettings(std::vector<std::string>(argv, argv + argc), SettingsUse::kCommandLine,
                                         DefaultSettingsFile(), program);
  ParsedArguments parsed;
  parsed.options = read.settings;
  parsed.output = read.output;
  parsed.errors = read.errors;
  parsed.exitCode = read.usageError ? kExitUsage : kExitAllSaved;
  return parsed;
}

// Any argument beyond the program's own name selects the command line; the argument values are not
// looked at.
bool WantsCommandLine(int argc, char**) { return argc > 1; }

std::string SummaryLine(const JobCounts& counts) {
  // Picks the singular word only for exactly 1, e.g. 1 video but 0 videos and 2 videos.
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // The saved count is always shown; each other count joins the line only when above zero, so a
  // run with nothing else to report reads "Done: 3 videos saved."
  std::string line = "Done: " + count(counts.savedRows, "video", "videos") + " saved";
  if (counts.alreadySavedRows > 0) line += ", " + std::to_string(counts.alreadySavedRows) + " already there";
  if (counts.archivedRows > 0) line += ", " + std::to_string(counts.archivedRows) + " in the archive";
  if (counts.failedRows > 0) line += ", " + std::to_string(counts.failedRows) + " failed";
  if (counts.failedPages > 0) line += ", " + count(counts.failedPages, "listing page", "listing pages") + " failed";
  if (counts.listFailures > 0) {
    line += ", " + count(counts.listFailures, "saved-video list", "saved-video lists") + " failed";
  }
  if (counts.failedCommands > 0) line += ", " + count(counts.failedCommands, "command", "commands") + " failed";
  line += ".";
  const std::string page = std::to_string(counts.rangeEndPage);
  // One sentence per way the page range ended; kLastPage adds none, and page is used only by the
  // cases that name it.
  switch (counts.rangeEnd) {
    case RangeEnd::kLastPage: break;
    case RangeEnd::kEmptyPage: line += " Page " + page + " lists no video: the range ends there."; break;
    case RangeEnd::kUnreadablePage: line += " Listing page " + page + " could not be read: the range ends there."; break;
    case RangeEnd::kSavedRowFound: line += " Stopped after page " + page + ", which holds a video saved before."; break;
    case RangeEnd::kListUnreadable: line += " The download archive could not be read: no page was requested."; break;
    case RangeEnd::kProxyUnreachable: line += " The proxy could not be reached: the job ended at page " + page + "."; break;
  }
  return line;
}

std::string RetryLine(const RetryPlan& plan, const std::filesystem::path& report) {
  // Counts are std::size_t here because they come from the plan's vectors; 3 rows and 1 page give
  // "... 3 videos and 1 listing page."
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return "Trying again what " + Utf8OfPath(report) + " did not save: " +
         count(plan.rows.size(), "video", "videos") + " and " +
         count(plan.pages.size(), "listing page", "listing pages") + ".";
}

int RunCommandLine(int argc, char** argv, const ProgramIdentity& program) {
  PrepareConsole();
  // pointers borrow the strings held by arguments, which stays alive for the whole call, so the
  // C-style array stays valid while ParseArguments reads it.
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const ParsedArguments parsed = ParseArguments(static_cast<int>(pointers.size()), pointers.data(), program);
  // Whatever the reader produced is printed before options are checked, so its text and its errors
  // reach the user even when no job runs.
  std::cout << parsed.output << std::flush;
  std::cerr << parsed.errors << std::flush;
  if (!parsed.options) return parsed.exitCode;
  const CommandLineOptions& options = *parsed.options;

  // The report to retry is read first: the new report may be the same file.
  std::optional<RetryPlan> retry;
  if (!options.retryFailed.empty()) {
    const std::string where = std::string(program.name) + ": " + Utf8OfPath(options.retryFailed);
    // Binary mode hands ReadReport the bytes exactly as written, with no line-ending translation.
    std::ifstream in(options.retryFailed, std::ios::binary);
    if (!in) {
      std::cerr << where << ": cannot be read: " << std::strerror(errno) << '\n' << std::flush;
      return kExitUsage;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReportRead read = ReadReport(text);
    if (!read.plan) {
      // The line number is added only when positive, giving e.g. "name: file:12: reason".
      std::cerr << where << (read.line > 0 ? ":" + std::to_string(read.line) : "") << ": " << read.what << '\n'
                << std::flush;
      return kExitUsage;
    }
    retry = std::move(read.plan);
  }

  // The report's file is opened before anything is fetched: one that cannot be
  // written is a usage error.
  std::ofstream reportFile;
  if (!options.report.empty()) {
    // trunc empties an existing file at once; the retried report's text is already in memory by
    // now.
    reportFile.open(options.report, std::ios::binary | std::ios::trunc);
    if (!reportFile) {
      std::cerr << "zorvika: cannot write the report " << Utf8OfPath(options.report) << ": "
                << std::strerror(errno) << '\n'
                << std::flush;
      return kExitUsage;
    }
  }
  std::unique_ptr<RunReport> report;
  if (reportFile.is_open()) report = std::make_unique<RunReport>(reportFile);
  // When standard output is asked for, its report replaces any file report made just above.
  if (options.reportToStandardOutput) report = std::make_unique<RunReport>(std::cout);
  // With the report on standard output, the human lines go to standard error.
  std::ostream& human = options.reportToStandardOutput ? std::cerr : std::cout;

  std::stop_source stop;
  InterruptStop interrupts(stop);  // before the job starts any thread
  InstallOutOfMemoryHandler();

  BatchContext context;
  context.siteHost = SiteHost();
  // The default folder is filled in only when no output directory was given; ApplySettings runs
  // afterwards with the options.
  if (options.outputDirectory.empty()) {
    const OutputFolder output = DefaultOutputFolder();
    context.programDirectory = output.folder;
    context.videosBelowUserFolder = output.belowUserFolder;
  }
  ApplySettings(options, context);
  context.commandOutputToStandardError = options.reportToStandardOutput;
  context.stop = stop.get_token();
  context.overlapPages = true;  // the next listing is read while a page's last videos come down

  TerminalSettings settings;
  // The live progress line is drawn only on a terminal and never while standard output carries the
  // report.
  settings.isTerminal = !options.reportToStandardOutput && OutputIsTerminal();
  settings.quiet = options.quiet;
  settings.requestSpacing = context.requestSpacing;
  TerminalReport terminal(human, settings);
  ObserverList observers({&terminal, report.get()});
  // With a retry plan the job runs from the plan; otherwise the pages come from the options
  // through the callback.
  if (retry) {
    human << RetryLine(*retry, options.retryFailed) << '\n' << std::flush;
    RunRetryJob(context, *retry, observers);
  } else {
    RunJob(context, [&options] { return options.pages; }, observers);
  }

  terminal.ClearProgressLine();
  const bool stopped = interrupts.Interrupted();
  // The status is worked out even for an interrupted run, so the report is finished with it before
  // the early return.
  const int status = ExitStatusOf(terminal.counts(), stopped);
  if (report) report->Finish(status);
  // An interrupt wins over the counted status: kExitStopped is returned and no summary line is
  // printed.
  if (stopped) {
    std::cerr << "Stopped.\n" << std::flush;
    return kExitStopped;
  }
  human << SummaryLine(terminal.counts()) << '\n' << std::flush;
  return status;
}

}  // namespace zorvika
