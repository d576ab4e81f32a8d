// DownloadRows through whole jobs against a loopback site: the size threshold,
// the bounded repetition of requests, replacing files only with complete ones,
// write failures, and the progress shown in the status cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "batch/job/batch_fixture.h"

namespace zorvika::batchtest {
namespace {

// Counts the logged requests whose path equals `path` exactly. It does not wait, so it sees the
// request list as it stands when called.
int RequestsFor(const demo::DemoSite& site, const std::string& path) {
  int count = 0;
  for (const demo::RequestRecord& record : site.Requests()) count += record.path == path ? 1 : 0;
  return count;
}

TEST_F(BatchTest, ABodyOf200000BytesIsTakenAndOneOf199999IsNot) {
  demo::DemoSite site({{1, {Video("short", 199999), Video("enough", 200000)}}});
  RunJob(site, "1", "1");

  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloadFailed}));
  EXPECT_EQ(controls.CellHistory(1, 1, 3), (std::vector<Text>{kDownloading, kDownloaded}));
  // 199999 bytes is below the threshold, so it counts as a failed answer and is asked for again
  // until the default bound of five requests is used up.
  EXPECT_EQ(RequestsFor(site, "/v/1/0"), 5);
  EXPECT_EQ(RequestsFor(site, "/v/1/1"), 1);
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "enough.mp4")});
}

// The site gives shortResponses short bodies and cutResponses cut transfers before a whole one. So
// expectedRequests is the failures plus one: ShortTwiceThenCut fails 2+1 times and succeeds on
// request 4, and FourFailures fails 2+2 times and succeeds on request 5, the last the default
// bound allows.
struct FlakyCase {
  const char* name;
  int shortResponses;
  int cutResponses;
  int expectedRequests;
};

// Lets gtest show the case by its name in failure messages instead of its raw bytes.
void PrintTo(const FlakyCase& c, std::ostream* out) { *out << c.name; }

class FlakyVideoTest : public BatchTest, public ::testing::WithParamInterface<FlakyCase> {};

// A short body, or a transfer cut off before the announced length (here at
// exactly 200000 of 400000 bytes), is requested again; only the complete body
// is stored.
TEST_P(FlakyVideoTest, IsRequestedAgainUntilItArrivesWhole) {
  demo::SiteVideo video = Video("flaky", 400000);
  video.shortResponses = GetParam().shortResponses;
  video.cutResponses = GetParam().cutResponses;
  demo::DemoSite site({{1, {video}}});
  RunJob(site, "1", "1");

  EXPECT_EQ(RequestsFor(site, "/v/1/0"), GetParam().expectedRequests);
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloaded}));
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "flaky.mp4", 1, 0, 400000));
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "flaky.mp4")});
}

INSTANTIATE_TEST_SUITE_P(Responses, FlakyVideoTest,
                         ::testing::Values(FlakyCase{"ShortOnce", 1, 0, 2}, FlakyCase{"CutOnce", 0, 1, 2},
                                           FlakyCase{"ShortTwiceThenCut", 2, 1, 4},
                                           FlakyCase{"FourFailures", 2, 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// pauses sets the size of retryPauses. Each pause sits between two requests, so expectedRequests
// is pauses + 1.
struct RetryBoundCase {
  int pauses;
  int expectedRequests;
};

void PrintTo(const RetryBoundCase& c, std::ostream* out) { *out << c.pauses << " pauses"; }

class RetryBoundTest : public BatchTest, public ::testing::WithParamInterface<RetryBoundCase> {};

// The requests of one video are bounded by the pauses between them; when they
// are used up the row fails, no file is written, and the next row follows.
TEST_P(RetryBoundTest, EndsInDownloadFailedAndTheNextRowFollows) {
  demo::SiteVideo never = Video("never", 300000);
  never.shortResponses = 100;
  demo::DemoSite site({{1, {never, Video("next", 200000)}}});
  BatchContext context = Context(site);
  // The pauses are 1 ms to keep the test fast; their count, not their length, sets the bound.
  context.retryPauses.assign(GetParam().pauses, std::chrono::milliseconds(1));
  controls.texts[kFirstPageBox.bytes()] = "1";
  controls.texts[kLastPageBox.bytes()] = "1";
  RunBatch(controls, context);

  EXPECT_EQ(RequestsFor(site, "/v/1/0"), GetParam().expectedRequests);
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloadFailed}));
  EXPECT_EQ(controls.CellHistory(1, 1, 3), (std::vector<Text>{kDownloading, kDownloaded}));
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "next.mp4")});
}

