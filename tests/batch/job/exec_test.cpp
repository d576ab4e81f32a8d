// The command after each saved video (--exec): it gets the saved file's path
// as one argument, byte for byte, whatever the title holds; it runs once the
// index names the file, one at a time in the order the videos end, only for
// videos this job saved; a command that fails or is missing is a failure of
// its row, whose video stays saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/job_view/main_window_job.h"
#include "batch/command/argv_record.h"
#include "batch/files/saved_lines.h"
#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"
#include "core/text_ops.h"

namespace zorvika::batchtest {
namespace {

using commandtest::ArgvRecorderProgram;
using commandtest::ReadRecord;
using commandtest::RecordedRun;

// Every row's end and every command's end, in the order they came.
class ExecObserver : public JobObserver {
 public:
  std::vector<std::string> events;  // "command <file>", "row <file>"
  std::vector<RowEnd> ends;         // of the rows, in the order they ended
  std::vector<CommandResult> commands;
  JobCounts counts;

  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void ListTroubled(const ListFileNotice&) override {}
  void PageStarted(std::int32_t) override {}
  void PageUnreadable(std::int32_t) override {}
  void RowListed(const ListedRow&) override {}
  void PageListed(std::int32_t) override {}
  void RowStarted(const RowId&) override {}
  void RowProgress(const RowId&, std::int64_t, std::int64_t) override {}
  void CommandEnded(const RowId&, const std::filesystem::path& file, const CommandResult& result) override {
    events.push_back("command " + Generic(file));
    commands.push_back(result);
  }
  void RowFinished(const RowId&, const RowEnd& end) override {
    events.push_back("row " + Generic(end.file));
    ends.push_back(end);
  }
  void PageFinished(std::int32_t) override {}
  void JobEnded(const JobCounts& ended) override { counts = ended; }
  void ProxyUnreachable(const Text&) override {}
  void HttpClientUnavailable(const std::string&) override {}
  void SiteAskedToWait(const Text&, std::chrono::seconds) override {}

  static std::string Generic(const std::filesystem::path& path) {
    const std::u8string utf8 = path.generic_u8string();
    return std::string(utf8.begin(), utf8.end());
  }
};

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// Titles a shell would take apart or expand; each must reach the command as
// part of one argument. (On Windows the file name turns ", | and > into _.)
const std::vector<std::string> kHostileTitles = {
    "a; rm -rf x",
    "$(id) and ${HOME}",
    "`id`",
    "it's \"quoted\"",
    "a & b && c | d > e",
    "100% %PATH% ^!",
    "  spaced   out  ",
    U8(u8"海边日落 $x;`y`"),
    "back\\slash\\",
};

class ExecTest : public BatchTest {
 protected:
  std::filesystem::path RecordFile() const { return sandbox / "record.txt"; }
  std::filesystem::path IndexFile() const {
    return programDirectory / Utf8Path(kVideoFolderUtf8) / kIndexFileName;
  }

  // The recorder as a command: it writes its arguments to the record file
  // and, first, what the index holds; then `extra` words.
  std::vector<std::string> Recorder(const std::vector<std::string>& extra) const {
    std::vector<std::string> words = {ArgvRecorderProgram(), Utf8Of(RecordFile()), "--index", Utf8Of(IndexFile())};
    words.insert(words.end(), extra.begin(), extra.end());
    return words;
  }

