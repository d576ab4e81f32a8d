// DeclareSettings: the tool's options, one add_option or add_flag each, and the
// checks of their values, so that a bad value is refused the same way on the
// command line and in the settings file.
#include "app/settings/setting_declarations.h"

#include <cstdint>

#include "app/settings/byte_rate.h"
#include "app/settings/request_wait.h"
#include "app/settings/settings_file.h"
#include "batch/command/command_words.h"
#include "web/proxy_address.h"

namespace zorvika {
namespace {

// The largest std::int32_t value. PageRangeOf casts each page to std::int32_t, so
// PageNumberProblem refuses anything above this before the cast.
constexpr std::uint64_t kLastPossiblePage = 2147483647;

// The end of --help, and so of the manual page that help2man makes from it
// (which turns "Files:" and "Environment:" into sections of their own).
std::string HelpFooter() {
  // CLI11 prints this after the option list. Its indentation and line breaks are written out by
  // hand, and kSettingsFileHelp supplies the settings file's own line.
  return "Exit status:\n"
         "  0    every video of every page saved (or already there)\n"
         "  1    a video or a listing page failed, the index or archive of saved videos\n"
         "       could not be read or written, or a command of --exec failed\n"
         "  2    a bad option, page range or settings file; nothing was fetched\n"
         "  130  stopped by Ctrl-C, SIGTERM or SIGHUP\n"
         "\n"
         "Files:\n"
         "  下载视频/<page>/<title>.mp4   the videos, in the folder of --output\n"
         "  下载视频/zorvika-index.txt    the index of the videos saved, by address\n"
         "  " +
         std::string(kSettingsFileHelp) +
         "\n"
         "      the settings file: one line per long option, as KEY = VALUE\n"
         "      (pages = 1-, parallel = 4, skip-existing = true); the window's jobs read\n"
         "      it too (but take the pages from the window), and an option given on the\n"
         "      command line wins over it\n"
         "\n"
         "Environment:\n"
         "  ZORVIKA_SITE_HOST   the listing site (HOST or HOST:PORT) when --site is not given";
}

// The page numbers of "N", "FIRST-LAST" or "FIRST-", as typed; `open` for
// "FIRST-", which has no last page.
struct PageNumbers {
  std::string first;
  std::string last;
  // For "7-", first is "7", last stays empty and open is true.
  bool open = false;
};

// Splits at the first dash only: "3" gives {"3", "3"}, "2-" gives {"2", "", open} and "1-5" gives
// {"1", "5"}. "1-2-3" gives last "2-3", and a leading dash leaves first empty; PageNumberProblem
// refuses both as not digits.
PageNumbers SplitPageRange(const std::string& value) {
  const std::size_t dash = value.find('-');
  if (dash == std::string::npos) return {value, value};
  if (dash + 1 == value.size()) return {value.substr(0, dash), "", true};
  return {value.substr(0, dash), value.substr(dash + 1)};
}

// Empty when `digits` is a page number; otherwise what is wrong with it.
std::string PageNumberProblem(const std::string& digits, const std::string& value) {
  // An empty part, or one holding any non-digit such as a sign or a space, is refused here. The
  // message quotes the whole value, not the part.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return "'" + value + "' is not a page range: give N or FIRST-LAST, e.g. 3 or 1-5";
  }
  // Leading zeros are skipped before the length is measured, so a number padded with zeros is not
  // refused for its length alone.
  const std::size_t significant = digits.find_first_not_of('0');
  // More than ten significant digits is refused before std::stoull runs, because std::stoull
  // throws on a number too long for its type. Ten digits, such as 9999999999, go on to the
  // comparison with kLastPossiblePage.
  if (significant != std::string::npos &&
      (digits.size() - significant > 10 || std::stoull(digits.substr(significant)) > kLastPossiblePage)) {
    return "page " + digits + " is above the last possible page, 2147483647";
  }
  return "";
}

// Empty when `value` can be a host or host:port; otherwise what is wrong with it.
std::string SiteHostProblem(const std::string& value) {
  // Refuses the characters of a path, query, fragment, user part or a second word. Anything else
  // passes, so a port or a bare name is not checked further here.
  if (value.empty() || value.find_first_of("/\\?#@ \t\r\n") != std::string::npos) {
    return "'" + value + "' is not a host: give HOST or HOST:PORT, e.g. 127.0.0.1:8080";
  }
  return "";
}

// Empty when `value` is a proxy this platform's transport can use
// (web/proxy_address.h); otherwise what is wrong with it.
std::string ProxyAddressProblem(const std::string& value) { return ProxyProblem(value); }

// Empty when `value` can name the archive file; otherwise what is wrong with it.
std::string DownloadArchiveProblem(const std::string& value) {
  // Only the empty name is refused; whether the file can be opened is not checked here.
  if (value.empty()) return "--download-archive needs a file name";
  return "";
}

// Accepts exactly what ParseByteRate accepts, the same function ReadSettings uses to convert the
// value.
std::string LimitRateProblem(const std::string& value) {
  if (ParseByteRate(value).has_value()) return "";
  return "'" + value + "' is not a rate: give bytes a second, e.g. 500k or 2M (k = 1024, M = 1024 * 1024)";
}

std::string RequestWaitProblem(const std::string& value) {
  if (ParseRequestWait(value).has_value()) return "";
  // The bound in the message comes from the constant ParseRequestWait enforces, so it reads 3600
  // seconds.
  return "'" + value + "' is not a wait: give SECONDS or MIN-MAX, e.g. 1.5 or 0.5-2, at most " +
         std::to_string(kLongestRequestWaitSeconds) + " seconds";
}

// Empty when `value` splits into a command (batch/command/command_words.h);
// otherwise what is wrong with it.
std::string ExecProblem(const std::string& value) {
  // The same split that ReadSettings uses to build commandAfterSave; only its problem text is kept
  // here.
  const std::string problem = SplitCommandWords(value).problem;
  return problem.empty() ? "" : "'" + value + "': " + problem;
}

// Wraps a problem function as a CLI11 validator. An empty return lets the value pass, and any
// other text becomes the error reported for it. The description is left empty and `name` becomes
// the validator's name.
CLI::Validator Check(std::string (*problem)(const std::string&), const char* name) {
  return CLI::Validator([problem](std::string& value) { return problem(value); }, "", name);
}

// The options of DeclareSettings that the settings window shows, and their labels.
constexpr WindowSetting kWindowSettings[] = {
    {"output", "\xca\xe4\xb3\xf6\xce\xc4\xbc\xfe\xbc\xd0"},  // 输出文件夹
    {"parallel", "\xcd\xac\xca\xb1\xcf\xc2\xd4\xd8\xb5\xc4\xca\xd3\xc6\xb5\xca\xfd"},  // 同时下载的视频数
    {"skip-existing",
     "\xcc\xf8\xb9\xfd\xd2\xd4\xc7\xb0\xb1\xa3\xb4\xe6\xb9\xfd\xb5\xc4\xca\xd3\xc6\xb5"},  // 跳过以前保存过的视频
    {"download-archive", "\xb4\xe6\xb5\xb5\xce\xc4\xbc\xfe"},  // 存档文件
    {"break-on-existing",
     "\xd3\xf6\xb5\xbd\xb1\xa3\xb4\xe6\xb9\xfd\xb5\xc4\xca\xd3\xc6\xb5\xbe\xcd\xb2\xbb\xd4\xd9"
     "\xb7\xad\xd2\xb3"},  // 遇到保存过的视频就不再翻页
    {"proxy", "\xb4\xfa\xc0\xed\xb7\xfe\xce\xf1\xc6\xf7"},  // 代理服务器
    {"limit-rate", "\xcf\xde\xcb\xd9"},  // 限速
    {"wait", "\xc7\xeb\xc7\xf3\xbc\xe4\xb8\xf4"},  // 请求间隔
    {"report", "\xb1\xa8\xb8\xe6\xce\xc4\xbc\xfe"},  // 报告文件
};

}  // namespace

