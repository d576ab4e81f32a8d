// The tool without a window: `zorvika --pages FIRST-LAST` runs the same batch
// job as the window's button, prints its log and rows on standard output and
// ends with an exit status that says how it went. Nothing here touches Qt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/run_report/exit_status.h"
#include "app/settings/settings.h"
#include "batch/job/batch_job.h"
#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

// The options of a run: the settings as the command line and the settings
// file give them (app/settings/settings.h).
using CommandLineOptions = Settings;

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
// program_arguments.h), then the settings file (--config FILE, else
// DefaultSettingsFile() when it exists): ReadSettings of read_settings.h. The
// page range is "N" or "FIRST-LAST": decimal digits only, each at most
// 2147483647, FIRST not above LAST.
// ParseArguments({"zorvika", "--pages", "3-1"}) gives no options and kExitUsage;
// ParseArguments({"zorvika", "--pages", "007-8"}) gives pages 7 to 8.
// `program` names the program in what is printed: with kCommandLineProgram a
// bad option prints "zorvika-cli: ..." and "Usage: zorvika-cli [OPTIONS]".
ParsedArguments ParseArguments(int argc, const char* const* argv,
                               const ProgramIdentity& program = kWindowProgram);

// True when the program was started with any argument: then it runs the
// command line instead of the window.
bool WantsCommandLine(int argc, char** argv);

// The job's result as one line: "Done: 6 videos saved." or
// "Done: 4 videos saved, 3 already there, 1 in the archive, 2 failed, 1 listing
// page failed, 1 saved-video list failed.", followed by where the range ended
// when it ended before its last page:
// "Done: 2 videos saved, 1 already there. Stopped after page 10, which holds a video saved before."
std::string SummaryLine(const JobCounts& counts);

// The line that says what a --retry-failed run tries again:
// "Trying again what run.jsonl did not save: 3 videos and 1 listing page."
std::string RetryLine(const RetryPlan& plan, const std::filesystem::path& report);

// The whole command line: reads the options, runs the job on this thread with
// Ctrl-C, SIGTERM and SIGHUP turned into its stop, writes the run report when
// one is asked for, prints the summary and returns the exit status
// (kExitAllSaved, kExitSomeFailed, kExitUsage or kExitStopped).
// RunCommandLine(argc, argv, kCommandLineProgram) is the whole of zorvika-cli.
int RunCommandLine(int argc, char** argv, const ProgramIdentity& program);

}  // namespace zorvika