  ExecObserver Run(const demo::DemoSite& site, const std::vector<std::string>& command, int parallel,
                   PageRange range = PageRange{1, 1}) {
    BatchContext context = Context(site);
    context.commandAfterSave = command;
    context.parallelTransfers = parallel;
    context.skipExisting = true;
    ExecObserver observer;
    zorvika::RunJob(context, [range] { return range; }, observer);
    return observer;
  }
};

TEST_F(ExecTest, HostileTitlesReachTheCommandAsOneArgumentByteForByteAfterTheirIndexLine) {
  demo::SitePage page{1, {}};
  for (const std::string& title : kHostileTitles) page.videos.push_back(Video(title, 200000));
  demo::DemoSite site({page});

  const ExecObserver observer = Run(site, Recorder({"before", "{}", "after"}), 4);

  EXPECT_EQ(observer.counts.savedRows, static_cast<int>(kHostileTitles.size()));
  EXPECT_EQ(observer.counts.failedCommands, 0);
  const std::vector<RecordedRun> runs = ReadRecord(RecordFile());
  ASSERT_EQ(runs.size(), kHostileTitles.size());
  std::set<std::string> filesSeen;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RecordedRun& run = runs[i];
    ASSERT_EQ(run.arguments.size(), 3u);
    EXPECT_EQ(run.arguments[0], "before");
    EXPECT_EQ(run.arguments[2], "after");
    // The path of a row's saved file, absolute, exactly as the job names it.
    const std::filesystem::path file = Utf8Path(run.arguments[1]);
    SCOPED_TRACE(run.arguments[1]);
    EXPECT_TRUE(file.is_absolute());
    EXPECT_EQ(run.arguments[1], Utf8Of(std::filesystem::absolute(programDirectory / observer.ends[i].file)));
    EXPECT_EQ(file.parent_path(), std::filesystem::absolute(PageFolder("1")));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    filesSeen.insert(Utf8Of(file.filename()));
    // Its index line was there when the command ran.
    ASSERT_TRUE(run.index.has_value());
    std::istringstream lines(*run.index);
    bool indexed = false;
    for (std::string line; std::getline(lines, line);) {
      const std::optional<SavedEntry> entry = ReadIndexLine(line);
      indexed = indexed || (entry && entry->pageFolder == "1" && entry->fileName == Utf8Of(file.filename()) &&
                            entry->bytes == 200000);
    }
    EXPECT_TRUE(indexed) << *run.index;
  }
  EXPECT_EQ(filesSeen.size(), kHostileTitles.size());
  // What a shell would have run or expanded is in the file names, untouched.
  const auto named = [&](const std::string& piece) {
    return std::any_of(filesSeen.begin(), filesSeen.end(),
                       [&](const std::string& name) { return name.find(piece) != std::string::npos; });
  };
  for (const char* piece : {"a; rm -rf x", "$(id) and ${HOME}", "`id`", "it's ", "a & b && c ",
                                   "100% %PATH% ^!", "spaced   out", "$x;`y`"}) {
    EXPECT_TRUE(named(piece)) << piece;
  }
  // Each command ran right before its row was reported, in the order the rows ended.
  ASSERT_EQ(observer.events.size(), 2 * kHostileTitles.size());
  for (std::size_t i = 0; i < observer.events.size(); i += 2) {
    EXPECT_EQ(observer.events[i].substr(8), observer.events[i + 1].substr(4));
    EXPECT_TRUE(observer.events[i].starts_with("command "));
  }
}

TEST_F(ExecTest, WithoutBracesThePathComesLastAndCommandsRunInTheOrderTheVideosEnd) {
  demo::SitePage page{1, {Video("one", 200000), Video("two", 200000), Video("three", 200000)}};
  demo::DemoSite site({page});

  const ExecObserver observer = Run(site, {ArgvRecorderProgram(), Utf8Of(RecordFile()), "--exit", "0"}, 1);

  const std::vector<RecordedRun> runs = ReadRecord(RecordFile());
  ASSERT_EQ(runs.size(), 3u);
  const char* names[] = {"one.mp4", "two.mp4", "three.mp4"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(runs[i].arguments, std::vector<std::string>{Utf8Of(std::filesystem::absolute(PageFolder("1") / names[i]))});
    ASSERT_TRUE(observer.ends[i].command.has_value());
    EXPECT_TRUE(observer.ends[i].command->Succeeded());
  }
}

TEST_F(ExecTest, VideosAlreadyThereRunNoCommand) {
  demo::SitePage page{1, {Video("one", 200000), Video("two", 200000)}};
  demo::DemoSite site({page});
  Run(site, Recorder({}), 2);
  ASSERT_EQ(ReadRecord(RecordFile()).size(), 2u);

  site.SetPages({demo::SitePage{1, {Video("one", 200000), Video("two", 200000), Video("new", 200000)}}});
  const ExecObserver second = Run(site, Recorder({}), 2);

  const std::vector<RecordedRun> runs = ReadRecord(RecordFile());
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(Utf8Path(runs[2].arguments.back()).filename(), "new.mp4");
  EXPECT_EQ(second.counts.alreadySavedRows, 2);
  EXPECT_EQ(second.counts.failedCommands, 0);
}

struct FailingCommand {
  const char* name;
  std::vector<std::string> words;  // the recorder's path is put in place of "RECORDER"
  bool started;
  Text logged;  // in code page 936: 命令已运行 or 命令无法启动
};

void PrintTo(const FailingCommand& c, std::ostream* out) { *out << c.name; }

class FailingCommandTest : public ExecTest, public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(FailingCommandTest, FailsItsRowsStepWhileTheVideoStaysSaved) {
  demo::SitePage page{1, {Video("one", 200000), Video("two", 200000)}};
  demo::DemoSite site({page});
  BatchContext context = Context(site);
  for (std::string word : GetParam().words) {
    if (word == "RECORDER") word = ArgvRecorderProgram();
    if (word == "RECORD") word = Utf8Of(RecordFile());
    context.commandAfterSave.push_back(word);
  }
  ExecObserver observer;
  controls.texts[kFirstPageBox.bytes()] = "1";
  controls.texts[kLastPageBox.bytes()] = "1";
  RunBatch(controls, context, WindowJobExtras{.alsoTell = &observer});

