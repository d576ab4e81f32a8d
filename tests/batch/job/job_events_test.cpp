// The job as a model: the typed events it reports, in order, what it counts,
// and that nothing reaches its observer once it was told to stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/job/batch_job.h"
#include "batch/job/batch_fixture.h"

namespace zorvika::batchtest {
namespace {

const char* OutcomeName(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kSaved:
      return "saved";
    case RowOutcome::kDownloadFailed:
      return "download failed";
    case RowOutcome::kSaveFailed:
      return "save failed";
    case RowOutcome::kAlreadySaved:
      return "already saved";
    case RowOutcome::kInArchive:
      return "in the archive";
  }
  return "?";
}

std::string Row(const RowId& row) { return std::to_string(row.page) + "/" + std::to_string(row.index); }

// Every event as a line, progress reports folded into one line per row and run
// of reports; `onEvent` runs after each event is written down.
class RecordingObserver : public JobObserver {
 public:
  std::vector<std::string> events;
  // How each row ended, by its "page/index".
  std::map<std::string, RowEnd> ends;
  JobCounts counts;
  std::function<void()> onEvent;

  void JobStarted() override { Add("job started"); }
  void VideosBelowUserFolder(const std::filesystem::path& folder) override {
    const std::u8string utf8 = folder.generic_u8string();
    Add("videos below the user's folder: " + std::string(utf8.begin(), utf8.end()));
  }
  void ListTroubled(const ListFileNotice& notice) override {
    const char* list = notice.list == SavedList::kIndex ? "index" : "archive";
    const char* trouble = notice.trouble == ListTrouble::kLinesSkipped ? " lines skipped: "
                          : notice.trouble == ListTrouble::kUnreadable ? " unreadable" : " unwritable";
    Add(std::string(list) + trouble + (notice.trouble == ListTrouble::kLinesSkipped ? std::to_string(notice.lines) : ""));
  }
  void PageStarted(std::int32_t page) override { Add("page " + std::to_string(page) + " started"); }
  void PageUnreadable(std::int32_t page) override { Add("page " + std::to_string(page) + " unreadable"); }
  void RowListed(const ListedRow& row) override {
    Add("row " + Row(row.id) + " listed: " + std::to_string(row.number) + " " + row.title.bytes() + " " +
        row.address.bytes().substr(row.address.bytes().rfind('/')));
  }
  void PageListed(std::int32_t page) override { Add("page " + std::to_string(page) + " listed"); }
  void RowStarted(const RowId& row) override { Add("row " + Row(row) + " started"); }
  void RowProgress(const RowId& row, std::int64_t, std::int64_t) override {
    const std::string line = "row " + Row(row) + " progress";
    if (events.empty() || events.back() != line) Add(line);
  }
  void RowFinished(const RowId& row, const RowEnd& end) override {
    ends[Row(row)] = end;
    Add("row " + Row(row) + " " + OutcomeName(end.outcome));
  }
  void PageFinished(std::int32_t page) override { Add("page " + std::to_string(page) + " finished"); }
  void ProxyUnreachable(const Text&) override { Add("proxy unreachable"); }
  void HttpClientUnavailable(const std::string&) override { Add("http client unavailable"); }
  void SiteAskedToWait(const Text&, std::chrono::seconds) override { Add("site asked to wait"); }
  void JobEnded(const JobCounts& ended) override {
    counts = ended;
    Add("job ended");
  }

