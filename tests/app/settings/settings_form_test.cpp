// The settings window's model: its fields come from the option declarations,
// a settings file loads into them (a bad one as far as it reads), and a save
// changes only the edited values where they stand, refuses what the job would
// refuse, and replaces the file whole or not at all.
#include "app/settings/settings_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "app/settings/setting_declarations.h"
#include "batch/job/job_context.h"

namespace zorvika {
namespace {

using ::testing::HasSubstr;

class SettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("zorvika-settings-form-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "zorvika.conf";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void Write(const std::string& text) const {
    std::ofstream out(file_, std::ios::binary);
    out << text;
  }
  std::string Read() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The files in the folder, so that a temporary file left behind shows.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Loads the file, sets `changes` and saves.
  SettingsFormSave Edit(const SettingValuesByKey& changes) const {
    const SettingsFormLoad load = LoadSettingsForm(file_);
    SettingValuesByKey edited = load.values;
    for (const auto& [key, value] : changes) edited[key] = value;
    return SaveSettingsForm(file_, load.values, edited);
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(SettingsFormTest, TheFieldsAreTheWindowsOptionsAsDeclared) {
  CLI::App app;
  SettingValues values;
  DeclareSettings(app, values, SettingsUse::kWindow);
  const std::vector<SettingField> fields = WindowSettingFields();
  std::vector<std::string> keys;
  for (const SettingField& field : fields) {
    keys.push_back(field.key);
    EXPECT_EQ(field.help, app.get_option("--" + field.key)->get_description()) << field.key;
    EXPECT_FALSE(field.label.empty()) << field.key;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"output", "parallel", "skip-existing", "download-archive",
                                            "break-on-existing", "proxy", "limit-rate", "wait", "report"}));
  const auto kinds = [&] {
    std::vector<SettingFieldKind> all;
    for (const SettingField& field : fields) all.push_back(field.kind);
    return all;
  }();
  using enum SettingFieldKind;
  EXPECT_EQ(kinds, (std::vector<SettingFieldKind>{kFolder, kNumber, kCheckBox, kFile, kCheckBox, kText, kText, kText,
                                                  kFile}));
  EXPECT_EQ(fields[1].minimum, 1);
  EXPECT_EQ(fields[1].maximum, kMaxParallelTransfers);
  EXPECT_EQ(fields[1].label, Text("\xcd\xac\xca\xb1\xcf\xc2\xd4\xd8\xb5\xc4\xca\xd3\xc6\xb5\xca\xfd"));
}

TEST_F(SettingsFormTest, WithoutAFileTheFieldsHoldTheWindowJobsDefaults) {
  const SettingsFormLoad load = LoadSettingsForm(file_);
  EXPECT_FALSE(load.problem.has_value());
  EXPECT_EQ(load.values, (SettingValuesByKey{{"output", ""},
                                             {"parallel", "1"},
                                             {"skip-existing", "false"},
                                             {"download-archive", ""},
                                             {"break-on-existing", "false"},
                                             {"proxy", ""},
                                             {"limit-rate", ""},
                                             {"wait", ""},
                                             {"report", ""}}));
}

TEST_F(SettingsFormTest, AFileLoadsAsWritten) {
  Write("output = videos\nparallel = 4\nskip-existing\nlimit-rate = 500k\nno-break-on-existing = true\n"
        "proxy = \"http://u:p@127.0.0.1:3128\"\nsite = 127.0.0.1:9\n");
  const SettingsFormLoad load = LoadSettingsForm(file_);
  EXPECT_FALSE(load.problem.has_value());
  EXPECT_EQ(load.values.at("output"), "videos");
  EXPECT_EQ(load.values.at("parallel"), "4");
  EXPECT_EQ(load.values.at("skip-existing"), "true");
  EXPECT_EQ(load.values.at("limit-rate"), "500k");
  EXPECT_EQ(load.values.at("break-on-existing"), "false");
  EXPECT_EQ(load.values.at("proxy"), "http://u:p@127.0.0.1:3128");
  EXPECT_EQ(load.values.at("wait"), "");
}

TEST_F(SettingsFormTest, ABadFileSaysWhereAndLoadsEveryLineThatReads) {
  Write("parallel = 3\nlimit-rate = fast\nwait = 2\nbogus = 1\nskip-existing = true\n");
  const SettingsFormLoad load = LoadSettingsForm(file_);
  ASSERT_TRUE(load.problem.has_value());
  EXPECT_EQ(load.problem->file, std::filesystem::absolute(file_));
  EXPECT_EQ(load.problem->line, 2);
  EXPECT_THAT(load.problem->what, HasSubstr("'fast' is not a rate"));
  EXPECT_EQ(load.values.at("parallel"), "3");
  EXPECT_EQ(load.values.at("limit-rate"), "");
  EXPECT_EQ(load.values.at("wait"), "2");
  EXPECT_EQ(load.values.at("skip-existing"), "true");
}

// Each bad value is refused in the command line's words, naming its field,
// and the file stays as it was, byte for byte.
TEST_F(SettingsFormTest, ABadValueIsRefusedAndTheFileStaysAsItWas) {
  struct Case {
    SettingValuesByKey changes;
    std::string fieldKey;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{{"parallel", "0"}}, "parallel", "--parallel: Value 0 not in range 1 to 16"},
      {{{"parallel", "17"}}, "parallel", "--parallel: Value 17 not in range 1 to 16"},
      {{{"parallel", "x"}}, "parallel", "--parallel: Value x not in range 1 to 16"},
      {{{"limit-rate", "fast"}}, "limit-rate", "--limit-rate: 'fast' is not a rate"},
      {{{"wait", "-1"}}, "wait", "--wait: '-1' is not a wait"},
      {{{"wait", "abc"}}, "wait", "--wait: 'abc' is not a wait"},
      {{{"proxy", "ftp://x"}}, "proxy", "--proxy: 'ftp://x' is not a proxy address"},
      // In an address '#' starts the fragment: a password holds it as %23.
      {{{"proxy", "http://me:pa#ss@127.0.0.1:3128"}},
       "proxy",
       "--proxy: 'http://me:***@127.0.0.1:3128' is not a proxy address"},
      {{{"break-on-existing", "true"}, {"skip-existing", "false"}},
       "break-on-existing",
       "--break-on-existing needs --skip-existing or --download-archive"},
  };
  const std::string original = "# mine\nparallel = 2\n\nsite = 127.0.0.1:9\n";
  for (const Case& test : cases) {
    Write(original);
    const SettingsFormSave save = Edit(test.changes);
    EXPECT_FALSE(save.saved) << test.problem;
    EXPECT_EQ(save.fieldKey, test.fieldKey) << test.problem;
    EXPECT_THAT(save.problem, ::testing::StartsWith(test.problem));
    EXPECT_EQ(Read(), original) << test.problem;
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"zorvika.conf"}) << test.problem;
  }
}