// A view over the fixed table, which lives for the whole run.
std::span<const WindowSetting> WindowSettings() { return kWindowSettings; }

// Checks both ends, or the first end twice for "FIRST-", before any std::stoull. The conversions
// below therefore never see a non-digit or an over-long number.
std::string PageRangeProblem(const std::string& value) {
  const PageNumbers range = SplitPageRange(value);
  for (const std::string& page : {range.first, range.open ? range.first : range.last}) {
    const std::string problem = PageNumberProblem(page, value);
    if (!problem.empty()) return problem;
  }
  // Compares numbers, not text: "9-10" passes, "10-9" is refused and "3-3" passes.
  if (!range.open && std::stoull(range.first) > std::stoull(range.last)) {
    return "'" + value + "': the first page comes after the last";
  }
  return "";
}

// Expects a value that PageRangeProblem has passed. std::stoul would throw on a non-digit, and the
// bound of kLastPossiblePage keeps the std::int32_t casts from wrapping.
PageRange PageRangeOf(const std::string& value) {
  const PageNumbers range = SplitPageRange(value);
  const auto first = static_cast<std::int32_t>(std::stoul(range.first));
  // For "5-" this gives first 5, last 5 and openEnded true.
  if (range.open) return PageRange{.first = first, .last = first, .openEnded = true};
  return PageRange{.first = first, .last = static_cast<std::int32_t>(std::stoul(range.last)), .openEnded = false};
}

