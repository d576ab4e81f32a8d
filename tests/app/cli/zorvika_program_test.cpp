// The real zorvika-cli program run from the command line, with no display,
// against a demo site on 127.0.0.1: the files it leaves, what it prints and its
// exit status; the window program zorvika given the same options; what each
// program loads (Linux) or is built as (Windows).
#include <gtest/gtest.h>
#include <signal.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "app/cli/child_process.h"
#include "batch/files/saved_lists.h"
#include "demo/demo_site.h"
#include "proxy_server.h"

namespace zorvika::clitest {
namespace {

using batchtest::HoldsVideo;
using batchtest::U8;
using batchtest::Utf8Path;
using batchtest::Video;

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

const std::string kProgram = ZORVIKA_PROGRAM;              // zorvika-cli
const std::string kWindowProgram = ZORVIKA_WINDOW_PROGRAM;  // zorvika

class ZorvikaProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    sandbox = std::filesystem::temp_directory_path() /
              ("zorvika-cli-test-" + std::to_string(random()) + std::to_string(random()));
    outputFolder = sandbox / "out";
    logFolder = sandbox / "logs";
    std::filesystem::create_directories(logFolder);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
  }

  // The program's arguments for pages `pages` of `site`, into outputFolder.
  std::vector<std::string> Arguments(const demo::DemoSite& site, const std::string& pages) const {
    return {"--pages", pages, "--site", site.HostPort(), "--output", OutputArgument()};
  }

  // outputFolder as an argument, in UTF-8.
  std::string OutputArgument() const {
    const std::u8string utf8 = outputFolder.u8string();
    return std::string(utf8.begin(), utf8.end());
  }

  Finished Run(const std::vector<std::string>& arguments) const { return RunToEnd(kProgram, arguments, logFolder); }

  // Every file below the output folder but the saved index (looked at by the
  // tests of daily runs) and the lock file that Windows keeps beside it, as
  // sorted UTF-8 paths relative to it.
  std::vector<std::string> FilesWritten() const {
    std::vector<std::string> files;
    if (!std::filesystem::exists(outputFolder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outputFolder)) {
      if (entry.is_directory() || entry.path() == IndexFile() || entry.path().extension() == ".lock") continue;
      const std::u8string relative = entry.path().lexically_relative(outputFolder).generic_u8string();
      files.emplace_back(relative.begin(), relative.end());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::filesystem::path IndexFile() const {
    return outputFolder / Utf8Path(batchtest::kVideoFolderUtf8) / batchtest::kIndexFileName;
  }

  std::filesystem::path VideoPath(const std::string& page, const std::string& utf8Name) const {
    return outputFolder / Utf8Path(batchtest::kVideoFolderUtf8) / page / Utf8Path(utf8Name);
  }

  // Waits until the body of each of `paths` is arriving; false after 20 s.
  static bool WaitForBodies(const demo::DemoSite& site, const std::vector<std::string>& paths) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto arriving = [&] {
      for (const std::string& path : paths) {
        const std::vector<demo::RequestRecord> records = site.Requests();
        if (std::none_of(records.begin(), records.end(), [&](const demo::RequestRecord& record) {
              return record.path == path && record.bodySent > 0;
            })) {
          return false;
        }
      }
      return true;
    };
    while (!arriving() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return arriving();
  }

  std::filesystem::path sandbox;
  std::filesystem::path outputFolder;
  std::filesystem::path logFolder;
};

// Output that is not a terminal holds whole lines only: no escape sequence, no
// carriage return, and a line end at the end.
::testing::AssertionResult PlainLines(const std::string& output) {
  if (output.find('\x1b') != std::string::npos) return ::testing::AssertionFailure() << "holds an ESC byte";
  if (output.find('\r') != std::string::npos) return ::testing::AssertionFailure() << "holds a CR byte";
  if (!output.empty() && output.back() != '\n') return ::testing::AssertionFailure() << "ends inside a line";
  return ::testing::AssertionSuccess();
}

TEST_F(ZorvikaProgramTest, RangeDownloadsEveryVideoAndExitsZero) {
  demo::DemoSite site(
      {{1, {Video(U8(u8"海边日落"), 250000), Video("cat", 200000)}}, {2, {Video(U8(u8"手工包饺子"), 300000)}}});
  const Finished run = Run(Arguments(site, "1-2"));

  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(FilesWritten(), (std::vector<std::string>{batchtest::kVideoFolderUtf8 + "/1/cat.mp4",
                                                      batchtest::kVideoFolderUtf8 + "/1/" + U8(u8"海边日落.mp4"),
                                                      batchtest::kVideoFolderUtf8 + "/2/" + U8(u8"手工包饺子.mp4")}));
  EXPECT_TRUE(HoldsVideo(VideoPath("1", U8(u8"海边日落.mp4")), 1, 0, 250000));
  EXPECT_TRUE(HoldsVideo(VideoPath("1", "cat.mp4"), 1, 1, 200000));
  EXPECT_TRUE(HoldsVideo(VideoPath("2", U8(u8"手工包饺子.mp4")), 2, 0, 300000));

  // The log lines in UTF-8, each row with its final status, then the summary.
  EXPECT_NE(run.output.find(U8(u8" 第2页下载完\n")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(U8(u8"  1  海边日落  下载完\n")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(U8(u8"  2  cat  下载完\n")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(U8(u8"  1  手工包饺子  下载完\n")), std::string::npos) << run.output;
  EXPECT_TRUE(run.output.ends_with("Done: 3 videos saved.\n")) << run.output;
  EXPECT_TRUE(PlainLines(run.output));
  EXPECT_EQ(run.errors, "");
}

// A Chinese folder name with a space, as typed after --output: the videos land
// below that very folder (on Windows also outside the ANSI code page's reach).
TEST_F(ZorvikaProgramTest, OutputFolderWithAChineseNameReceivesTheVideos) {
  outputFolder = sandbox / Utf8Path(U8(u8"视频 输出"));
  demo::DemoSite site({{2, {Video("cat", 200000)}}});
  const Finished run = Run(Arguments(site, "2"));

  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_TRUE(HoldsVideo(VideoPath("2", "cat.mp4"), 2, 0, 200000));
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{batchtest::kVideoFolderUtf8 + "/2/cat.mp4"});
}

TEST_F(ZorvikaProgramTest, FailingRowExitsOneAndShowsItsStatus) {
  demo::SiteVideo broken = Video("broken", 200000);
  broken.shortResponses = 5;  // every request the job may make gets 1000 bytes
  demo::DemoSite site({{4, {Video("good", 200000), broken}}});
  const Finished run = Run(Arguments(site, "4"));

  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_NE(run.output.find(U8(u8"  2  broken  下载失败\n")), std::string::npos) << run.output;
  EXPECT_TRUE(run.output.ends_with("Done: 1 video saved, 1 failed.\n")) << run.output;
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{batchtest::kVideoFolderUtf8 + "/4/good.mp4"});
  EXPECT_TRUE(PlainLines(run.output));
}

#ifndef _WIN32
// A console on Windows is no file a test can hand to a child: this one runs on
// POSIX systems only, with a pseudo-terminal.
TEST_F(ZorvikaProgramTest, OnATerminalTheRowBeingDownloadedShowsAProgressLine) {
  demo::SiteVideo slow = Video("cat", 400000);
  slow.bytesPerSecond = 800000;  // half a second: several progress reports
  demo::DemoSite site({{1, {slow}}});
  const Finished run = RunToEnd(kProgram, Arguments(site, "1"), logFolder, {.outputIsTerminal = true});

  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  // The line is redrawn in place: go to the start, erase, print; the row's
  // whole line follows once it is done.
  EXPECT_NE(run.output.find("\r\x1b[K  1  cat  "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" / 390.6 KB  "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("KB/s"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\r\x1b[K" + U8(u8"  1  cat  下载完\r\n")), std::string::npos) << run.output;
  EXPECT_TRUE(HoldsVideo(VideoPath("1", "cat.mp4"), 1, 0, 400000));
}
#endif

// `zorvika --pages 1 | head -1`: the reader goes away, the job still finishes
// its videos instead of dying half-way through one.
TEST_F(ZorvikaProgramTest, OutputPipeClosedByItsReaderDoesNotCutADownload) {
  demo::DemoSite site({{1, {Video("a", 300000), Video("b", 200000)}}});
  const Finished run = RunToEnd(kProgram, Arguments(site, "1"), logFolder, {.outputClosed = true});

  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(FilesWritten(), (std::vector<std::string>{batchtest::kVideoFolderUtf8 + "/1/a.mp4",
                                                      batchtest::kVideoFolderUtf8 + "/1/b.mp4"}));
  EXPECT_TRUE(HoldsVideo(VideoPath("1", "a.mp4"), 1, 0, 300000));
}

TEST_F(ZorvikaProgramTest, SiteOptionOverridesTheEnvironment) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  // Nothing listens on port 1: the job would find no page there.
  const Finished overridden =
      RunToEnd(kProgram, Arguments(site, "1"), logFolder, {.environment = {"ZORVIKA_SITE_HOST=127.0.0.1:1"}});
  EXPECT_EQ(overridden.exitCode, 0) << overridden.output << overridden.errors;
  EXPECT_TRUE(overridden.output.ends_with("Done: 1 video saved.\n")) << overridden.output;

  const Finished fromEnvironment = RunToEnd(kProgram, {"--pages", "1", "--output", OutputArgument()}, logFolder,
                                            {.environment = {"ZORVIKA_SITE_HOST=" + site.HostPort()}});
  EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.output << fromEnvironment.errors;
  EXPECT_TRUE(fromEnvironment.output.ends_with("Done: 1 video saved.\n")) << fromEnvironment.output;
  EXPECT_EQ(site.Requests().size(), 4u);  // each run: the listing page and the video
}

TEST_F(ZorvikaProgramTest, QuietPrintsOnlyTheSummaryWhenAllIsSaved) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 200000)}}});
  const Finished run = Run([&] {
    std::vector<std::string> arguments = Arguments(site, "1");
    arguments.push_back("--quiet");
    return arguments;
  }());

  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "Done: 2 videos saved.\n");
  EXPECT_EQ(FilesWritten().size(), 2u);
}

