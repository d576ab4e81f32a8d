// The tool without a window: `zorvika --pages FIRST-LAST` runs the same batch
// job as the window's button, prints its log and rows on standard output and
// ends with an exit status that says how it went. Nothing here touches Qt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "batch/job/batch_job.h"
#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

// Exit statuses of the command line.
constexpr int kExitAllSaved = 0;    // every row of every page was saved
constexpr int kExitSomeFailed = 1;  // a row or a listing page failed
constexpr int kExitUsage = 2;       // a bad option or page range; nothing was fetched
constexpr int kExitStopped = 130;   // stopped by Ctrl-C (SIGINT), SIGTERM or SIGHUP

// Videos of a page that come down at once unless --parallel says otherwise.
constexpr int kDefaultParallelTransfers = 4;

// What the options ask for.
struct CommandLineOptions {
  // The pages: "--pages 2-5" gives 2 to 5; "--pages 4" gives 4 to 4; "--pages 3-"
  // gives 3 on, open-ended.
  PageRange pages;
  // --site HOST[:PORT]; empty: SiteHost() (ZORVIKA_SITE_HOST, then the built-in host).
  Text siteHost;
  // --output DIR, the folder that receives 下载视频; empty: DefaultOutputFolder().
  std::filesystem::path outputDirectory;
  // --quiet: only the failures and the summary.
  bool quiet = false;
  // --parallel N: how many videos of a page come down at once (1 to 16).
  int parallel = kDefaultParallelTransfers;
  // --skip-existing: a row already saved (by the saved index, or its file in
  // its page folder) is not asked for again.
  bool skipExisting = false;
  // --download-archive FILE: a file of video addresses never requested again;
  // empty: none.
  std::filesystem::path downloadArchive;
  // --break-on-existing: no page after one that holds a row saved before the
  // run (needs skipExisting or downloadArchive).
  bool breakOnExisting = false;
};

// The arguments read: either options to run, or a text to print and a status
// to end with (--help and --version: the text on standard output and 0; a bad
// option or range: a message and the usage on standard error and kExitUsage).
struct ParsedArguments {
  std::optional<CommandLineOptions> options;
  std::string output;
  std::string errors;
  int exitCode = kExitAllSaved;
};

// Reads the options with CLI11 from the arguments in UTF-8 (Utf8Arguments of
// program_arguments.h). The page range is "N", "FIRST-LAST" or "FIRST-":
// decimal digits only, each at most 2147483647, FIRST not above LAST.
// --break-on-existing without --skip-existing or --download-archive is a
// usage error.
// ParseArguments({"zorvika", "--pages", "3-1"}) gives no options and kExitUsage;
// ParseArguments({"zorvika", "--pages", "007-8"}) gives pages 7 to 8;
// ParseArguments({"zorvika", "--pages", "5-"}) gives pages 5 on, open-ended.
ParsedArguments ParseArguments(int argc, const char* const* argv);

// True when the program was started with any argument: then it runs the
// command line instead of the window.
bool WantsCommandLine(int argc, char** argv);

// The job's result as one line: "Done: 6 videos saved." or
// "Done: 4 videos saved, 3 already there, 1 in the archive, 2 failed, 1 listing
// page failed, 1 saved-video list failed.", followed by where the range ended
// when it ended before its last page:
// "Done: 2 videos saved, 1 already there. Stopped after page 10, which holds a video saved before."
std::string SummaryLine(const JobCounts& counts);

// The exit status of a job that ran to its end: kExitAllSaved when no row,
// listing page or list of saved videos failed, else kExitSomeFailed.
int ExitStatusOf(const JobCounts& counts);

// The whole command line: reads the options, runs the job on this thread with
// Ctrl-C, SIGTERM and SIGHUP turned into its stop, prints the summary and returns the
// exit status (kExitAllSaved, kExitSomeFailed, kExitUsage or kExitStopped).
int RunCommandLine(int argc, char** argv);

}  // namespace zorvika