// Binds every option to a field of `values` with its check, so the arguments and parse_from_stream
// of the settings file go through the same validators. It must run before any parse, and
// read_settings.cpp builds a fresh app for each reading.
void DeclareSettings(CLI::App& app, SettingValues& values, SettingsUse use, const ProgramIdentity& program) {
  app.description(std::string("Downloads the videos of a range of listing pages, without a window.") +
                  (program.opensWindowWithoutOptions ? "\nWithout options the program opens its window instead." : ""));
  app.name(program.name);
  // Set before the options are added, so the field keeps this default when neither the arguments
  // nor the file name --parallel.
  values.parallel = use == SettingsUse::kWindow ? kWindowParallelTransfers : kDefaultParallelTransfers;

  // Required on the command line, from the arguments or the settings file:
  // ReadSettings says so when neither names the pages.
  app.add_option("--pages", values.pages,
                 "The listing pages: N for one page, FIRST-LAST for a range, FIRST- for every page from FIRST "
                 "until one lists no video (required here or as pages in the settings file; the window "
                 "takes its own page boxes)")
      ->type_name("FIRST-LAST")
      ->check(Check(PageRangeProblem, "page range"));
  // ReadSettings converts the value with Utf8ToGbkText after this check.
  app.add_option("--site", values.site, "The listing site, overriding ZORVIKA_SITE_HOST and the built-in host")
      ->type_name("HOST[:PORT]")
      ->check(Check(SiteHostProblem, "site host"));
  // Unchecked. ReadSettings makes it absolute, relative to the settings file's folder when the
  // value came from the file.
  app.add_option("--output", values.output,
                 "The folder that receives 下载视频 (created when missing); default: beside the program, "
                 "or Zorvika in the user's videos folder when the program's folder cannot be written "
                 "or is a system folder")
      ->type_name("DIR");
  // The "!--no-quiet" name sets the field to false, so a --no-quiet argument overrides quiet =
  // true in the file.
  app.add_flag("--quiet,!--no-quiet", values.quiet, "Print only the failures and the summary");
  // CLI::Range refuses 0 and anything above kMaxParallelTransfers with CLI11's own wording rather
  // than a Check message.
  app.add_option("--parallel", values.parallel,
                 "How many videos of a page come down at once (default 4; the window: 1)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxParallelTransfers));
  // As with --quiet, the negated form lets the arguments turn off what the file turns on.
  app.add_flag("--skip-existing,!--no-skip-existing", values.skipExisting,
               "Do not download a video saved by an earlier run whose file is still there, whichever page "
               "it was saved from");
  // Only an empty name is refused; the path is resolved the same way as --output's.
  app.add_option("--download-archive", values.downloadArchive,
                 "A file of video addresses, one a line (created when missing): a video listed in it is never "
                 "downloaded again, even when its file was deleted; each video saved is added")
      ->type_name("FILE")
      ->check(Check(DownloadArchiveProblem, "file"));
  // The need for --skip-existing or --download-archive is checked in ReadSettings once both the
  // arguments and the file are read, because either source may set either option.
  app.add_flag("--break-on-existing,!--no-break-on-existing", values.breakOnExisting,
               "Request no further page once a page holds a video saved before "
               "(needs --skip-existing or --download-archive)");
  // SupportedProxySchemes() fills the help text and ProxyProblem decides what passes, both from
  // web/proxy_address.h.
  app.add_option("--proxy", values.proxy,
                 "Send every request, listings and videos, through this proxy: http://HOST:PORT, with "
                 "USER:PASSWORD@ when it asks for them (" + SupportedProxySchemes() + "; default: direct)")
      ->type_name("URL")
      ->check(Check(ProxyAddressProblem, "proxy"));
  // A refused value never reaches ReadSettings, which reads an empty value as 0, meaning no limit.
  app.add_option("--limit-rate", values.limitRate,
                 "Keep the whole job's download within RATE bytes a second, all videos at once together: "
                 "500k, 2M (k = 1024, M = 1024 * 1024) or bytes (default: no limit)")
      ->type_name("RATE")
      ->check(Check(LimitRateProblem, "rate"));
  // Checked with the same ParseRequestWait that ReadSettings uses to fill requestSpacing, so a
  // value that passes here converts there too.
  app.add_option("--wait", values.wait,
                 "Let at least this long pass between the starts of any two requests of the job, listing pages "
                 "and videos, all transfers together: SECONDS (fractions allowed, 0.5) or MIN-MAX for a pause "
                 "drawn anew between MIN and MAX each time (default: no pause)")
      ->type_name("SECONDS|MIN-MAX")
      ->check(Check(RequestWaitProblem, "wait"));
  // Unchecked. ReadSettings turns "-" into reportToStandardOutput and any other value into a path.
  app.add_option("--report", values.report,
                 "Write a JSON line for each video and unreadable page, and one with the counts at the end, "
                 "into FILE (- for standard output; the other lines then go to standard error)")
      ->type_name("FILE");
  // configurable(false) makes a retry-failed key in the settings file a fault of the file.
  // ReadSettings resolves this value against the current folder only.
  app.add_option("--retry-failed", values.retryFailed,
                 "Fetch again only what the run report REPORT (written by --report) did not save: its videos "
                 "that failed and its listing pages that could not be read, instead of --pages")
      ->type_name("REPORT")
      ->configurable(false);
  // The line is split at check time, so a line that cannot be split is refused before the job
  // starts.
  app.add_option("--exec", values.exec,
                 "Run a command after each video this run saves, once its file is whole, named and in the "
                 "index: {} in ARGS stands for the file's path (added as the last argument when no argument "
                 "holds {}). The line is split at spaces and tabs; '...' and \"...\" keep spaces in a word; "
                 "nothing else is special, and no shell runs it. One at a time, in the order the videos end. "
                 "A command that fails or cannot be started counts as a failure (exit status 1); the video "
                 "stays saved. In the settings file: exec = \"CMD ARGS...\"")
      ->type_name("'CMD ARGS...'")
      ->check(Check(ExecProblem, "command"));
  // Off unless given; the negated form works as it does for --quiet.
  app.add_flag("--mtime,!--no-mtime", values.mtime,
               "Give each saved video the modification time that the server's Last-Modified names "
               "(default: the time it was saved; without the header, or with a bad one, too)");
  // The settings file cannot name another settings file; ReadSettings reads this value from the
  // arguments before it opens any file.
  app.add_option("--config", values.config,
                 std::string("Read the settings from FILE (default: ") + kSettingsFileHelp + ")")
      ->type_name("FILE")
      ->configurable(false);
  // parse_from_stream then throws on an undeclared key, and FileWords turns that message into
  // "unknown setting".
  app.allow_config_extras(CLI::config_extras_mode::error);  // an unknown key is a fault of the file
  // ZORVIKA_VERSION is joined by string-literal concatenation, so it must expand to a string
  // literal.
  app.set_version_flag("--version", std::string(program.name) + " " ZORVIKA_VERSION);
  // ReadSettings appends app.help() to usage errors, so this footer follows those messages too.
  app.footer(HelpFooter());
  app.get_formatter()->column_width(32);  // "--pages FIRST-LAST REQUIRED" and two spaces
}

}  // namespace zorvika