// A proxy that cannot be reached: the page fails as an unreadable page (after
// its five tries), the terminal says once (with --quiet too) which proxy,
// without its credentials, and nothing goes to the site directly.
// A proxy that nothing listens at, or whose host does not resolve: the first
// page's five tries (7.5 s of pauses) fail, and the job ends there instead of
// spending as long again on every further page (22.5 s and more for three).
TEST_F(ZorvikaProgramTest, AnUnreachableProxyIsSaidOnceAndEndsTheJobAfterTheFirstPage) {
  demo::DemoSite site({{1, {Video("a", 200000)}}, {2, {Video("b", 200000)}}, {3, {Video("c", 200000)}}});
  const std::string proxies[] = {"127.0.0.1:" + std::to_string(testing_platform::UnusedLoopbackPort()),
                                 "no-such-proxy.invalid:3128"};
  for (const std::string& proxy : proxies) {
    SCOPED_TRACE(proxy);
    std::vector<std::string> arguments = Arguments(site, "1-3");
    arguments.insert(arguments.end(), {"--proxy", "http://me:secret@" + proxy, "--quiet"});
    const auto started = std::chrono::steady_clock::now();
    const Finished run = Run(arguments);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    const std::string said = U8(u8"无法连接代理服务器 http://") + proxy + "\n";
    const std::size_t at = run.output.find(said);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(U8(u8"第2页")), std::string::npos) << run.output;
    EXPECT_TRUE(run.output.ends_with("Done: 0 videos saved, 1 listing page failed. The proxy could not be "
                                     "reached: the job ended at page 1.\n"))
        << run.output;
    EXPECT_LT(took, std::chrono::seconds(14));
    EXPECT_TRUE(site.Requests().empty());
    std::cout << "ended " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms after it started\n";
  }
}

// --wait: the job's start says once how its requests are spaced (not with
// --quiet), and the videos come down all the same.
TEST_F(ZorvikaProgramTest, WaitSaysOnceThatRequestsAreSpaced) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 200000)}}});
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "--quiet" : "");
    std::filesystem::remove_all(outputFolder);
    std::vector<std::string> arguments = Arguments(site, "1");
    arguments.insert(arguments.end(), {"--wait", "0.05-0.1", "--parallel", "4"});
    if (quiet) arguments.push_back("--quiet");
    const Finished run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::string said = U8(u8"每两次请求间隔0.05至0.1秒（随机）\n");
    const std::size_t at = run.output.find(said);
    if (quiet) {
      EXPECT_EQ(at, std::string::npos) << run.output;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << run.output;
    EXPECT_LT(at, run.output.find(U8(u8"第1开始处理"))) << run.output;
    EXPECT_TRUE(run.output.ends_with("Done: 2 videos saved.\n")) << run.output;
  }
}

#ifndef _WIN32
// With --limit-rate on a terminal, the progress line shows the limited speed:
// never much above the limit, and the video takes as long as the limit says.
TEST_F(ZorvikaProgramTest, OnATerminalTheProgressLineShowsTheLimitedSpeed) {
  demo::DemoSite site({{1, {Video("a", 300000), Video("b", 300000)}}});
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--limit-rate", "200k", "--parallel", "2"});
  const auto start = std::chrono::steady_clock::now();
  const Finished run = RunToEnd(kProgram, arguments, logFolder, {.outputIsTerminal = true});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  // 600000 bytes at 204800 a second: about 2.9 s, at least 2.6 s.
  EXPECT_GE(seconds, 2.6);
  int speeds = 0;
  double fastest = 0;
  for (std::size_t at = run.output.find(" KB/s"); at != std::string::npos; at = run.output.find(" KB/s", at + 1)) {
    const std::size_t begin = run.output.rfind(' ', at - 1) + 1;
    const double shown = std::stod(run.output.substr(begin, at - begin));
    EXPECT_LE(shown, 200 * 1.1) << run.output.substr(begin, at + 5 - begin);
    fastest = std::max(fastest, shown);
    ++speeds;
  }
  EXPECT_GE(speeds, 5) << run.output;
  EXPECT_GE(fastest, 200 * 0.8) << run.output;
  EXPECT_EQ(run.output.find(" MB/s"), std::string::npos) << run.output;
}
#endif

