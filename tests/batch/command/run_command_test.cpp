// Commands started with an argument list, never through a shell: hostile
// arguments reach the program byte for byte, one argument each; its exit
// status comes back; a program that is missing does not start.
#include "batch/command/run_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/command/argv_record.h"
#include "test_platform.h"

namespace zorvika {
namespace {

using commandtest::ArgvRecorderProgram;
using commandtest::ReadRecord;
using commandtest::RecordedRun;

class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = testing_platform::MakeTemporaryDirectory("zorvika-command-test-"); }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string RecordFile() const {
    const std::u8string path = (folder / "record.txt").u8string();
    return std::string(path.begin(), path.end());
  }

  std::filesystem::path folder;
};

// Arguments a shell would take apart or expand, and bytes a quoting rule could lose.
std::vector<std::string> HostileArguments() {
  std::vector<std::string> arguments = {
      "a; rm -rf x",
      "$(id) `id` ${HOME} $HOME",
      "it's \"quoted\" 'twice'",
      "a & b && c || d | e > f < g",
      "%PATH% %% ^ ! 100%",
      "  spaces  around  ",
      "",
      "\\",
      "trailing\\",
      "C:\\my dir\\",
      "\\\"",
      "*?[a]~",
      "\xE6\xB5\xB7\xE8\xBE\xB9\xE6\x97\xA5\xE8\x90\xBD \xE8\xA7\x86\xE9\xA2\x91.mp4",
      "tab\there",
  };
#ifndef _WIN32
  // On Linux an argument is bytes: code page 936 bytes, no UTF-8, go through as they are.
  arguments.push_back("\xBA\xA3\xB1\xDF");
#endif
  return arguments;
}

TEST_F(RunCommandTest, HostileArgumentsReachTheProgramByteForByteOneEach) {
  std::vector<std::string> command = {ArgvRecorderProgram(), RecordFile()};
  const std::vector<std::string> hostile = HostileArguments();
  command.insert(command.end(), hostile.begin(), hostile.end());
  const CommandResult result = RunCommand(CommandRun{.arguments = command});
  ASSERT_TRUE(result.started) << result.failure;
  EXPECT_TRUE(result.Succeeded()) << result.exitStatus;
  const std::vector<RecordedRun> runs = ReadRecord(folder / "record.txt");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments, hostile);
}

TEST_F(RunCommandTest, TheExitStatusComesBack) {
  for (const int status : {0, 1, 3, 125}) {
    const CommandResult result =
        RunCommand(CommandRun{.arguments = {ArgvRecorderProgram(), RecordFile(), "--exit", std::to_string(status)}});
    ASSERT_TRUE(result.started) << result.failure;
    EXPECT_EQ(result.exitStatus, status);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.Succeeded(), status == 0);
  }
  EXPECT_EQ(ReadRecord(folder / "record.txt").size(), 4u);
}

TEST_F(RunCommandTest, AProgramThatIsMissingDoesNotStart) {
  const std::u8string missing = (folder / "no-such-program").u8string();
  for (const std::string& program :
       {std::string(missing.begin(), missing.end()), std::string("zorvika-no-such-program-anywhere"), std::string()}) {
    const CommandResult result = RunCommand(CommandRun{.arguments = {program, "x"}});
    EXPECT_FALSE(result.started) << program;
    EXPECT_FALSE(result.failure.empty()) << program;
    EXPECT_FALSE(result.Succeeded());
  }
}

TEST_F(RunCommandTest, AFileThatIsNoProgramDoesNotStartNorGoesToAShell) {
  // A script without a #! line: a shell would run it; posix_spawnp does not.
  // On Windows a batch file, which cmd.exe would run, is refused.
#ifdef _WIN32
  const std::filesystem::path script = folder / "script.bat";
#else
  const std::filesystem::path script = folder / "script";
#endif
  const std::filesystem::path marker = folder / "ran";
  {
    std::ofstream out(script, std::ios::binary);
    out << "echo ran > \"" << marker.string() << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::u8string program = script.u8string();
  const CommandResult result = RunCommand(CommandRun{.arguments = {std::string(program.begin(), program.end())}});
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.failure.empty());
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace zorvika