TEST_F(SettingsFormTest, ASaveChangesOnlyTheEditedValuesWhereTheyStand) {
  Write("# Zorvika settings\r\n"
        "\r\n"
        "site = 127.0.0.1:9\r\n"
        "  parallel=2   # two at once\r\n"
        "exec = \"echo {}\"\r\n"
        "; an old comment\r\n"
        "limit-rate =   500k\r\n"
        "parallel = 9\r\n"
        "mtime");
  const SettingsFormSave save = Edit({{"parallel", "4"}, {"skip-existing", "true"}, {"limit-rate", ""}});
  ASSERT_TRUE(save.saved) << save.problem;
  EXPECT_EQ(Read(),
            "# Zorvika settings\r\n"
            "\r\n"
            "site = 127.0.0.1:9\r\n"
            "  parallel=4   # two at once\r\n"
            "exec = \"echo {}\"\r\n"
            "; an old comment\r\n"
            "parallel = 9\r\n"
            "mtime\r\n"
            "skip-existing = true\r\n");
  const SettingsFormLoad again = LoadSettingsForm(file_);
  EXPECT_FALSE(again.problem.has_value());
  EXPECT_EQ(again.values.at("parallel"), "4");
  EXPECT_EQ(again.values.at("skip-existing"), "true");
  EXPECT_EQ(again.values.at("limit-rate"), "");
}