// A run with --skip-existing over a finished one asks for no video: each row
// says 已存在 and the run exits 0. A file gone since is fetched again alone.
TEST_F(ZorvikaProgramTest, SkipExistingAsksOnlyForTheVideosNotYetSaved) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("a", 210000), Video("b", 250000)}}, {2, {Video("c", 200000)}}});
  ASSERT_EQ(Run(Arguments(site, "1-2")).exitCode, 0);
  const std::vector<std::string> saved = FilesWritten();
  ASSERT_EQ(saved.size(), 4u);
  std::vector<std::string> arguments = Arguments(site, "1-2");
  arguments.push_back("--skip-existing");

  const std::size_t before = site.Requests().size();
  const Finished again = Run(arguments);
  EXPECT_EQ(again.exitCode, 0) << again.output << again.errors;
  std::vector<std::string> asked;
  for (std::size_t i = before; i < site.Requests().size(); ++i) asked.push_back(site.Requests()[i].path);
  EXPECT_EQ(asked, (std::vector<std::string>{"/video/1", "/video/2"}));
  EXPECT_NE(again.output.find(U8(u8"  1  a  已存在 下载视频/1/a.mp4\n")), std::string::npos) << again.output;
  EXPECT_NE(again.output.find(U8(u8"  2  a  已存在 下载视频/1/a (2).mp4\n")), std::string::npos) << again.output;
  EXPECT_TRUE(again.output.ends_with("Done: 0 videos saved, 4 already there.\n")) << again.output;
  EXPECT_EQ(FilesWritten(), saved);

  std::filesystem::remove(VideoPath("1", "a (2).mp4"));
  const std::size_t beforeThird = site.Requests().size();
  const Finished third = Run(arguments);
  EXPECT_EQ(third.exitCode, 0) << third.output << third.errors;
  asked.clear();
  for (std::size_t i = beforeThird; i < site.Requests().size(); ++i) asked.push_back(site.Requests()[i].path);
  // (The listing of page 2 may be asked for while page 1's video comes down.)
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"/v/1/1", "/video/1", "/video/2"}));
  EXPECT_TRUE(HoldsVideo(VideoPath("1", "a (2).mp4"), 1, 1, 210000));
  EXPECT_TRUE(third.output.ends_with("Done: 1 video saved, 3 already there.\n")) << third.output;
}

// Several videos at once save the same files, byte for byte, as one at a
// time: the same names (clashing titles numbered by row order), the same bodies.
TEST_F(ZorvikaProgramTest, ParallelTransfersSaveWhatOneAtATimeSaves) {
  std::vector<demo::SiteVideo> first;
  std::vector<demo::SiteVideo> second;
  for (int i = 0; i < 7; ++i) first.push_back(Video(i % 3 == 0 ? "same" : "v" + std::to_string(i), 200000 + 37000 * i));
  for (int i = 0; i < 5; ++i) second.push_back(Video("w" + std::to_string(i), 450000 - 50000 * i));
  demo::DemoSite site({{1, first}, {2, second}});

  const auto runWith = [&](const std::string& parallel) {
    outputFolder = sandbox / ("parallel-" + parallel);
    std::vector<std::string> arguments = Arguments(site, "1-2");
    arguments.insert(arguments.end(), {"--parallel", parallel});
    const Finished run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE(run.output.ends_with("Done: 12 videos saved.\n")) << run.output;
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& file : FilesWritten()) files.emplace_back(file, batchtest::ReadFile(outputFolder / Utf8Path(file)));
    return files;
  };
  const auto oneAtATime = runWith("1");
  const auto fourAtOnce = runWith("4");
  ASSERT_EQ(oneAtATime.size(), 12u);
  EXPECT_TRUE(oneAtATime == fourAtOnce);
  EXPECT_EQ(oneAtATime[0].first, batchtest::kVideoFolderUtf8 + "/1/same (2).mp4");
}

// A run with a failed video and an unreadable listing page, then a run of
// --retry-failed on its report, once the site works: only the failed video
// and the unreadable page are asked for, and the new report lists only them.
TEST_F(ZorvikaProgramTest, RetryFailedFetchesOnlyWhatTheReportDidNotSave) {
  demo::SiteVideo broken = Video("broken", 200000);
  broken.shortResponses = 5;  // every request the first run may make gets 1000 bytes
  demo::DemoSite site({{4, {Video("good", 200000), broken}}, {6, {Video("six", 200000)}}});  // page 5: 404
  const std::string firstReport = Utf8Of(sandbox / "first.jsonl");
  std::vector<std::string> arguments = Arguments(site, "4-6");
  arguments.insert(arguments.end(), {"--report", firstReport});
  const Finished first = Run(arguments);
  ASSERT_EQ(first.exitCode, 1) << first.output << first.errors;
  ASSERT_TRUE(first.output.ends_with("Done: 2 videos saved, 1 failed, 1 listing page failed.\n")) << first.output;

  site.SetPages({{4, {Video("good", 200000), Video("broken", 200000)}},
                 {5, {Video("late", 210000)}},
                 {6, {Video("six", 200000)}}});
  const std::size_t before = site.Requests().size();
  const std::string secondReport = Utf8Of(sandbox / "second.jsonl");
  const Finished retry = Run({"--retry-failed", firstReport, "--site", site.HostPort(), "--output",
                              OutputArgument(), "--report", secondReport});

  EXPECT_EQ(retry.exitCode, 0) << retry.output << retry.errors;
  EXPECT_NE(retry.output.find("did not save: 1 video and 1 listing page.\n"), std::string::npos) << retry.output;
  EXPECT_TRUE(retry.output.ends_with("Done: 2 videos saved.\n")) << retry.output;
  std::vector<std::string> asked;
  const std::vector<demo::RequestRecord> records = site.Requests();
  for (std::size_t i = before; i < records.size(); ++i) asked.push_back(records[i].path);
  std::sort(asked.begin(), asked.end());  // page 5's listing may be read while /v/4/1 comes down
  EXPECT_EQ(asked, (std::vector<std::string>{"/v/4/1", "/v/5/0", "/video/5"}));
  EXPECT_TRUE(HoldsVideo(VideoPath("4", "broken.mp4"), 4, 1, 200000));
  EXPECT_TRUE(HoldsVideo(VideoPath("5", "late.mp4"), 5, 0, 210000));
  std::vector<std::string> reported;
  std::ifstream lines(Utf8Path(secondReport));
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json json = nlohmann::json::parse(line);
    reported.push_back(json["type"].get<std::string>() +
                       (json.contains("title") ? " " + json["title"].get<std::string>() : ""));
  }
  std::sort(reported.begin(), reported.end() - 1);
  EXPECT_EQ(reported, (std::vector<std::string>{"row broken", "row late", "end"}));
}