// With 0 pauses a single request is made and the row fails at once; with 2 pauses there are 3
// requests.
INSTANTIATE_TEST_SUITE_P(Pauses, RetryBoundTest,
                         ::testing::Values(RetryBoundCase{4, 5}, RetryBoundCase{0, 1}, RetryBoundCase{2, 3}),
                         [](const auto& info) { return "Pauses" + std::to_string(info.param.pauses); });

// A default-constructed BatchContext holds four pauses doubling from 500 ms. Four pauses give the
// five requests per video that the other tests expect.
TEST_F(BatchTest, DefaultBoundIsFiveRequestsWithGrowingPauses) {
  const BatchContext defaults;
  EXPECT_EQ(defaults.retryPauses,
            (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500), std::chrono::milliseconds(1000),
                                                    std::chrono::milliseconds(2000), std::chrono::milliseconds(4000)}));
}

// Rows of one page whose names would clash each keep their own file: the first
// row its plain name, later ones a number, by row order; a name that comes out
// empty takes the row's number. A second run gives every row the same file.
TEST_F(BatchTest, ClashingNamesOnOnePageEachKeepTheirVideo) {
  const std::vector<std::pair<std::string, std::string>> titlesAndNames = {
      {U8(u8"同名"), U8(u8"同名.mp4")},
      {U8(u8"同名"), U8(u8"同名 (2).mp4")},
      {"a/b", "a_b.mp4"},
      {"a\\b", "a_b (2).mp4"},
      {"A_B", "A_B (3).mp4"},  // letter case aside, the same name
      {"?", "6.mp4"},
      {"???", "7.mp4"},
      {"", "8.mp4"},
      {U8(u8"同名 (2)"), U8(u8"同名 (2) (2).mp4")},
  };
  demo::SitePage page{1, {}};
  std::vector<std::string> expectedFiles;
  for (const auto& [title, name] : titlesAndNames) {
    // Sizes are 200000 plus the row index, so every body differs and HoldsVideo can tell whether a
    // row got its own video rather than a neighbour's.
    page.videos.push_back(Video(title, 200000 + page.videos.size()));
    expectedFiles.push_back(VideoFile("1", name));
  }
  std::sort(expectedFiles.begin(), expectedFiles.end());
  demo::DemoSite site({page});

  // The second run starts with the first run's files in place. Each row must still map to the same
  // name rather than take a new suffix because its earlier file now exists.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    // Fresh controls each run, so CellHistory shows only this run's status changes.
    controls = MemoryControls();
    RunJob(site, "1", "1");
    EXPECT_EQ(FilesOnDisk(), expectedFiles);
    for (std::size_t row = 0; row < titlesAndNames.size(); ++row) {
      EXPECT_EQ(controls.CellHistory(1, static_cast<int>(row), 3), (std::vector<Text>{kDownloading, kDownloaded}));
      EXPECT_TRUE(HoldsVideo(PageFolder("1") / Utf8Path(titlesAndNames[row].second), 1, static_cast<int>(row),
                             200000 + row));
    }
  }
}

// A file holding "earlier" is already there. A failing download (199999 bytes) must leave it
// untouched, and a complete one (220000 bytes) must replace it, with no second file either time.
TEST_F(BatchTest, AnEarlierFileIsReplacedOnlyByACompleteNewOne) {
  std::filesystem::create_directories(PageFolder("1"));
  std::ofstream(PageFolder("1") / "clip.mp4", std::ios::binary) << "earlier";

  {
    demo::DemoSite failing({{1, {Video("clip", 199999)}}});
    RunJob(failing, "1", "1");
  }
  EXPECT_EQ(ReadFile(PageFolder("1") / "clip.mp4"), "earlier");
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "clip.mp4")});

  demo::DemoSite working({{1, {Video("clip", 220000)}}});
  RunJob(working, "1", "1");
  EXPECT_TRUE(HoldsVideo(PageFolder("1") / "clip.mp4", 1, 0, 220000));
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("1", "clip.mp4")});
}

// Page 12 has no video folder or page folder beforehand. The job must create both before it can
// save a.mp4.
TEST_F(BatchTest, TheWholeFolderChainIsCreated) {
  demo::DemoSite site({{12, {Video("a", 200000)}}});
  ASSERT_FALSE(std::filesystem::exists(programDirectory / Utf8Path(kVideoFolderUtf8)));
  RunJob(site, "12", "12");
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{VideoFile("12", "a.mp4")});
}

