// The settings of one run: the options given, then the settings file, each
// option taken from the first of them that names it, read with CLI11 against
// the one declaration of the options (setting_declarations.h). A bad file is
// reported with its name, the line at fault and what is wrong there.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings.h"

namespace zorvika {

// What is wrong with a settings file: the file, the line at fault (from 1; 0
// when no one line is, as for a file that cannot be read) and what, in UTF-8.
struct SettingsFileProblem {
  std::filesystem::path file;
  int line = 0;
  std::string what;
};

// The settings read: either settings to run with, or a text to print and
// whether that is a usage error (exit status 2) or --help and --version.
struct SettingsRead {
  std::optional<Settings> settings;
  // --help and --version: the text for standard output.
  std::string output;
  // A bad option or settings file: the message (and for an option, the usage)
  // for standard error, in UTF-8.
  std::string errors;
  // Set when the fault is in the settings file.
  std::optional<SettingsFileProblem> fileProblem;
  bool usageError = false;
};

// Reads `arguments` (UTF-8, the program's name first), then the settings file
// that --config names, or else `defaultFile` when it exists (an empty
// `defaultFile`: none). A key of the file sets its option only when the
// arguments did not; a relative folder or file in the file is taken from the
// file's folder. A file named by --config that is missing, a file that cannot
// be read, an unknown key, a key that is not a setting (config) and a bad
// value are usage errors naming the file and, where one line is at fault, the
// line. For kCommandLine, pages named neither by the arguments nor by the file
// (pages = 1-) are a usage error too; for kWindow the file's pages are unused.
// With "parallel = 8" in the file: ReadSettings({"zorvika", "--pages", "1",
// "--parallel", "2"}, kCommandLine, file).settings->parallel == 2.
// `program` names the program in the usage, --version and a bad option's line.
SettingsRead ReadSettings(const std::vector<std::string>& arguments, SettingsUse use,
                          const std::filesystem::path& defaultFile, const ProgramIdentity& program = kWindowProgram);

// ReadSettings with the settings file `file` read as if it held `text`: the
// arguments are the program's name and --config `file`. Checks a text before
// it is written over the file.
// ReadSettingsText("/c/zorvika.conf", "parallel = 20\n", kWindow).fileProblem->what
//   == "--parallel: Value 20 not in range 1 to 16".
SettingsRead ReadSettingsText(const std::filesystem::path& file, const std::string& text, SettingsUse use);

// The values that `text`, a settings file's text, sets, by key (the long option
// without "--"), as written: "limit-rate = 500k" gives "500k", a path stays as
// written, an on/off option gives "true" or "false". A line the declarations
// refuse is passed over and the lines after it still count; a key the text does
// not set (or sets only on a refused line) is absent. Checks across options
// (such as --break-on-existing's) are not made here.
std::map<std::string, std::string> ReadableSettingValues(const std::string& text, SettingsUse use);

// A settings file's problem as a line of standard error, after the program's name:
// "zorvika-cli: /home/me/.config/zorvika/zorvika.conf:3: --parallel: ...\n".
std::string ProblemLine(const SettingsFileProblem& problem, const ProgramIdentity& program);

// A path's UTF-8 bytes, as the settings texts show it.
std::string Utf8OfPath(const std::filesystem::path& path);

}  // namespace zorvika