 private:
  void Add(const std::string& event) {
    events.push_back(event);
    if (onEvent) onEvent();
  }
};

// The events of the job and its pages alone, or those of one row, in order.
std::vector<std::string> JobAndPageEvents(const std::vector<std::string>& events) {
  std::vector<std::string> picked;
  for (const std::string& event : events) {
    if (!event.starts_with("row ")) picked.push_back(event);
  }
  return picked;
}
// (A row's run of progress reports stays one line even when another row's
// event came between them: the row before may end while this one runs.)
std::vector<std::string> RowEvents(const std::vector<std::string>& events, const std::string& row) {
  std::vector<std::string> picked;
  for (const std::string& event : events) {
    if (!event.starts_with("row " + row + " ")) continue;
    if (event.ends_with(" progress") && !picked.empty() && picked.back() == event) continue;
    picked.push_back(event);
  }
  return picked;
}

// Where `event` stands in `events`; events.size() when it is not there.
std::size_t PlaceOf(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<std::size_t>(std::find(events.begin(), events.end(), event) - events.begin());
}

// A row's saved outcome may come after the next row has started: its file is
// given its name while the next transfer runs. Everything else keeps its order.
TEST_F(BatchTest, TheJobReportsEachStepInOrderAndCountsWhatItDid) {
  demo::SiteVideo neverWhole = Video("b", 300000);
  neverWhole.shortResponses = 100;
  demo::DemoSite site({{1, {Video("a", 200000), neverWhole}}, {3, {Video("c", 200000)}}});
  RecordingObserver observer;
  zorvika::RunJob(Context(site), [] { return PageRange{1, 3}; }, observer);

  const std::vector<std::string>& events = observer.events;
  EXPECT_EQ(JobAndPageEvents(events),
            (std::vector<std::string>{"job started", "page 1 started", "page 1 listed", "page 1 finished",
                                      "page 2 started", "page 2 unreadable", "page 3 started", "page 3 listed",
                                      "page 3 finished", "job ended"}));
  EXPECT_EQ(RowEvents(events, "1/0"), (std::vector<std::string>{"row 1/0 listed: 1 a /0", "row 1/0 started",
                                                                "row 1/0 progress", "row 1/0 saved"}));
  EXPECT_EQ(RowEvents(events, "1/1"), (std::vector<std::string>{"row 1/1 listed: 2 b /1", "row 1/1 started",
                                                                "row 1/1 progress", "row 1/1 download failed"}));
  EXPECT_EQ(RowEvents(events, "3/0"), (std::vector<std::string>{"row 3/0 listed: 1 c /0", "row 3/0 started",
                                                                "row 3/0 progress", "row 3/0 saved"}));
  // Rows are listed before their page's downloads begin, and one at a time
  // (the job's parallel transfers are 1) each starts after the one before it.
  EXPECT_LT(PlaceOf(events, "row 1/1 listed: 2 b /1"), PlaceOf(events, "page 1 listed"));
  EXPECT_LT(PlaceOf(events, "page 1 listed"), PlaceOf(events, "row 1/0 started"));
  EXPECT_LT(PlaceOf(events, "row 1/0 progress"), PlaceOf(events, "row 1/1 started"));
  EXPECT_LT(PlaceOf(events, "row 1/0 saved"), PlaceOf(events, "page 1 finished"));
  EXPECT_LT(PlaceOf(events, "row 1/1 download failed"), PlaceOf(events, "page 1 finished"));
  EXPECT_EQ(observer.counts.savedRows, 2);
  EXPECT_EQ(observer.counts.failedRows, 1);
  EXPECT_EQ(observer.counts.failedPages, 1);
  // A saved row names its file below the output folder and its size; a failed row has none.
  EXPECT_EQ(observer.ends["1/0"].file, Utf8Path(kVideoFolderUtf8) / "1" / "a.mp4");
  EXPECT_EQ(observer.ends["1/0"].bytes, 200000u);
  EXPECT_EQ(observer.ends["3/0"].file, Utf8Path(kVideoFolderUtf8) / "3" / "c.mp4");
  EXPECT_TRUE(observer.ends["1/1"].file.empty());
  EXPECT_EQ(observer.ends["1/1"].bytes, 0u);
}

TEST_F(BatchTest, AnEmptyRangeStartsAndEndsWithoutAPage) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  RecordingObserver observer;
  zorvika::RunJob(Context(site), [] { return PageRange{5, 2}; }, observer);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"job started", "job ended"}));
  EXPECT_TRUE(site.Requests().empty());
}

TEST_F(BatchTest, VideosBelowTheUserFolderAreAnnouncedRightAfterTheStart) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  BatchContext context = Context(site);
  context.videosBelowUserFolder = true;
  RecordingObserver observer;
  zorvika::RunJob(context, [] { return PageRange{5, 2}; }, observer);
  const std::u8string folder = (programDirectory / Utf8Path(kVideoFolderUtf8)).generic_u8string();
  EXPECT_EQ(observer.events, (std::vector<std::string>{"job started",
                                                       "videos below the user's folder: " +
                                                           std::string(folder.begin(), folder.end()),
                                                       "job ended"}));
}

// A stop requested while the observer handles any one event, from the first
// to the last: that event is the last one, the job and its pages got that far
// in their order, and whatever is on disk is whole.
TEST_F(BatchTest, NoEventFollowsAStop) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 250000)}}, {2, {Video("c", 200000)}}});
  RecordingObserver whole;
  zorvika::RunJob(Context(site), [] { return PageRange{1, 2}; }, whole);
  const std::size_t total = whole.events.size();
  ASSERT_GT(total, 15u);

  for (std::size_t stopAt = 1; stopAt <= total; ++stopAt) {
    SCOPED_TRACE("stop during event " + std::to_string(stopAt));
    std::filesystem::remove_all(programDirectory);
    std::filesystem::create_directories(programDirectory);
    stop = std::stop_source();
    RecordingObserver observer;
    observer.onEvent = [&] {
      if (observer.events.size() == stopAt) stop.request_stop();
    };
    zorvika::RunJob(Context(site), [] { return PageRange{1, 2}; }, observer);
    ASSERT_EQ(observer.events.size(), stopAt);
    const std::vector<std::string> wholeRun = JobAndPageEvents(whole.events);
    const std::vector<std::string> stopped = JobAndPageEvents(observer.events);
    ASSERT_LE(stopped.size(), wholeRun.size());
    EXPECT_EQ(stopped, std::vector<std::string>(wholeRun.begin(), wholeRun.begin() + static_cast<long>(stopped.size())));
    for (const std::string& file : FilesOnDisk()) {
      const bool whole = (file == VideoFile("1", "a.mp4") && HoldsVideo(PageFolder("1") / "a.mp4", 1, 0, 200000)) ||
                         (file == VideoFile("1", "b.mp4") && HoldsVideo(PageFolder("1") / "b.mp4", 1, 1, 250000)) ||
                         (file == VideoFile("2", "c.mp4") && HoldsVideo(PageFolder("2") / "c.mp4", 2, 0, 200000));
      EXPECT_TRUE(whole) << file;
    }
  }
}

}  // namespace
}  // namespace zorvika::batchtest