TEST_F(ZorvikaProgramTest, ARetryOfWhatIsNoReportExitsTwoNamingItsLine) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  const std::filesystem::path report = sandbox / "not-a-report.jsonl";
  std::ofstream(report, std::ios::binary) << "{\"type\":\"end\"}\nDone: 1 video saved.\n";
  const std::string name = Utf8Of(report);
  const std::string missing = Utf8Of(sandbox / "missing.jsonl");
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {{"--retry-failed", name}, "zorvika-cli: " + name + ":2: not JSON\n"},
      {{"--retry-failed", missing}, "zorvika-cli: " + missing + ": cannot be read"},
      {{"--retry-failed", name, "--pages", "1"}, "zorvika-cli: --retry-failed takes its videos and pages"},
  };
  for (const auto& [extra, errors] : cases) {
    SCOPED_TRACE(extra.back());
    std::vector<std::string> arguments{"--site", site.HostPort(), "--output", OutputArgument()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const Finished run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
    EXPECT_EQ(run.errors.rfind(errors, 0), 0u) << run.errors;
    EXPECT_EQ(run.output, "");
  }
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(outputFolder));
}

TEST_F(ZorvikaProgramTest, BadOptionsExitTwoBeforeAnyRequest) {
  demo::DemoSite site({{1, {Video("a", 200000)}}, {3, {Video("c", 200000)}}});
  const std::string host = site.HostPort();
  const std::string output = OutputArgument();
  const std::vector<std::vector<std::string>> cases = {
      {"--pages", "3-1", "--site", host, "--output", output},
      {"--pages", "x", "--site", host, "--output", output},
      {"--pages", "-", "--site", host, "--output", output},
      {"--pages", "1--", "--site", host, "--output", output},
      {"--pages", "-3", "--site", host, "--output", output},
      {"--pages", "2147483648-", "--site", host, "--output", output},
      {"--pages", "1-", "--site", host, "--output", output, "--break-on-existing"},
      {"--pages", "1-", "--site", host, "--output", output, "--break-on-existing", "--parallel", "2"},
      {"--pages", "1", "--site", host, "--output", output, "--download-archive", ""},
      {"--pages", "1", "--site", host, "--output", output, "--download-archive"},
      {"--pages", "1.5", "--site", host, "--output", output},
      {"--pages", "2147483648", "--site", host, "--output", output},
      {"--site", host, "--output", output},  // no --pages
      {"--pages", "1", "--site", host, "--output", output, "--colour"},
      {"--pages", "1", "--site", host + "/video", "--output", output},
      {"--pages", "1", "3", "--site", host, "--output", output},
      {"--pages", "1", "--site", host, "--output", output, "--proxy", "http://127.0.0.1"},
      {"--pages", "1", "--site", host, "--output", output, "--proxy", "ftp://127.0.0.1:21"},
      {"--pages", "1", "--site", host, "--output", output, "--limit-rate", "0"},
      {"--pages", "1", "--site", host, "--output", output, "--limit-rate", "2X"},
      {"--pages", "1", "--site", host, "--output", output, "--limit-rate", "-5k"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", "-1"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", "2-1"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", "1s"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", "0,5"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", ".5"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", "1-"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", "3601"},
      {"--pages", "1", "--site", host, "--output", output, "--wait", ""},
      {"--pages", "1", "--site", host, "--output", output, "--wait"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[arguments.size() - 2] + " " + arguments.back());
    const Finished run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
    EXPECT_EQ(run.errors.rfind("zorvika-cli: ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("Usage: zorvika-cli [OPTIONS]"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
  }
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(outputFolder));
}

TEST_F(ZorvikaProgramTest, BreakOnExistingAloneSaysWhatItNeeds) {
  const Finished run = Run({"--pages", "1-", "--output", OutputArgument(), "--break-on-existing"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("--break-on-existing needs --skip-existing or --download-archive"), std::string::npos)
      << run.errors;
}

// The issue's case on the command line: the listing moved two places since the
// last run; the same command asks only for the two new videos, and a moved row
// says where its file is.
TEST_F(ZorvikaProgramTest, AMovedListingAsksOnlyForTheNewVideosAndSaysWhereTheOthersAre) {
  demo::DemoSite site(batchtest::MovingListing(1));
  std::vector<std::string> arguments = Arguments(site, "10-11");
  arguments.push_back("--skip-existing");
  ASSERT_EQ(Run(arguments).exitCode, 0);
  site.SetPages(batchtest::MovingListing(2));
  const std::size_t before = site.Requests().size();
  const Finished again = Run(arguments);

  EXPECT_EQ(again.exitCode, 0) << again.output << again.errors;
  std::vector<std::string> asked;
  for (std::size_t i = before; i < site.Requests().size(); ++i) asked.push_back(site.Requests()[i].path);
  std::sort(asked.begin(), asked.end());  // several videos at once come in any order
  EXPECT_EQ(asked, (std::vector<std::string>{"/v/20/0", "/v/20/1", "/video/10", "/video/11"}));
  EXPECT_NE(again.output.find(U8(u8"  1  d-03  已存在 下载视频/10/d-03.mp4\n")), std::string::npos) << again.output;
  EXPECT_NE(again.output.find(U8(u8"  3  d-00  已存在 下载视频/10/d-00.mp4\n")), std::string::npos) << again.output;
  EXPECT_TRUE(again.output.ends_with("Done: 2 videos saved, 8 already there.\n")) << again.output;
  EXPECT_EQ(FilesWritten().size(), 12u);
}

// The daily command: the first run goes through every page until one lists
// nothing; the next day's run stops after the first page holding a video
// saved before, and asks for no later listing.
TEST_F(ZorvikaProgramTest, TheDailyCommandStopsAfterThePageHoldingAVideoSavedBefore) {
  demo::DemoSite site(batchtest::MovingListing(1));
  std::vector<std::string> arguments = Arguments(site, "10-");
  arguments.insert(arguments.end(), {"--skip-existing", "--break-on-existing"});
  const Finished first = Run(arguments);
  EXPECT_EQ(first.exitCode, 0) << first.output << first.errors;
  EXPECT_TRUE(first.output.ends_with("Done: 10 videos saved. Page 12 lists no video: the range ends there.\n"))
      << first.output;

  site.SetPages(batchtest::MovingListing(2));
  const std::size_t before = site.Requests().size();
  const Finished next = Run(arguments);
  EXPECT_EQ(next.exitCode, 0) << next.output << next.errors;
  std::vector<std::string> asked;
  for (std::size_t i = before; i < site.Requests().size(); ++i) asked.push_back(site.Requests()[i].path);
  std::sort(asked.begin(), asked.end());  // several videos at once come in any order
  EXPECT_EQ(asked, (std::vector<std::string>{"/v/20/0", "/v/20/1", "/video/10"}));
  EXPECT_TRUE(next.output.ends_with(
      "Done: 2 videos saved, 3 already there. Stopped after page 10, which holds a video saved before.\n"))
      << next.output;
}

// An index that cannot be written: the videos are saved, the run says so once
// and exits 1.
TEST_F(ZorvikaProgramTest, AnIndexThatCannotBeWrittenExitsOneOnceTheVideosAreSaved) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 200000)}}});
  std::filesystem::create_directories(IndexFile());
  const Finished run = Run(Arguments(site, "1"));
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_EQ(FilesWritten().size(), 2u);
  const auto count = [&](const std::string& words) {
    std::size_t n = 0;
    for (std::size_t at = run.output.find(words); at != std::string::npos; at = run.output.find(words, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(U8(u8"无法写入\n")), 1u) << run.output;
  EXPECT_TRUE(run.output.ends_with("Done: 2 videos saved, 1 saved-video list failed.\n")) << run.output;
}

// Killed while it saves videos and writes their entries: the next run keeps
// every whole entry, ignores a torn last line, asks for no video whose entry
// was whole, and ends with every video whole and indexed.
TEST_F(ZorvikaProgramTest, AKilledRunLosesNoWholeEntryOfItsIndex) {
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 24; ++i) {
    demo::SiteVideo video = Video("v" + std::to_string(i), 200000 + 1000 * i);
    video.bytesPerSecond = 2000000;
    videos.push_back(video);
  }
  demo::DemoSite site({{1, videos}});
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--skip-existing", "--parallel", "4"});
  {
    ChildProcess child(kProgram, arguments, logFolder);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LoadSavedIndex(IndexFile()).entries.size() < 6 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(child.Wait(std::chrono::milliseconds(0)), -1);  // killed while it runs
  }
  const SavedIndex atKill = LoadSavedIndex(IndexFile());
  ASSERT_GE(atKill.entries.size(), 6u);
  ASSERT_LT(atKill.entries.size(), 24u);
  EXPECT_EQ(atKill.read.skippedLines, 0);
  {
    // What a kill in the middle of a write leaves.
    std::ofstream index(IndexFile(), std::ios::binary | std::ios::app);
    index << IndexLine({site.VideoAddress(1, 23), "1", "v23.mp4", 223000}).substr(0, 30);
  }
  const std::size_t before = site.Requests().size();
  const Finished again = Run(arguments);
  EXPECT_EQ(again.exitCode, 0) << again.output << again.errors;
  EXPECT_EQ(again.output.find(U8(u8"无法读取")), std::string::npos) << again.output;
  const std::vector<demo::RequestRecord> requests = site.Requests();
  for (std::size_t i = before; i < requests.size(); ++i) {
    const std::string& path = requests[i].path;
    EXPECT_FALSE(atKill.entries.contains("http://" + site.HostPort() + path)) << path << " was asked for again";
  }
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(HoldsVideo(VideoPath("1", "v" + std::to_string(i) + ".mp4"), 1, i, 200000 + 1000 * i));
  EXPECT_EQ(FilesWritten().size(), 24u);  // no temporary file left
  const SavedIndex after = LoadSavedIndex(IndexFile());
  EXPECT_EQ(after.entries.size(), 24u);
  EXPECT_EQ(after.read.skippedLines, 0);
}