// Values the settings reader would split, trim or cut at a comment are
// written so that they read back exactly as typed.
TEST_F(SettingsFormTest, AValueThatNeedsQuotingReadsBackAsTyped) {
  const std::vector<SettingValuesByKey> cases = {
      {{"proxy", "http://me:pa%23ss@127.0.0.1:3128"}},
      {{"output", "C# 项目 #2"}},
      {{"output", "D:\\我的 视频\\下载"}},
      {{"output", " leading and trailing "}},
      {{"report", "a,b#c \"d\" 'e'.json"}},
      {{"download-archive", "[archive].txt"}},
      {{"output", "a ]#b"}},
  };
  for (const SettingValuesByKey& changes : cases) {
    Write("# kept\nwait = 1\n");
    const SettingsFormSave save = Edit(changes);
    ASSERT_TRUE(save.saved) << changes.begin()->second << ": " << save.problem;
    const SettingsFormLoad again = LoadSettingsForm(file_);
    EXPECT_FALSE(again.problem.has_value()) << Read();
    EXPECT_EQ(again.values.at(changes.begin()->first), changes.begin()->second) << Read();
    EXPECT_EQ(again.values.at("wait"), "1");
    EXPECT_TRUE(Read().starts_with("# kept\nwait = 1\n")) << Read();
  }
}

// A value the file cannot hold as typed (the reader has no way to keep a line
// break in one) is refused rather than saved changed.
TEST_F(SettingsFormTest, AValueTheFileCannotHoldIsRefused) {
  Write("wait = 1\n");
  const SettingsFormSave save = Edit({{"report", "a\nb.json"}});
  EXPECT_FALSE(save.saved);
  EXPECT_EQ(save.fieldKey, "report");
  EXPECT_EQ(Read(), "wait = 1\n");
}

TEST_F(SettingsFormTest, ANewFileIsCreatedWithItsFolder) {
  file_ = folder_ / "new" / "deeper" / "zorvika.conf";
  const SettingsFormSave save = Edit({{"parallel", "4"}, {"proxy", "http://u:secret@127.0.0.1:3128"}});
  ASSERT_TRUE(save.saved) << save.problem;
  EXPECT_EQ(Read(), "parallel = 4\nproxy = http://u:secret@127.0.0.1:3128\n");
#ifndef _WIN32
  struct stat status {};
  ASSERT_EQ(::stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
#endif
}

TEST_F(SettingsFormTest, NothingChangedOnAGoodFileWritesNothing) {
  Write("parallel = 2\n");
  const auto before = std::filesystem::last_write_time(file_);
  std::filesystem::last_write_time(file_, before - std::chrono::hours(1));
  const SettingsFormSave save = Edit({});
  EXPECT_TRUE(save.saved) << save.problem;
  EXPECT_EQ(std::filesystem::last_write_time(file_), before - std::chrono::hours(1));
}

TEST_F(SettingsFormTest, ABadLineTheWindowDoesNotShowKeepsTheFileAsItIs) {
  Write("parallel = 2\nbogus = 1\n");
  const SettingsFormSave save = Edit({{"parallel", "3"}});
  EXPECT_FALSE(save.saved);
  EXPECT_EQ(save.fieldKey, "");
  EXPECT_THAT(save.problem, HasSubstr(":2: unknown setting 'bogus'"));
  EXPECT_EQ(Read(), "parallel = 2\nbogus = 1\n");
}

#ifndef _WIN32
TEST_F(SettingsFormTest, ARewrittenFileKeepsItsMode) {
  Write("parallel = 2\n");
  ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
  ASSERT_TRUE(Edit({{"parallel", "3"}}).saved);
  struct stat status {};
  ASSERT_EQ(::stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Read(), "parallel = 3\n");
}

TEST_F(SettingsFormTest, ALinkedFileIsRewrittenAndTheLinkStays) {
  const std::filesystem::path real = folder_ / "real.conf";
  {
    std::ofstream out(real, std::ios::binary);
    out << "parallel = 2\n";
  }
  std::filesystem::create_symlink("real.conf", file_);
  ASSERT_TRUE(Edit({{"parallel", "3"}}).saved);
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_EQ(Read(), "parallel = 3\n");
}

// A save killed once its temporary file is written and flushed, before the
// rename, leaves the old file whole and nothing in its place.
TEST_F(SettingsFormTest, ASaveKilledBeforeTheRenameLeavesTheOldFileWhole) {
  const std::string original = "# mine\nparallel = 2\n";
  Write(original);
  const SettingsFormLoad load = LoadSettingsForm(file_);
  SettingValuesByKey edited = load.values;
  edited["parallel"] = "5";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SaveSettingsForm(file_, load.values, edited, [] { ::kill(::getpid(), SIGKILL); });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(Read(), original);
}
#endif

}  // namespace
}  // namespace zorvika