  EXPECT_EQ(observer.counts.savedRows, 2);
  EXPECT_EQ(observer.counts.failedRows, 0);
  EXPECT_EQ(observer.counts.failedCommands, 2);
  for (const RowEnd& end : observer.ends) {
    EXPECT_EQ(end.outcome, RowOutcome::kSaved);
    ASSERT_TRUE(end.command.has_value());
    EXPECT_EQ(end.command->started, GetParam().started);
    if (GetParam().started) {
      EXPECT_EQ(end.command->exitStatus, 3);
    } else {
      EXPECT_FALSE(end.command->failure.empty());
    }
    EXPECT_TRUE(HoldsVideo(programDirectory / end.file, 1, end.file.filename() == "one.mp4" ? 0 : 1, 200000));
  }
  // The window shows the row saved with its command failed, and logs how the command ended.
  const Text failedStatus = Concat({kDownloaded, Text("\xA3\xAC\xC3\xFC\xC1\xEE\xCA\xA7\xB0\xDC")});  // 下载完，命令失败
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, failedStatus}));
  EXPECT_NE(controls.log.find(GetParam().logged.bytes()), std::string::npos) << controls.log;
  if (GetParam().started) {
    EXPECT_NE(controls.log.find("\xA3\xAC\xCD\xCB\xB3\xF6\xC2\xEB" "3\r\n"), std::string::npos);  // ，退出码3
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailingCommandTest,
    ::testing::Values(
        FailingCommand{"ExitsWithStatus3", {"RECORDER", "RECORD", "--exit", "3"}, true,
                       Text("\xC3\xFC\xC1\xEE\xD2\xD1\xD4\xCB\xD0\xD0 ")},  // 命令已运行
        FailingCommand{"IsMissing", {"zorvika-no-such-program", "{}"}, false,
                       Text("\xC3\xFC\xC1\xEE\xCE\xDE\xB7\xA8\xC6\xF4\xB6\xAF ")}),  // 命令无法启动
    [](const ::testing::TestParamInfo<FailingCommand>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvika::batchtest