// Two runs into one folder at once, over pages they share: every entry of
// both is there, each line whole.
TEST_F(ZorvikaProgramTest, TwoRunsIntoOneFolderAtOnceKeepBothRunsEntries) {
  std::vector<demo::SitePage> pages;
  for (int page = 1; page <= 4; ++page) {
    pages.push_back({page, {}});
    for (int i = 0; i < 5; ++i) pages.back().videos.push_back(Video("p" + std::to_string(page) + "-" + std::to_string(i), 200000));
  }
  demo::DemoSite site(pages);
  std::filesystem::create_directories(logFolder / "a");
  std::filesystem::create_directories(logFolder / "b");
  ChildProcess first(kProgram, Arguments(site, "1-3"), logFolder / "a");
  ChildProcess second(kProgram, Arguments(site, "2-4"), logFolder / "b");
  EXPECT_EQ(first.Wait(std::chrono::seconds(60)), 0) << first.Output() << first.Errors();
  EXPECT_EQ(second.Wait(std::chrono::seconds(60)), 0) << second.Output() << second.Errors();

  const std::string text = batchtest::ReadFile(IndexFile());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);  // 15 entries from each run
  const SavedIndex index = IndexFromText(text);
  EXPECT_EQ(index.read.skippedLines, 0);
  EXPECT_EQ(index.entries.size(), 20u);
  EXPECT_EQ(FilesWritten().size(), 20u);
}

TEST_F(ZorvikaProgramTest, HelpAndVersionExitZeroWithoutAnyRequest) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  const Finished help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--pages FIRST-LAST"), std::string::npos) << help.output;
  const Finished version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "zorvika-cli " ZORVIKA_TEST_VERSION "\n");
  EXPECT_TRUE(site.Requests().empty());
}

// The window program keeps its options: given any, it runs the same job
// without a window and names itself in its usage.
TEST_F(ZorvikaProgramTest, WindowProgramGivenOptionsRunsTheSameJob) {
  demo::DemoSite site({{1, {Video("a", 200000)}}, {2, {Video(U8(u8"手工包饺子"), 250000)}}});
  const Finished run = RunToEnd(kWindowProgram, Arguments(site, "1-2"), logFolder);
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_TRUE(HoldsVideo(VideoPath("2", U8(u8"手工包饺子.mp4")), 2, 0, 250000));
  EXPECT_TRUE(run.output.ends_with("Done: 2 videos saved.\n")) << run.output;
  EXPECT_TRUE(PlainLines(run.output));

  const Finished bad = RunToEnd(kWindowProgram, Arguments(site, "2-1"), logFolder);
  EXPECT_EQ(bad.exitCode, 2) << bad.output << bad.errors;
  EXPECT_EQ(bad.errors.rfind("zorvika: ", 0), 0u) << bad.errors;
  EXPECT_NE(bad.errors.find("Usage: zorvika [OPTIONS]"), std::string::npos) << bad.errors;
}