// What stands in the way of the file, created before the job.
enum class Obstacle { kFolderNamedLikeTheFile, kFileNamedLikeTheVideoFolder, kFileNamedLikeThePageFolder };

// Gives each obstacle the text used for its test-name suffix and printed name. The final return is
// reached only for a value outside the three enumerators.
const char* ObstacleName(Obstacle obstacle) {
  switch (obstacle) {
    case Obstacle::kFolderNamedLikeTheFile: return "FolderNamedLikeTheFile";
    case Obstacle::kFileNamedLikeTheVideoFolder: return "FileNamedLikeTheVideoFolder";
    case Obstacle::kFileNamedLikeThePageFolder: return "FileNamedLikeThePageFolder";
  }
  return "";
}

void PrintTo(Obstacle obstacle, std::ostream* out) { *out << ObstacleName(obstacle); }

class SaveFailureTest : public BatchTest, public ::testing::WithParamInterface<Obstacle> {};

// A folder named blocked.mp4 stands in the way of row 0's file only, so row 1 still saves. A file
// in place of the video folder or the page folder blocks every row of the page, so both rows end
// in kSaveFailed.
TEST_P(SaveFailureTest, ShowsSaveFailedAndTheNextRowFollows) {
  const std::filesystem::path videoFolder = programDirectory / Utf8Path(kVideoFolderUtf8);
  switch (GetParam()) {
    case Obstacle::kFolderNamedLikeTheFile:
      std::filesystem::create_directories(PageFolder("1") / "blocked.mp4");
      break;
    case Obstacle::kFileNamedLikeTheVideoFolder:
      std::ofstream(videoFolder) << "in the way";
      break;
    case Obstacle::kFileNamedLikeThePageFolder:
      std::filesystem::create_directories(videoFolder);
      std::ofstream(PageFolder("1")) << "in the way";
      break;
  }
  // Whatever FilesOnDisk reports for the obstacle itself becomes the baseline. The check then
  // allows only second.mp4 beyond it, so a leftover temporary file would fail it.
  const std::vector<std::string> before = FilesOnDisk();
  demo::DemoSite site({{1, {Video("blocked", 200000), Video("second", 200000)}}});
  RunJob(site, "1", "1");

  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kSaveFailed}));
  const Text secondStatus = GetParam() == Obstacle::kFolderNamedLikeTheFile ? kDownloaded : kSaveFailed;
  EXPECT_EQ(controls.CellHistory(1, 1, 3), (std::vector<Text>{kDownloading, secondStatus}));
  std::vector<std::string> expected = before;
  if (GetParam() == Obstacle::kFolderNamedLikeTheFile) expected.push_back(VideoFile("1", "second.mp4"));
  EXPECT_EQ(FilesOnDisk(), expected);  // and no temporary file is left
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SaveFailureTest,
                         ::testing::Values(Obstacle::kFolderNamedLikeTheFile, Obstacle::kFileNamedLikeTheVideoFolder,
                                           Obstacle::kFileNamedLikeThePageFolder),
                         [](const auto& info) { return std::string(ObstacleName(info.param)); });

// At 1200000 bytes per second the 600000-byte body takes about half a second. At most one report
// per 100 ms allows 1 + elapsed/100ms reports; for example, 0.55 s allows 6.
TEST_F(BatchTest, ProgressIsShownInTheStatusCellAtMostTenTimesASecond) {
  demo::SiteVideo slow = Video("slow", 600000);
  slow.bytesPerSecond = 1200000;  // about half a second
  demo::DemoSite site({{1, {slow}}});
  const auto start = std::chrono::steady_clock::now();
  RunJob(site, "1", "1");
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_GE(controls.progress.size(), 2u);
  EXPECT_LE(controls.progress.size(), 1 + static_cast<std::size_t>(elapsed / std::chrono::milliseconds(100)));
  std::int64_t previous = 0;
  for (const MemoryControls::Progress& report : controls.progress) {
    EXPECT_EQ(report.row, 0);
    EXPECT_EQ(report.cellText, kDownloading);
    // received never goes down from one report to the next.
    EXPECT_GE(report.received, previous);
    // A report may carry -1 instead of the announced length, but the last one must carry the full
    // 600000.
    EXPECT_TRUE(report.expected == -1 || report.expected == 600000) << report.expected;
    previous = report.received;
  }
  EXPECT_GT(controls.progress.back().received, 0);
  EXPECT_EQ(controls.progress.back().expected, 600000);
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloaded}));
}

}  // namespace
}  // namespace zorvika::batchtest
