// ReadSettings: the arguments parsed by CLI11, then the settings file handed
// to CLI11's own reader of configuration files (parse_from_stream), which sets
// only what the arguments left unset. The file is read here rather than by
// CLI11's --config handling: that one opens the file through a narrow path
// (no name outside the ANSI code page on Windows), passes over a default file
// it cannot read, and names no line. A fault is traced to its line by handing
// CLI11 the file's first lines, one more each time, until it refuses them.
#include "app/settings/read_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/settings/byte_rate.h"
#include "app/settings/request_wait.h"
#include "app/settings/setting_declarations.h"
#include "batch/command/command_words.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// One CLI11 reading of the options, bound to its own values.
struct Reader {
  explicit Reader(SettingsUse use, const ProgramIdentity& program = kWindowProgram) {
    DeclareSettings(app, values, use, program);
  }
  CLI::App app;
  SettingValues values;
};

void ParseArguments(Reader& reader, const std::vector<std::string>& arguments) {
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  reader.app.parse(static_cast<int>(pointers.size()), pointers.data());
}

std::filesystem::path PathOfUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The file's bytes, or what kept them from being read.
struct FileText {
  std::string text;
  std::string problem;
};

FileText ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return {"", "is a folder, not a settings file"};
  if (!std::filesystem::exists(file, error)) return {"", "no such settings file"};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {"", std::string("cannot be read: ") + std::strerror(errno)};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {"", "cannot be read"};
  // Windows editors may start UTF-8 with a byte order mark; it is no part of the first key.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return {text, ""};
}

// CLI11's message, in the words of a settings file where they differ.
std::string FileWords(const std::string& message) {
  const std::string unknown = "INI was not able to parse ";
  if (message.starts_with(unknown)) {
    const std::string key = message.substr(unknown.size());
    if (key.ends_with(".++")) return "unknown section [" + key.substr(0, key.size() - 3) + "]";
    return "unknown setting '" + key + "'";
  }
  return message;
}

// The first line of `text` whose lines up to it CLI11 refuses with the
// message `what` that the whole text gets, after the same arguments. A prefix
// that ends inside a value going on over several lines ("key = [..." up to
// its "]") is refused for its cut value: when no prefix gets `what`, the
// first line refused at all, and `what` becomes its message. 0 when every
// prefix but the whole passes.
int LineAtFault(const std::vector<std::string>& arguments, SettingsUse use, const std::string& text,
                std::string& what) {
  std::istringstream lines(text);
  std::string prefix;
  int number = 0;
  int firstRefused = 0;
  std::string firstMessage;
  for (std::string line; std::getline(lines, line);) {
    prefix += line + "\n";
    ++number;
    Reader reader(use);
    ParseArguments(reader, arguments);
    std::istringstream in(prefix);
    try {
      reader.app.parse_from_stream(in);
    } catch (const CLI::Error& error) {
      const std::string message = FileWords(error.what());
      if (message == what) return number;
      if (firstRefused == 0) {
        firstRefused = number;
        firstMessage = message;
      }
    }
  }
  if (firstRefused > 0) what = firstMessage;
  return firstRefused;
}

// `value` as a path: relative to `folder` when it came from the settings file,
// else to the current folder.
std::filesystem::path PathSetting(const std::string& value, bool fromFile, const std::filesystem::path& folder) {
  if (value.empty()) return {};
  std::filesystem::path path = PathOfUtf8(value);
  if (fromFile && path.is_relative()) path = folder / path;
  return std::filesystem::absolute(path);
}

SettingsRead FileFault(const SettingsFileProblem& problem, const ProgramIdentity& program) {
  SettingsRead read;
  read.fileProblem = problem;
  read.errors = ProblemLine(problem, program);
  read.usageError = true;
  return read;
}

}  // namespace

std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string ProblemLine(const SettingsFileProblem& problem, const ProgramIdentity& program) {
  std::string line = std::string(program.name) + ": " + Utf8OfPath(problem.file);
  if (problem.line > 0) line += ":" + std::to_string(problem.line);
  return line + ": " + problem.what + "\n";
}