// The settings file and the run report, run once (not again on code page 1252).
class ZorvikaSettingsTest : public ZorvikaProgramTest {
 protected:
  // Writes `text` into a settings file of the sandbox; its name in UTF-8.
  std::string SettingsFile(const std::string& text) const {
    const std::filesystem::path file = sandbox / "zorvika.conf";
    std::ofstream(file, std::ios::binary) << text;
    return PathArgument(file);
  }
  static std::string PathArgument(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
  }
  // The paths the site was asked for from request `from` on.
  static std::vector<std::string> AskedSince(const demo::DemoSite& site, std::size_t from) {
    std::vector<std::string> asked;
    for (std::size_t i = from; i < site.Requests().size(); ++i) asked.push_back(site.Requests()[i].path);
    return asked;
  }
  // The report's lines, each read as JSON; fails the test for a line that is
  // not whole or not JSON.
  static std::vector<nlohmann::json> ReportLines(const std::filesystem::path& report) {
    const std::string text = batchtest::ReadFile(report);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the report ends inside a line";
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      try {
        lines.push_back(nlohmann::json::parse(line));
      } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "not JSON: " << line << " (" << error.what() << ")";
      }
    }
    return lines;
  }
#ifndef _WIN32
  // What Python's json module makes of the report: every line read as strict
  // UTF-8 and as JSON, then "LINES ROWS LAST-TYPE"; a traceback otherwise.
  Finished PythonReads(const std::filesystem::path& report) const {
    const std::string script =
        "import json, sys\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "assert data.endswith(b'\\n'), 'a torn last line'\n"
        "objects = [json.loads(line.decode('utf-8')) for line in data.split(b'\\n')[:-1]]\n"
        "print(len(objects), sum(o['type'] == 'row' for o in objects), objects[-1]['type'])\n";
    return RunToEnd("/usr/bin/python3", {"-c", script, PathArgument(report)}, logFolder);
  }
#endif
};

TEST_F(ZorvikaSettingsTest, SettingsFileSetsTheRunAndAnOptionGivenWinsOverIt) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 210000)}}});
  ASSERT_EQ(Run(Arguments(site, "1")).exitCode, 0);
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--config", SettingsFile("# daily\nskip-existing = true\nparallel = 2\n")});

  std::size_t before = site.Requests().size();
  const Finished skipped = Run(arguments);
  EXPECT_EQ(skipped.exitCode, 0) << skipped.output << skipped.errors;
  EXPECT_EQ(AskedSince(site, before), std::vector<std::string>{"/video/1"});
  EXPECT_TRUE(skipped.output.ends_with("Done: 0 videos saved, 2 already there.\n")) << skipped.output;

  arguments.push_back("--no-skip-existing");
  before = site.Requests().size();
  const Finished fetched = Run(arguments);
  EXPECT_EQ(fetched.exitCode, 0) << fetched.output << fetched.errors;
  std::vector<std::string> asked = AskedSince(site, before);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"/v/1/0", "/v/1/1", "/video/1"}));
  EXPECT_TRUE(fetched.output.ends_with("Done: 2 videos saved.\n")) << fetched.output;
}

TEST_F(ZorvikaSettingsTest, BadSettingsFileExitsTwoNamingItsLineBeforeAnyRequest) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  const std::pair<std::string, std::string> cases[] = {
      {"parallel = 2\n\nspeed = 3\n", ":3: unknown setting 'speed'"},
      {"skip-existing = yes please\n", ":1: "},
      {"parallel = 99\n", ":1: --parallel"},
  };
  for (const auto& [text, where] : cases) {
    SCOPED_TRACE(text);
    std::vector<std::string> arguments = Arguments(site, "1");
    const std::string file = SettingsFile(text);
    arguments.insert(arguments.end(), {"--config", file});
    const Finished run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors.rfind("zorvika-cli: " + file + where, 0), 0u) << run.errors;
    EXPECT_EQ(run.output, "");
  }
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(outputFolder));
}

#ifndef _WIN32
// Without --config, the file in the user's config home: $XDG_CONFIG_HOME here.
TEST_F(ZorvikaSettingsTest, DefaultSettingsFileIsTheOneInTheConfigHome) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  const std::filesystem::path configHome = sandbox / "config";
  std::filesystem::create_directories(configHome / "zorvika");
  std::ofstream(configHome / "zorvika" / "zorvika.conf") << "site = " << site.HostPort() << "\noutput = \""
                                                          << OutputArgument() << "\"\n";
  ChildSetup setup;
  setup.environment = {"XDG_CONFIG_HOME=" + PathArgument(configHome)};
  const Finished run = RunToEnd(kProgram, {"--pages", "1"}, logFolder, setup);
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{batchtest::kVideoFolderUtf8 + "/1/a.mp4"});
}
#endif

// Titles as a hostile site may send them: every report line is whole JSON in
// UTF-8, rows in the order they ended, the counts last.
TEST_F(ZorvikaSettingsTest, ReportHoldsAJsonLinePerRowWhateverTheTitles) {
  const std::vector<std::string> titles = {
      "say \"hi\" \\ back", "tab\there", "line\nbreak", "\x01" "ctl\x1f" "x", "</script><b>",
      U8(u8"海边日落"),     U8(u8"emoji 😀 and \u2028"),
  };
  std::vector<demo::SiteVideo> videos;
  for (const std::string& title : titles) videos.push_back(Video(title, 200000));
  demo::DemoSite site({{1, videos}});
  const std::filesystem::path report = sandbox / "run.jsonl";
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--report", PathArgument(report)});
  const Finished run = Run(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  const std::vector<nlohmann::json> lines = ReportLines(report);
  ASSERT_EQ(lines.size(), titles.size() + 1);
  std::vector<int> numbers;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const nlohmann::json& row = lines[i];
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(row["type"], "row");
    EXPECT_EQ(row["page"], 1);
    EXPECT_EQ(row["outcome"], "saved");
    EXPECT_EQ(row["bytes"], 200000);
    const int number = row["number"].get<int>();
    numbers.push_back(number);
    EXPECT_EQ(row["address"], site.VideoAddress(1, number - 1));
    const std::string file = row["file"].get<std::string>();
    EXPECT_EQ(std::filesystem::file_size(outputFolder / Utf8Path(file)), 200000u) << file;
    if (number == 1 || number == 5 || number == 6) {
      EXPECT_EQ(row["title"], titles[number - 1]);
    }
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(lines.back(), nlohmann::json({{"type", "end"},
                                          {"saved", 7},
                                          {"already_there", 0},
                                          {"in_archive", 0},
                                          {"failed", 0},
                                          {"failed_pages", 0},
                                          {"failed_commands", 0},
                                          {"exit_status", 0}}));
#ifndef _WIN32
  const Finished python = PythonReads(report);
  EXPECT_EQ(python.exitCode, 0) << python.errors;
  EXPECT_EQ(python.output, "8 7 end\n");
#endif

  // "-": the report on standard output, the lines for people on standard error.
  std::filesystem::remove_all(outputFolder);
  arguments.back() = "-";
  const Finished toOutput = Run(arguments);
  EXPECT_EQ(toOutput.exitCode, 0);
  std::istringstream out(toOutput.output);
  int objects = 0;
  for (std::string line; std::getline(out, line); ++objects) EXPECT_NO_THROW(nlohmann::json::parse(line)) << line;
  EXPECT_EQ(objects, 8);
  EXPECT_TRUE(toOutput.errors.ends_with("Done: 7 videos saved.\n")) << toOutput.errors;
}

// Killed while four videos come down: the report holds whole lines only.
TEST_F(ZorvikaSettingsTest, KilledRunLeavesOnlyWholeReportLines) {
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 16; ++i) {
    demo::SiteVideo video = Video("video \"" + std::to_string(i) + "\"", 200000);
    video.bytesPerSecond = 400000 + 50000 * (i % 4);
    videos.push_back(video);
  }
  demo::DemoSite site({{1, videos}});
  const std::filesystem::path report = sandbox / "run.jsonl";
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--parallel", "4", "--report", PathArgument(report)});
  ChildProcess child(kProgram, arguments, logFolder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline &&
         std::count(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(report)),
                    std::istreambuf_iterator<char>(), '\n') < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(child.Wait(std::chrono::milliseconds(0)), -1);  // still running: killed now

  const std::vector<nlohmann::json> lines = ReportLines(report);
  ASSERT_GE(lines.size(), 5u);
  ASSERT_LT(lines.size(), 17u);
  for (const nlohmann::json& line : lines) EXPECT_EQ(line["type"], "row") << line.dump();
#ifndef _WIN32
  const Finished python = PythonReads(report);
  EXPECT_EQ(python.exitCode, 0) << python.errors;
  EXPECT_TRUE(python.output.ends_with(" row\n")) << python.output;
#endif
}

