// The settings as a run gets them: the options given win over the settings
// file, the file over the defaults, no file changes nothing, and every bad
// file is refused naming the file, its line and the fault.
#include "app/settings/read_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/settings/job_settings.h"
#include "app/settings/settings_file.h"
#include "core/text_printing.h"

namespace zorvika {
namespace {

// Each test gets its own folder in the system temp directory, named with two random numbers so
// that concurrent runs do not share files. The settings file is only named here; it exists only
// once a test writes it.
class ReadSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("zorvika-settings-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "zorvika.conf";
  }
  void TearDown() override {
    std::error_code ignored;
    // Errors are ignored, so a cleanup that fails cannot fail the test.
    std::filesystem::remove_all(folder_, ignored);
  }

  void WriteFile(const std::string& text) const {
    // Binary mode writes the text byte for byte, so the byte order mark and CR LF cases reach the
    // reader as written.
    std::ofstream out(file_, std::ios::binary);
    out << text;
  }

  // Reads the command line `arguments` (after the program's name) with file_
  // as the default settings file.
  SettingsRead Read(std::vector<std::string> arguments, SettingsUse use = SettingsUse::kCommandLine,
                    const ProgramIdentity& program = kWindowProgram) const {
    // The program's name is put first, as argv[0]; errors are expected to start with that name.
    arguments.insert(arguments.begin(), program.name);
    // file_ is passed as the default settings file, so no test touches the user's real settings.
    return ReadSettings(arguments, use, file_, program);
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(ReadSettingsTest, WithoutAFileTheDefaultsStayAsTheyWere) {
  // No file has been written yet, so only the defaults and the given options apply.
  const SettingsRead read = Read({"--pages", "1-3"});
  ASSERT_TRUE(read.settings.has_value()) << read.errors;
  const Settings& settings = *read.settings;
  EXPECT_EQ(settings.pages.first, 1);
  EXPECT_EQ(settings.pages.last, 3);
  // The command line runs 4 transfers at a time by default; the window, checked below, runs 1.
  EXPECT_EQ(settings.parallel, 4);
  EXPECT_FALSE(settings.skipExisting);
  EXPECT_TRUE(settings.outputDirectory.empty());
  EXPECT_TRUE(settings.report.empty());
  EXPECT_TRUE(settings.proxy.empty());
  EXPECT_EQ(settings.limitRateBytesPerSecond, 0);
  EXPECT_FALSE(settings.requestSpacing.spaced());
  EXPECT_TRUE(settings.settingsFile.empty());

  // The window: one video at a time, every row fetched.
  const SettingsRead window = Read({}, SettingsUse::kWindow);
  ASSERT_TRUE(window.settings.has_value()) << window.errors;
  EXPECT_EQ(window.settings->parallel, 1);
  EXPECT_FALSE(window.settings->skipExisting);
  BatchContext context;
  context.siteHost = Text("site.example");
  context.programDirectory = folder_;
  context.videosBelowUserFolder = true;
  // ApplySettings copies only what the settings hold; the site host, program directory and
  // user-folder flag already set in the context stay as they were, since the settings give none of
  // them.
  ApplySettings(*window.settings, context);
  EXPECT_EQ(context.parallelTransfers, 1);
  EXPECT_EQ(context.siteHost, Text("site.example"));
  EXPECT_EQ(context.programDirectory, folder_);
  EXPECT_TRUE(context.videosBelowUserFolder);
}

TEST_F(ReadSettingsTest, EveryKeyOfTheFileIsTaken) {
  // One line for each key the file accepts, after a comment line; the proxy's value is quoted.
  WriteFile(
      "# every setting\n"
      "parallel = 8\n"
      "skip-existing = true\n"
      "output = videos\n"
      "site = 127.0.0.1:8080\n"
      "proxy = \"http://user:pw@127.0.0.1:3128\"\n"
      "limit-rate = 2M\n"
      "wait = 0.5-2\n"
      "report = run.jsonl\n"
      "download-archive = archive.txt\n"
      "break-on-existing = true\n"
      "quiet = true\n");
  // Both uses read the same file to the same values; only the command line also needs --pages.
  for (const SettingsUse use : {SettingsUse::kCommandLine, SettingsUse::kWindow}) {
    const SettingsRead read = Read(use == SettingsUse::kCommandLine ? std::vector<std::string>{"--pages", "2"}
                                                                    : std::vector<std::string>{},
                                   use);
    ASSERT_TRUE(read.settings.has_value()) << read.errors;
    const Settings& settings = *read.settings;
    EXPECT_EQ(settings.parallel, 8);
    EXPECT_TRUE(settings.skipExisting);
    // Relative names in the file are taken from the file's folder.
    EXPECT_EQ(settings.outputDirectory, folder_ / "videos");
    EXPECT_EQ(settings.report, folder_ / "run.jsonl");
    EXPECT_EQ(settings.downloadArchive, folder_ / "archive.txt");
    EXPECT_EQ(settings.siteHost, Text("127.0.0.1:8080"));
    EXPECT_EQ(settings.proxy, Text("http://user:pw@127.0.0.1:3128"));
    EXPECT_EQ(settings.limitRateBytesPerSecond, 2 * 1024 * 1024);
    // "0.5-2" is read as a wait of 500 ms to 2 s.
    EXPECT_EQ(settings.requestSpacing, (RequestSpacing{std::chrono::milliseconds(500), std::chrono::seconds(2)}));
    EXPECT_TRUE(settings.breakOnExisting);
    EXPECT_TRUE(settings.quiet);
    // settingsFile records the file that was read; it stays empty when there was none.
    EXPECT_EQ(settings.settingsFile, file_);

    BatchContext context;
    ApplySettings(settings, context);
    EXPECT_EQ(context.parallelTransfers, 8);
    EXPECT_TRUE(context.skipExisting);
    // The output folder becomes the context's programDirectory.
    EXPECT_EQ(context.programDirectory, folder_ / "videos");
    EXPECT_EQ(context.downloadArchive, folder_ / "archive.txt");
    EXPECT_TRUE(context.breakOnExisting);
    EXPECT_EQ(context.proxy, Text("http://user:pw@127.0.0.1:3128"));
    EXPECT_EQ(context.limitRateBytesPerSecond, 2 * 1024 * 1024);
    EXPECT_EQ(context.requestSpacing, settings.requestSpacing);
  }
}

TEST_F(ReadSettingsTest, AnOptionGivenWinsOverTheFile) {
  // The file turns every value on; the options below turn each one back off.
  WriteFile("parallel = 8\nskip-existing = true\noutput = from-file\nquiet = true\n");
  const SettingsRead read =
      Read({"--pages", "1", "--parallel", "2", "--no-skip-existing", "--output", "given", "--no-quiet"});
  ASSERT_TRUE(read.settings.has_value()) << read.errors;
  EXPECT_EQ(read.settings->parallel, 2);
  EXPECT_FALSE(read.settings->skipExisting);
  EXPECT_FALSE(read.settings->quiet);
  // A relative name given as an option is taken from the current folder.
  EXPECT_EQ(read.settings->outputDirectory, std::filesystem::current_path() / "given");

  // And the file's "off" gives way to an option's "on".
  WriteFile("skip-existing = false\n");
  EXPECT_TRUE(Read({"--pages", "1", "--skip-existing"}).settings->skipExisting);
}

// As Windows editors save it: a byte order mark first, CR LF line ends.
TEST_F(ReadSettingsTest, AFileFromAWindowsEditorReadsTheSame) {
  // The byte order mark is skipped, CR is stripped before LF, and the quotes around a value are
  // removed.
  WriteFile("\xEF\xBB\xBFparallel = 3\r\nskip-existing = true\r\nsite = \"127.0.0.1:81\"\r\n");
  const SettingsRead read = Read({"--pages", "1"});
  ASSERT_TRUE(read.settings.has_value()) << read.errors;
  EXPECT_EQ(read.settings->parallel, 3);
  EXPECT_TRUE(read.settings->skipExisting);
  EXPECT_EQ(read.settings->siteHost, Text("127.0.0.1:81"));
}

TEST_F(ReadSettingsTest, ConfigNamesAnotherFileInsteadOfTheDefault) {
  WriteFile("parallel = 8\n");
  const std::filesystem::path other = folder_ / "other.conf";
  std::ofstream(other) << "parallel = 3\n";
  const std::u8string name = other.u8string();
  // The path is passed as its UTF-8 bytes, as a command-line argument would be.
  const SettingsRead read = Read({"--pages", "1", "--config", std::string(name.begin(), name.end())});
  ASSERT_TRUE(read.settings.has_value()) << read.errors;
  // The default file's parallel = 8 is not read at all, so none of its values mix with the other
  // file's.
  EXPECT_EQ(read.settings->parallel, 3);
  EXPECT_EQ(read.settings->settingsFile, other);
}

// One bad settings file, the line its fault is expected at, and a part of the expected message.
struct BadFileCase {
  std::string text;
  int line;           // the line named, 0 for none
  std::string words;  // part of what is said to be wrong
};

TEST_F(ReadSettingsTest, ABadFileIsAUsageErrorNamingTheFileTheLineAndTheFault) {
  // The faults covered are: an unknown key, a key without "=", a section header, a value that
  // --parallel refuses, a value that is not on/off, a site that is not a host, a bad rate or wait,
  // an unsupported proxy scheme, and a config key inside the file. break-on-existing without
  // skip-existing breaks a rule that holds for the whole file, so no line is named.
  const BadFileCase cases[] = {
      {"parallel = 2\n\n# fine so far\nspeed = 3\n", 4, "unknown setting 'speed'"},
      {"parallel = 2\nparallel-transfers\n", 2, "unknown setting 'parallel-transfers'"},
      {"[download]\nparallel = 2\n", 1, "unknown section [download]"},
      {"skip-existing = true\nparallel = 17\n", 2, "--parallel"},
      {"parallel = four\n", 1, "--parallel"},
      {"skip-existing = maybe\n", 1, "skip-existing"},
      {"site = http://example.com/\n", 1, "is not a host"},
      {"limit-rate = 2 MB\n", 1, "is not a rate"},
      {"parallel = 2\nwait = 1 s\n", 2, "is not a wait"},
      {"proxy = ftp://127.0.0.1:3128\n", 1, "are not supported"},
      {"config = other.conf\n", 1, "config"},
      {"break-on-existing = true\n", 0, "--break-on-existing needs --skip-existing or --download-archive"},
  };
  for (const BadFileCase& bad : cases) {
    SCOPED_TRACE(bad.text);
    WriteFile(bad.text);
    const struct {
      SettingsUse use;
      ProgramIdentity program;
    } readers[] = {{SettingsUse::kCommandLine, kWindowProgram},
                   {SettingsUse::kCommandLine, kCommandLineProgram},
                   {SettingsUse::kWindow, kWindowProgram}};
    // Each bad file is read by the command line under both program identities and by the window;
    // all three refuse it in the same way.
    for (const auto& [use, program] : readers) {
      const SettingsRead read =
          Read(use == SettingsUse::kCommandLine ? std::vector<std::string>{"--pages", "1"} : std::vector<std::string>{},
               use, program);
      EXPECT_FALSE(read.settings.has_value());
      EXPECT_TRUE(read.usageError);
      ASSERT_TRUE(read.fileProblem.has_value()) << read.errors;
      EXPECT_EQ(read.fileProblem->file, file_);
      EXPECT_EQ(read.fileProblem->line, bad.line);
      EXPECT_NE(read.fileProblem->what.find(bad.words), std::string::npos) << read.fileProblem->what;
      const std::u8string name = file_.u8string();
      // The error starts with the program name, then the file, then ":line", which is left out
      // when the line is 0.
      const std::string where = std::string(program.name) + ": " + std::string(name.begin(), name.end()) +
                                (bad.line > 0 ? ":" + std::to_string(bad.line) : "");
      EXPECT_TRUE(read.errors.starts_with(where)) << read.errors;
    }
  }
}

// A daily run names its pages in the file; the command line still wins, and
// the window takes its own page boxes.
TEST_F(ReadSettingsTest, ThePagesComeFromTheArgumentsOrTheFile) {
  // "2-" is an open-ended range; the comment line shows that the file may hold comments before
  // pages.
  WriteFile("# every page until one lists nothing\npages = 2-\nskip-existing = true\n");
  SettingsRead read = Read({});
  ASSERT_TRUE(read.settings.has_value()) << read.errors;
  EXPECT_EQ(read.settings->pages.first, 2);
  EXPECT_TRUE(read.settings->pages.openEnded);

  // Pages given on the command line replace the file's pages completely, including turning off
  // openEnded.
  read = Read({"--pages", "3-4"});
  ASSERT_TRUE(read.settings.has_value()) << read.errors;
  EXPECT_EQ(read.settings->pages.first, 3);
  EXPECT_EQ(read.settings->pages.last, 4);
  EXPECT_FALSE(read.settings->pages.openEnded);

  // The window takes its pages from its own page boxes, so the file's pages are not required for
  // it.
  EXPECT_TRUE(Read({}, SettingsUse::kWindow).settings.has_value());

  // A bad range in the file is reported as a file problem on its own line, 2 here, with the same
  // words as a bad option.
  WriteFile("parallel = 2\npages = 3-1\n");
  read = Read({}, SettingsUse::kCommandLine, kCommandLineProgram);
  ASSERT_TRUE(read.fileProblem.has_value()) << read.errors;
  EXPECT_EQ(read.fileProblem->line, 2);
  EXPECT_NE(read.errors.find("the first page comes after the last"), std::string::npos) << read.errors;
}

// The file is present but has no pages, so the fault is in the usage and not in the file:
// fileProblem stays empty.
TEST_F(ReadSettingsTest, NoPagesFromEitherSideIsAUsageError) {
  WriteFile("parallel = 2\n");
  for (const ProgramIdentity& program : {kWindowProgram, kCommandLineProgram}) {
    const SettingsRead read = Read({"--quiet"}, SettingsUse::kCommandLine, program);
    EXPECT_FALSE(read.settings.has_value());
    EXPECT_TRUE(read.usageError);
    EXPECT_FALSE(read.fileProblem.has_value());
    // The message must start with the program's name, and it suggests the file line "pages = 1-"
    // as a way to give pages.
    EXPECT_EQ(read.errors.rfind(std::string(program.name) + ": --pages is required", 0), 0u) << read.errors;
    EXPECT_NE(read.errors.find("pages = 1-"), std::string::npos) << read.errors;
  }
  // The window's job has its page boxes.
  EXPECT_TRUE(Read({}, SettingsUse::kWindow).settings.has_value());
}

// A missing default file changes nothing, but a file named by --config must exist; its problem
// names no line.
TEST_F(ReadSettingsTest, AFileThatIsMissingOrCannotBeReadIsAUsageError) {
  // Named by --config but missing.
  const std::filesystem::path missing = folder_ / "missing.conf";
  const std::u8string name = missing.u8string();
  SettingsRead read = Read({"--pages", "1", "--config", std::string(name.begin(), name.end())});
  EXPECT_TRUE(read.usageError);
  ASSERT_TRUE(read.fileProblem.has_value());
  EXPECT_EQ(read.fileProblem->file, missing);
  EXPECT_EQ(read.fileProblem->line, 0);

  // The default file is a folder: it is there, but cannot be read as a file.
  std::filesystem::create_directories(file_);
  read = Read({"--pages", "1"});
  EXPECT_TRUE(read.usageError);
  ASSERT_TRUE(read.fileProblem.has_value());
  EXPECT_EQ(read.fileProblem->file, file_);
  EXPECT_NE(read.errors.find("is a folder"), std::string::npos) << read.errors;
}

// The file is fine, so a bad --pages is not a file problem; the error is followed by the usage
// text.
TEST_F(ReadSettingsTest, ABadOptionIsStillReportedWithTheUsage) {
  WriteFile("parallel = 2\n");
  const SettingsRead read = Read({"--pages", "3-1"});
  EXPECT_TRUE(read.usageError);
  EXPECT_FALSE(read.fileProblem.has_value());
  EXPECT_NE(read.errors.find("'3-1': the first page comes after the last"), std::string::npos);
  EXPECT_NE(read.errors.find("Usage:"), std::string::npos);
}

// --break-on-existing needs a rule for "saved before": alone it is a usage error.
TEST_F(ReadSettingsTest, BreakOnExistingNeedsSkipExistingOrAnArchive) {
  const SettingsRead alone = Read({"--pages", "1", "--break-on-existing"});
  EXPECT_TRUE(alone.usageError);
  EXPECT_FALSE(alone.fileProblem.has_value());
  // The rule, then the usage, as for any bad option.
  EXPECT_EQ(alone.errors.rfind("zorvika: --break-on-existing needs --skip-existing or --download-archive\n\n", 0), 0u)
      << alone.errors;
  EXPECT_NE(alone.errors.find("Usage: zorvika [OPTIONS]"), std::string::npos) << alone.errors;
  // Either skip-existing or a download archive is enough, whether it comes from an option or, as
  // below, from the file.
  EXPECT_TRUE(Read({"--pages", "1", "--break-on-existing", "--skip-existing"}).settings.has_value());
  EXPECT_TRUE(Read({"--pages", "1", "--break-on-existing", "--download-archive", "a.txt"}).settings.has_value());
  // The file's skip-existing counts too.
  WriteFile("skip-existing = true\n");
  EXPECT_TRUE(Read({"--pages", "1", "--break-on-existing"}).settings.has_value());
}

TEST_F(ReadSettingsTest, ExecIsSplitIntoWordsOnceAndMtimeIsAnOnOffSetting) {
  const SettingsRead none = Read({"--pages", "1"});
  ASSERT_TRUE(none.settings.has_value()) << none.errors;
  EXPECT_TRUE(none.settings->commandAfterSave.empty());
  EXPECT_FALSE(none.settings->fileTimeFromServer);

  // --exec is split like a shell line: single quotes keep their spaces, double quotes are removed,
  // $HOME is not expanded, and {} is kept as it is.
  const SettingsRead given = Read({"--pages", "1", "--exec", "mv {} '/media/my videos' \"$HOME\"", "--mtime"});
  ASSERT_TRUE(given.settings.has_value()) << given.errors;
  EXPECT_EQ(given.settings->commandAfterSave, (std::vector<std::string>{"mv", "{}", "/media/my videos", "$HOME"}));
  EXPECT_TRUE(given.settings->fileTimeFromServer);
  BatchContext context;
  ApplySettings(*given.settings, context);
  EXPECT_EQ(context.commandAfterSave, given.settings->commandAfterSave);
  EXPECT_TRUE(context.fileTimeFromServer);

  // In the file the line stands within double quotes, as every value with spaces does.
  WriteFile("exec = \"cp {} '/media/my videos'\"\nmtime = true\n");
  const SettingsRead fromFile = Read({"--pages", "1"});
  ASSERT_TRUE(fromFile.settings.has_value()) << fromFile.errors;
  EXPECT_EQ(fromFile.settings->commandAfterSave, (std::vector<std::string>{"cp", "{}", "/media/my videos"}));
  EXPECT_TRUE(fromFile.settings->fileTimeFromServer);
  // --no-mtime overrides the file's mtime = true.
  const SettingsRead overruled = Read({"--pages", "1", "--no-mtime"});
  ASSERT_TRUE(overruled.settings.has_value()) << overruled.errors;
  EXPECT_FALSE(overruled.settings->fileTimeFromServer);
}

TEST_F(ReadSettingsTest, AnExecLineThatCannotBeSplitIsAUsageError) {
  // An unclosed quote and a line of only spaces are both refused, since neither gives a command to
  // run.
  for (const std::string& line : {std::string("echo 'open"), std::string("  ")}) {
    const SettingsRead read = Read({"--pages", "1", "--exec", line});
    EXPECT_FALSE(read.settings.has_value()) << line;
    EXPECT_TRUE(read.usageError) << line;
    EXPECT_NE(read.errors.find("--exec"), std::string::npos) << read.errors;
  }
  WriteFile("exec = \"echo 'open\"\n");
  const SettingsRead read = Read({"--pages", "1"});
  EXPECT_FALSE(read.settings.has_value());
  ASSERT_TRUE(read.fileProblem.has_value());
  EXPECT_EQ(read.fileProblem->line, 1);
  // In the file, the same unclosed quote is reported on its line as "never closed".
  EXPECT_NE(read.fileProblem->what.find("never closed"), std::string::npos) << read.fileProblem->what;
}

TEST(DefaultSettingsFileTest, IsInTheUsersConfigurationFolder) {
#ifdef _WIN32
  // On Windows only the shape of the path is checked, since the folder depends on the user.
  const std::filesystem::path file = DefaultSettingsFile();
  EXPECT_TRUE(file.is_absolute()) << file;
  EXPECT_EQ(file.filename(), "zorvika.conf");
  EXPECT_EQ(file.parent_path().filename(), "Zorvika");
#else
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // The value is copied now, because setenv may invalidate the pointer returned by getenv.
  const std::string before = saved == nullptr ? "" : saved;
  const std::string home = std::getenv("HOME") == nullptr ? "" : std::getenv("HOME");
  ::setenv("XDG_CONFIG_HOME", "/srv/me/config", 1);
  EXPECT_EQ(DefaultSettingsFile(), "/srv/me/config/zorvika/zorvika.conf");
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored, as the XDG rule says
  // An XDG_CONFIG_HOME that is not absolute is ignored, and the path falls back to HOME's .config,
  // just as when the variable is unset.
  EXPECT_EQ(DefaultSettingsFile(), std::filesystem::path(home) / ".config/zorvika/zorvika.conf");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultSettingsFile(), std::filesystem::path(home) / ".config/zorvika/zorvika.conf");
  // The variable is set back only if it was set before; otherwise it is left unset, as it started.
  if (saved != nullptr) ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
#endif
}

TEST(DefaultWindowStateFileTest, IsInTheUsersStateFolderNotBesideTheSettings) {
#ifdef _WIN32
  const std::filesystem::path file = DefaultWindowStateFile();
  EXPECT_TRUE(file.is_absolute()) << file;
  EXPECT_EQ(file.filename(), "window-state");
  EXPECT_EQ(file.parent_path().filename(), "Zorvika");
  // The window state is kept in a different folder from the settings.
  EXPECT_NE(file.parent_path(), DefaultSettingsFile().parent_path());  // local, not roaming, application data
#else
  const char* saved = std::getenv("XDG_STATE_HOME");
  // The value is copied now, because the setenv calls below may invalidate the pointer returned by
  // getenv.
  const std::string before = saved == nullptr ? "" : saved;
  const std::string home = std::getenv("HOME") == nullptr ? "" : std::getenv("HOME");
  ::setenv("XDG_STATE_HOME", "/srv/me/state", 1);
  EXPECT_EQ(DefaultWindowStateFile(), "/srv/me/state/zorvika/window-state");
  ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored, as the XDG rule says
  // A relative XDG_STATE_HOME falls back to HOME's .local/state, just as when it is unset.
  EXPECT_EQ(DefaultWindowStateFile(), std::filesystem::path(home) / ".local/state/zorvika/window-state");
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(DefaultWindowStateFile(), std::filesystem::path(home) / ".local/state/zorvika/window-state");
  // The state variable is set back only if it was set before the test.
  if (saved != nullptr) ::setenv("XDG_STATE_HOME", before.c_str(), 1);
#endif
}

}  // namespace
}  // namespace zorvika
