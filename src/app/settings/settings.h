// The tool's settings as one run uses them, whichever way they came: the
// command line, the settings file, or the defaults. The command line and the
// window's job both read them through ReadSettings (read_settings.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/job/batch_job.h"
#include "core/text.h"

namespace zorvika {

// Videos of a page that come down at once unless a setting says otherwise: on
// the command line, and in the window (one at a time, as it always did).
constexpr int kDefaultParallelTransfers = 4;
constexpr int kWindowParallelTransfers = 1;

// Which of the two programs reads the options: its name, as the usage,
// --version and the error lines print it, and whether it opens its window when
// given no option (then --help says so).
struct ProgramIdentity {
  const char* name;
  bool opensWindowWithoutOptions;
};
// `zorvika`: the window, or the command line when given any argument.
constexpr ProgramIdentity kWindowProgram{"zorvika", true};
// `zorvika-cli`: the command line alone, without a toolkit.
constexpr ProgramIdentity kCommandLineProgram{"zorvika-cli", false};

// Who reads the settings: the command line (pages required, parallel 4 by
// default) or the window's job (pages from its page boxes, parallel 1).
enum class SettingsUse { kCommandLine, kWindow };

struct Settings {
  // --pages: "2-5" gives 2 to 5, "4" gives 4 to 4 (command line only).
  PageRange pages;
  // site: HOST[:PORT]; empty: SiteHost() (ZORVIKA_SITE_HOST, then the built-in host).
  Text siteHost;
  // output: the folder that receives 下载视频; empty: DefaultOutputFolder().
  std::filesystem::path outputDirectory;
  // quiet: only the failures and the summary (command line only).
  bool quiet = false;
  // parallel: how many videos of a page come down at once (1 to 16).
  int parallel = kDefaultParallelTransfers;
  // skip-existing: a row whose file exists already is not asked for again.
  bool skipExisting = false;
  // download-archive: the file of addresses never requested again; empty: none.
  std::filesystem::path downloadArchive;
  // break-on-existing: no further page once a page holds a row saved before.
  bool breakOnExisting = false;
  // proxy: every request goes through it; empty: direct.
  Text proxy;
  // limit-rate: the job's body bytes a second; 0: no limit.
  std::int64_t limitRateBytesPerSecond = 0;
  // wait: the least time between the starts of two requests of the job; none: no pause.
  RequestSpacing requestSpacing;
  // report: the JSON Lines file of the run; empty: none.
  std::filesystem::path report;
  // report = "-": the report goes to standard output.
  bool reportToStandardOutput = false;
  // retry-failed: the run report whose failures this run fetches again
  // instead of pages (command line only); empty: none.
  std::filesystem::path retryFailed;
  // exec: the command run after each saved video, split into words
  // (batch/command/command_words.h); empty: none.
  std::vector<std::string> commandAfterSave;
  // mtime: a saved video takes its modification time from Last-Modified.
  bool fileTimeFromServer = false;
  // The settings file that was read; empty when there was none.
  std::filesystem::path settingsFile;
};

}  // namespace zorvika