#ifndef _WIN32
// What the dynamic loader opens, as LD_DEBUG=files reports it: zorvika-cli
// loads no toolkit (no Qt, no X11, no Wayland, no OpenGL), and libcurl only
// once a job makes its first request: --version loads neither, while the
// window program does load Qt, which shows that the check sees one.
TEST_F(ZorvikaProgramTest, CommandLineProgramLoadsNoToolkitAndLibcurlOnlyForAJob) {
  const auto loaded = [this](const std::string& program, const std::vector<std::string>& arguments) {
    const Finished run = RunToEnd(program, arguments, logFolder, {.environment = {"LD_DEBUG=files"}});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.errors;
  };
  const std::string version = loaded(kProgram, {"--version"});
  EXPECT_EQ(version.find("libcurl"), std::string::npos) << version;
  for (const char* toolkit : {"libQt", "libX11", "libxcb", "libwayland", "libGL", "libEGL", "libfontconfig"}) {
    EXPECT_EQ(version.find(toolkit), std::string::npos) << toolkit << " in\n" << version;
  }
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  EXPECT_NE(loaded(kProgram, Arguments(site, "1")).find("file=libcurl.so.4"), std::string::npos);

  const std::string window = loaded(kWindowProgram, {"--version"});
  EXPECT_NE(window.find("file=libQt6Widgets.so"), std::string::npos);
  EXPECT_EQ(window.find("libcurl"), std::string::npos) << window;
}

// Without libcurl (ZORVIKA_LIBCURL names a missing file, as if libcurl4 were
// not installed) the job runs to its end all the same: it says once why no
// request goes out, naming the library, each page fails at its first try (the
// retry pauses would take 7.5 s a page) and the program exits 1.
TEST_F(ZorvikaProgramTest, WithoutLibcurlEveryPageFailsOnceAndTheLogNamesTheLibrary) {
  demo::DemoSite site({{1, {Video("a", 200000)}}, {2, {Video("b", 200000)}}});
  const std::string missing = "/nonexistent-zorvika/libcurl.so.4";
  const auto started = std::chrono::steady_clock::now();
  const Finished run =
      RunToEnd(kProgram, Arguments(site, "1-2"), logFolder, {.environment = {"ZORVIKA_LIBCURL=" + missing}});
  const auto took = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  const std::string said = U8(u8"网络库不可用：") + missing + " could not be loaded: " + missing +
                           ": cannot open shared object file: No such file or directory\n";
  const std::size_t at = run.output.find(said);
  EXPECT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << "said more than once:\n" << run.output;
  EXPECT_NE(run.output.find(U8(u8"第1页读取失败")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(U8(u8"第2页读取失败")), std::string::npos) << run.output;
  EXPECT_LT(took, std::chrono::seconds(7));
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
}

// A stop by signal in the middle of a slow video: the program ends within 2 s
// with 130 and leaves neither the partial video nor a temporary file. POSIX
// only: on Windows Ctrl-C reaches the program through a console, which the
// child of a test here has not.
class ZorvikaStopTest : public ZorvikaProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  // Sends the test's signal to `child`, which must then end within 2 s with
  // 130, say "Stopped." and leave no file, whole or partial.
  void ExpectStoppedBySignalLeavingNothing(ChildProcess& child) {
    const auto signalled = std::chrono::steady_clock::now();
    child.Signal(GetParam());
    const int exitCode = child.Wait(std::chrono::seconds(5));
    const auto stopTime = std::chrono::steady_clock::now() - signalled;

    EXPECT_EQ(exitCode, 130) << child.Output() << child.Errors();
    EXPECT_LT(stopTime, std::chrono::seconds(2));
    EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
    EXPECT_EQ(child.Errors(), "Stopped.\n");
    EXPECT_TRUE(PlainLines(child.Output()));
    std::cout << "stopped " << std::chrono::duration_cast<std::chrono::milliseconds>(stopTime).count()
              << " ms after the signal\n";
  }
};

TEST_P(ZorvikaStopTest, SignalMidDownloadStopsWithinTwoSecondsAndLeavesNothing) {
  constexpr std::size_t kSlowSize = 4000000;
  demo::SiteVideo slow = Video("slow", kSlowSize);
  slow.bytesPerSecond = kSlowSize / 10;
  demo::DemoSite site({{1, {slow, Video("later", 200000)}}});
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--parallel", "1"});
  ChildProcess child(kProgram, arguments, logFolder);
  ASSERT_TRUE(WaitForBodies(site, {"/v/1/0"})) << child.Output() << child.Errors();

  ExpectStoppedBySignalLeavingNothing(child);
  EXPECT_TRUE(site.WaitUntilIdle(5000));
  for (const demo::RequestRecord& record : site.Requests()) EXPECT_NE(record.path, "/v/1/1");
}