namespace {

// ReadSettings, with the settings file's text given by `givenText` instead of
// read from the file when it is set.
SettingsRead Read(const std::vector<std::string>& arguments, SettingsUse use, const std::filesystem::path& defaultFile,
                  const ProgramIdentity& program, const std::string* givenText) {
  Reader reader(use, program);
  reader.app.failure_message([name = std::string(program.name)](const CLI::App* app, const CLI::Error& error) {
    return name + ": " + std::string(error.what()) + "\n\n" + app->help();
  });
  SettingsRead read;
  try {
    ParseArguments(reader, arguments);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = reader.app.exit(error, out, errors);
    read.output = out.str();
    read.errors = errors.str();
    read.usageError = status != static_cast<int>(CLI::ExitCodes::Success);
    return read;
  }

  std::filesystem::path file = reader.values.config.empty() ? defaultFile : PathOfUtf8(reader.values.config);
  std::error_code error;
  if (reader.values.config.empty() && (file.empty() || !std::filesystem::exists(file, error))) file.clear();
  std::map<std::string, bool> fromFile;
  for (const char* option : kPathOptions) fromFile[option] = reader.app.get_option(option)->count() == 0;
  const bool pagesGiven = reader.app.get_option("--pages")->count() > 0;
  const bool breakFromFile = !file.empty() && reader.app.get_option("--break-on-existing")->count() == 0;
  if (!file.empty()) {
    file = std::filesystem::absolute(file, error);
    const FileText text = givenText != nullptr ? FileText{*givenText, ""} : ReadWholeFile(file);
    if (!text.problem.empty()) return FileFault({file, 0, text.problem}, program);
    std::istringstream in(text.text);
    try {
      reader.app.parse_from_stream(in);
    } catch (const CLI::Error& fault) {
      SettingsFileProblem problem{file, 0, FileWords(fault.what())};
      problem.line = LineAtFault(arguments, use, text.text, problem.what);
      return FileFault(problem, program);
    }
  }

  const SettingValues& values = reader.values;
  if (!values.retryFailed.empty() && pagesGiven) {
    read.errors = std::string(program.name) +
                  ": --retry-failed takes its videos and pages from the report: give no --pages\n\n" +
                  reader.app.help();
    read.usageError = true;
    return read;
  }
  if (use == SettingsUse::kCommandLine && values.pages.empty() && values.retryFailed.empty()) {
    read.errors = std::string(program.name) +
                  ": --pages is required: give it, or name the pages in the settings file (pages = 1-)\n\n" +
                  reader.app.help();
    read.usageError = true;
    return read;
  }
  if (values.breakOnExisting && !values.skipExisting && values.downloadArchive.empty()) {
    const std::string rule = "--break-on-existing needs --skip-existing or --download-archive";
    if (breakFromFile) return FileFault({file, 0, rule}, program);
    read.errors = std::string(program.name) + ": " + rule + "\n\n" + reader.app.help();
    read.usageError = true;
    return read;
  }
  const std::filesystem::path folder = file.parent_path();
  Settings settings;
  if (!values.pages.empty() && values.retryFailed.empty()) settings.pages = PageRangeOf(values.pages);
  settings.siteHost = Utf8ToGbkText(values.site);
  settings.outputDirectory = PathSetting(values.output, fromFile["--output"], folder);
  settings.quiet = values.quiet;
  settings.parallel = values.parallel;
  settings.skipExisting = values.skipExisting;
  settings.downloadArchive = PathSetting(values.downloadArchive, fromFile["--download-archive"], folder);
  settings.breakOnExisting = values.breakOnExisting;
  settings.proxy = Utf8ToGbkText(values.proxy);
  settings.limitRateBytesPerSecond = values.limitRate.empty() ? 0 : ParseByteRate(values.limitRate).value_or(0);
  settings.requestSpacing = ParseRequestWait(values.wait).value_or(RequestSpacing{});
  settings.reportToStandardOutput = values.report == "-";
  if (!settings.reportToStandardOutput) settings.report = PathSetting(values.report, fromFile["--report"], folder);
  settings.retryFailed = PathSetting(values.retryFailed, false, folder);
  if (!values.exec.empty()) settings.commandAfterSave = SplitCommandWords(values.exec).words;
  settings.fileTimeFromServer = values.mtime;
  settings.settingsFile = file;
  read.settings = settings;
  return read;
}

// The settings file's values as `app` holds them after reading it, by key.
std::map<std::string, std::string> ValuesSet(const CLI::App& app) {
  std::map<std::string, std::string> values;
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() == 0 || option->get_lnames().empty()) continue;
    const bool onOff = option->get_expected_min() == 0;
    values[option->get_lnames().front()] = onOff ? (option->as<bool>() ? "true" : "false") : option->as<std::string>();
  }
  return values;
}

}  // namespace

SettingsRead ReadSettings(const std::vector<std::string>& arguments, SettingsUse use,
                          const std::filesystem::path& defaultFile, const ProgramIdentity& program) {
  return Read(arguments, use, defaultFile, program, nullptr);
}

SettingsRead ReadSettingsText(const std::filesystem::path& file, const std::string& text, SettingsUse use) {
  return Read({kWindowProgram.name, "--config", Utf8OfPath(file)}, use, {}, kWindowProgram, &text);
}

std::map<std::string, std::string> ReadableSettingValues(const std::string& text, SettingsUse use) {
  std::vector<std::string> lines;
  std::istringstream in(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> arguments{kWindowProgram.name};
  // Each round leaves out the first line that the declarations refuse.
  while (true) {
    std::string kept;
    for (const std::string& line : lines) kept += line + "\n";
    Reader reader(use);
    ParseArguments(reader, arguments);
    std::istringstream stream(kept);
    try {
      reader.app.parse_from_stream(stream);
      return ValuesSet(reader.app);
    } catch (const CLI::Error& error) {
      if (lines.empty()) return {};
      std::string what = FileWords(error.what());
      const int line = LineAtFault(arguments, use, kept, what);
      lines.erase(lines.begin() + (line > 0 ? line - 1 : static_cast<int>(lines.size()) - 1));
    }
  }
}

}  // namespace zorvika