// The same while four videos come down at once: every transfer ends, none of
// them leaves a file.
TEST_P(ZorvikaStopTest, SignalDuringParallelDownloadsStopsThemAllAndLeavesNothing) {
  constexpr std::size_t kSlowSize = 4000000;
  std::vector<demo::SiteVideo> videos;
  for (const char* title : {"a", "b", "c", "d", "e"}) {
    demo::SiteVideo slow = Video(title, kSlowSize);
    slow.bytesPerSecond = kSlowSize / 10;
    videos.push_back(slow);
  }
  demo::DemoSite site({{1, videos}});
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--parallel", "4"});
  ChildProcess child(kProgram, arguments, logFolder);
  ASSERT_TRUE(WaitForBodies(site, {"/v/1/0", "/v/1/1", "/v/1/2", "/v/1/3"})) << child.Output() << child.Errors();

  ExpectStoppedBySignalLeavingNothing(child);
  EXPECT_TRUE(site.WaitUntilIdle(5000));
  for (const demo::RequestRecord& record : site.Requests()) {
    EXPECT_NE(record.path, "/v/1/4");
    if (record.path != "/video/1") {
      EXPECT_LT(record.bodySent, kSlowSize) << record.path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, ZorvikaStopTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT    ? "Sigint"
                                              : info.param == SIGTERM ? "Sigterm"
                                                                      : "Sighup");
                         });
#endif

#ifdef _WIN32
// The subsystem field of a program's PE header: 2 a window program, 3 a
// console program; 0 when the file is no PE image.
std::uint16_t PeSubsystem(const std::filesystem::path& program) {
  std::ifstream file(program, std::ios::binary);
  const auto readAt = [&file](std::streamoff offset, void* into, std::streamsize size) {
    file.seekg(offset);
    return static_cast<bool>(file.read(static_cast<char*>(into), size));
  };
  std::uint32_t header = 0;
  char signature[4] = {};
  std::uint16_t subsystem = 0;
  // The optional header follows the 4-byte signature and the 20-byte file
  // header; its subsystem field is at 68 in both PE32 and PE32+.
  if (!readAt(0x3C, &header, 4) || !readAt(header, signature, 4) || std::string(signature, 4) != std::string("PE\0\0", 4) ||
      !readAt(header + 24 + 68, &subsystem, 2)) {
    return 0;
  }
  return subsystem;
}

// One value of a program's version information (Simplified Chinese, Unicode).
std::wstring VersionValue(const std::filesystem::path& program, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  std::vector<char> block(size);
  wchar_t* value = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), (std::wstring(L"\\StringFileInfo\\080404B0\\") + name).c_str(),
                      reinterpret_cast<void**>(&value), &length)) {
    return L"";
  }
  return value;
}

// zorvika-cli.exe is a console program (a prompt waits for it, Ctrl-C in its
// console reaches it), zorvika.exe a window program; each names itself, the
// licence and its holder in its version information.
TEST(WindowsProgramsTest, EachIsBuiltForItsSubsystemAndNamesTheLicence) {
  struct ProgramCase {
    std::string path;
    std::uint16_t subsystem;
    const wchar_t* fileName;
  };
  const ProgramCase cases[] = {{kProgram, IMAGE_SUBSYSTEM_WINDOWS_CUI, L"zorvika-cli.exe"},
                               {kWindowProgram, IMAGE_SUBSYSTEM_WINDOWS_GUI, L"zorvika.exe"}};
  for (const ProgramCase& program : cases) {
    SCOPED_TRACE(program.path);
    EXPECT_EQ(PeSubsystem(program.path), program.subsystem);
    EXPECT_EQ(VersionValue(program.path, L"OriginalFilename"), program.fileName);
    EXPECT_EQ(VersionValue(program.path, L"CompanyName"), L"The Zorvika developers");
    EXPECT_EQ(VersionValue(program.path, L"LegalCopyright"), L"Copyright (c) 2026 The Zorvika developers. MIT License.");
  }
}

// A cmd prompt, fed its commands as typed: it waits for each run of
// zorvika-cli.exe before the next command, and %ERRORLEVEL% holds the status.
TEST_F(ZorvikaProgramTest, CmdPromptWaitsForItAndErrorlevelHoldsItsStatus) {
  demo::DemoSite site({{1, {Video("a", 300000)}}});
  const std::string program = std::filesystem::absolute(kProgram).make_preferred().string();
  const std::string common = " --site " + site.HostPort() + " --output \"" +
                             std::filesystem::absolute(outputFolder).make_preferred().string() + "\"";
  const std::filesystem::path commands = logFolder / "commands.txt";
  std::ofstream(commands, std::ios::binary) << "@echo off\r\n"
                                            << "\"" << program << "\" --pages 2-1" << common << "\r\n"
                                            << "echo exit status %ERRORLEVEL%\r\n"
                                            << "\"" << program << "\" --pages 1 --quiet" << common << "\r\n"
                                            << "echo exit status %ERRORLEVEL%\r\n"
                                            << "exit\r\n";
  const Finished run = RunToEnd("cmd.exe", {}, logFolder, {.input = commands});

  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  const std::size_t refused = run.output.find("exit status 2\n");
  const std::size_t done = run.output.find("Done: 1 video saved.\n");
  const std::size_t saved = run.output.find("exit status 0\n");
  EXPECT_NE(refused, std::string::npos) << run.output;
  EXPECT_NE(done, std::string::npos) << run.output;
  EXPECT_NE(saved, std::string::npos) << run.output;
  EXPECT_LT(refused, done) << run.output;
  EXPECT_LT(done, saved) << run.output;
  EXPECT_NE(run.errors.find("zorvika-cli: --pages: '2-1': the first page comes after the last"), std::string::npos) << run.errors;
  EXPECT_TRUE(HoldsVideo(VideoPath("1", "a.mp4"), 1, 0, 300000));
}

// Ctrl-C in its console in the middle of the downloads: zorvika-cli.exe ends
// with 130, says so and leaves no file, whole or partial.
TEST_F(ZorvikaProgramTest, CtrlCInItsConsoleStopsItWith130AndLeavesNothing) {
  constexpr std::size_t kSlowSize = 4000000;
  std::vector<demo::SiteVideo> videos;
  for (const char* title : {"a", "b", "c"}) {
    demo::SiteVideo slow = Video(title, kSlowSize);
    slow.bytesPerSecond = kSlowSize / 10;
    videos.push_back(slow);
  }
  demo::DemoSite site({{1, videos}});
  std::vector<std::string> arguments = Arguments(site, "1");
  arguments.insert(arguments.end(), {"--parallel", "2"});
  ChildProcess child(kProgram, arguments, logFolder, {.ownConsole = true});
  ASSERT_TRUE(WaitForBodies(site, {"/v/1/0", "/v/1/1"})) << child.Output() << child.Errors();

  ASSERT_TRUE(child.SendCtrlC());
  const int exitCode = child.Wait(std::chrono::seconds(5));
  EXPECT_EQ(exitCode, 130) << child.Output() << child.Errors();
  EXPECT_EQ(child.Errors(), "Stopped.\n");
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
  EXPECT_TRUE(site.WaitUntilIdle(5000));
  for (const demo::RequestRecord& record : site.Requests()) EXPECT_NE(record.path, "/v/1/2");
}
#endif

}  // namespace
}  // namespace zorvika::clitest
