// Daily runs: the saved index that finds a video wherever the listing moved
// it, the download archive, the stop at a page holding a video saved before
// the job, open page ranges, and lists that are damaged or cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "batch/files/saved_lists.h"
#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"

namespace zorvika::batchtest {
namespace {

// How each row ended, by its title in UTF-8, and what the job counted and
// reported about its lists.
class DailyObserver : public JobObserver {
 public:
  std::map<std::string, RowEnd> ends;
  std::vector<ListFileNotice> notices;
  std::vector<std::int32_t> pagesStarted;
  JobCounts counts;
  bool ended = false;

  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void ListTroubled(const ListFileNotice& notice) override { notices.push_back(notice); }
  void PageStarted(std::int32_t page) override { pagesStarted.push_back(page); }
  void PageUnreadable(std::int32_t) override {}
  void RowListed(const ListedRow& row) override { titles_[row.id.page * 1000 + row.id.index] = row.title.bytes(); }
  void PageListed(std::int32_t) override {}
  void RowStarted(const RowId&) override {}
  void RowProgress(const RowId&, std::int64_t, std::int64_t) override {}
  void RowFinished(const RowId& row, const RowEnd& end) override {
    ends[titles_[row.page * 1000 + row.index]] = end;
  }
  void PageFinished(std::int32_t) override {}
  void JobEnded(const JobCounts& jobCounts) override {
    counts = jobCounts;
    ended = true;
  }
  void ProxyUnreachable(const Text&) override {}
  void HttpClientUnavailable(const std::string&) override {}
  void SiteAskedToWait(const Text&, std::chrono::seconds) override {}

 private:
  std::map<int, std::string> titles_;
};

std::string Generic(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

class DailyRunTest : public BatchTest {
 protected:
  // Runs a job of `range` against `site` with `context`, from a fresh observer.
  DailyObserver Run(const BatchContext& context, PageRange range) {
    DailyObserver observer;
    zorvika::RunJob(context, [range] { return range; }, observer);
    EXPECT_TRUE(observer.ended);
    return observer;
  }

  // The paths the site was asked for since `from` requests.
  static std::vector<std::string> AskedSince(const demo::DemoSite& site, std::size_t from) {
    std::vector<std::string> paths;
    const std::vector<demo::RequestRecord> records = site.Requests();
    for (std::size_t i = from; i < records.size(); ++i) paths.push_back(records[i].path);
    return paths;
  }

  std::filesystem::path IndexPath() const { return SavedIndexFile(programDirectory); }
};

// The case: the listing moved two places between two runs. The second
// run asks only for the two new videos; the moved ones are found where they
// were saved, and no video is saved twice. A file deleted since is fetched
// again, into the page folder that lists it now.
TEST_F(DailyRunTest, AMovedListingAsksOnlyForTheNewVideos) {
  demo::DemoSite site(MovingListing(1));
  BatchContext context = Context(site);
  context.skipExisting = true;
  const DailyObserver first = Run(context, {10, 11});
  ASSERT_EQ(first.counts.savedRows, 10);
  EXPECT_EQ(LoadSavedIndex(IndexPath()).entries.size(), 10u);

  site.SetPages(MovingListing(2));
  std::filesystem::remove(PageFolder("11") / "d-07.mp4");
  const std::size_t before = site.Requests().size();
  const DailyObserver second = Run(context, {10, 11});

  EXPECT_EQ(AskedSince(site, before), (std::vector<std::string>{"/video/10", "/v/20/0", "/v/20/1", "/video/11",
                                                                "/v/11/2"}));
  EXPECT_EQ(second.counts.savedRows, 3);
  EXPECT_EQ(second.counts.alreadySavedRows, 7);
  EXPECT_EQ(second.counts.failedRows, 0);
  EXPECT_EQ(Generic(second.ends.at("d-03").file), VideoFile("10", "d-03.mp4"));  // listed on page 11 now
  EXPECT_EQ(second.ends.at("d-03").bytes, 203000u);
  EXPECT_TRUE(second.ends.at("d-03").savedBeforeJob);
  EXPECT_EQ(Generic(second.ends.at("d-07").file), VideoFile("11", "d-07.mp4"));
  EXPECT_EQ(second.ends.at("d-07").outcome, RowOutcome::kSaved);
  EXPECT_TRUE(HoldsVideo(PageFolder("10") / "n-00.mp4", 20, 0, 210000));
  EXPECT_TRUE(HoldsVideo(PageFolder("11") / "d-07.mp4", 11, 2, 207000));
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(VideoFile(i < 5 ? "10" : "11", "d-0" + std::to_string(i) + ".mp4"));
  expected.push_back(VideoFile("10", "n-00.mp4"));
  expected.push_back(VideoFile("10", "n-01.mp4"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesOnDisk(), expected);
  const SavedIndex index = LoadSavedIndex(IndexPath());
  EXPECT_EQ(index.entries.size(), 12u);
  EXPECT_EQ(index.read.skippedLines, 0);
  EXPECT_TRUE(second.notices.empty());
}

// Files saved before the index existed are still found in their page folder,
// and enter the index there and then.
TEST_F(DailyRunTest, AFileSavedBeforeTheIndexExistedIsFoundAndEntersTheIndex) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 210000)}}});
  RunJob(site, "1", "1");
  std::filesystem::remove(IndexPath());
  BatchContext context = Context(site);
  context.skipExisting = true;
  const std::size_t before = site.Requests().size();
  const DailyObserver again = Run(context, {1, 1});

  EXPECT_EQ(AskedSince(site, before), std::vector<std::string>{"/video/1"});
  EXPECT_EQ(again.counts.alreadySavedRows, 2);
  const SavedIndex index = LoadSavedIndex(IndexPath());
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries.at(site.VideoAddress(1, 1)), (SavedEntry{site.VideoAddress(1, 1), "1", "b.mp4", 210000}));
}

// An index grown mostly of superseded lines (many runs that saved the same
// videos again) is rewritten at a job's start with its live lines only; it
// says the same, so the job still finds both videos saved.
TEST_F(DailyRunTest, AJobStartCompactsAnIndexOfMostlySupersededLines) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 210000)}}});
  RunJob(site, "1", "1");
  const SavedIndex saved = LoadSavedIndex(IndexPath());
  ASSERT_EQ(saved.entries.size(), 2u);
  std::string superseded;
  for (int i = 0; i < kIndexCompactionFloor + 1; ++i) {
    superseded += IndexLine(saved.entries.at(site.VideoAddress(1, i % 2)));
  }
  const std::uintmax_t compactSize = std::filesystem::file_size(IndexPath());
  {
    // Written in front of the live lines, as earlier runs would have.
    const SavedIndex live = LoadSavedIndex(IndexPath());
    std::ofstream out(IndexPath(), std::ios::binary | std::ios::trunc);
    out << superseded << IndexLine(live.entries.at(site.VideoAddress(1, 0)))
        << IndexLine(live.entries.at(site.VideoAddress(1, 1)));
  }
  ASSERT_TRUE(IndexWantsCompaction(LoadSavedIndex(IndexPath())));

  BatchContext context = Context(site);
  context.skipExisting = true;
  const DailyObserver again = Run(context, {1, 1});
  EXPECT_EQ(again.counts.alreadySavedRows, 2);
  const SavedIndex after = LoadSavedIndex(IndexPath());
  EXPECT_EQ(after.entries, saved.entries);
  EXPECT_EQ(after.supersededLines, 0);
  EXPECT_EQ(std::filesystem::file_size(IndexPath()), compactSize);
}

// The archive: a video in it is never asked for again, though its file was
// deleted; a hand-written archive without its last line end keeps its lines.
TEST_F(DailyRunTest, AnArchivedVideoIsNeverAskedForAgainThoughItsFileWasDeleted) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 210000), Video("c", 220000)}}});
  BatchContext context = Context(site);
  context.downloadArchive = sandbox / "archive.txt";
  std::ofstream(context.downloadArchive, std::ios::binary) << site.VideoAddress(1, 2);  // written by hand
  const DailyObserver first = Run(context, {1, 1});
  EXPECT_EQ(first.counts.savedRows, 2);
  EXPECT_EQ(first.ends.at("c").outcome, RowOutcome::kInArchive);
  EXPECT_EQ(ReadFile(context.downloadArchive),
            site.VideoAddress(1, 2) + "\n" + site.VideoAddress(1, 0) + "\n" + site.VideoAddress(1, 1) + "\n");

  std::filesystem::remove(PageFolder("1") / "a.mp4");
  const std::size_t before = site.Requests().size();
  const DailyObserver second = Run(context, {1, 1});
  EXPECT_EQ(AskedSince(site, before), std::vector<std::string>{"/video/1"});
  EXPECT_EQ(second.ends.at("a").outcome, RowOutcome::kInArchive);
  EXPECT_EQ(second.ends.at("b").outcome, RowOutcome::kAlreadySaved);  // its file is still there
  EXPECT_EQ(Generic(second.ends.at("b").file), VideoFile("1", "b.mp4"));
  EXPECT_EQ(second.counts.archivedRows, 2);
  EXPECT_EQ(second.counts.alreadySavedRows, 1);
}

// A first run with --break-on-existing must not stop at what it saved itself,
// not even at a video that the listing shows twice; the next day's run stops
// after the first page holding a video saved before, and requests no later
// listing.
TEST_F(DailyRunTest, BreakOnExistingJudgesByWhatWasSavedBeforeTheJob) {
  std::vector<demo::SitePage> pages = MovingListing(1);
  pages[1].videos.push_back(pages[0].videos[0]);  // d-00 listed on page 11 as well
  demo::DemoSite site(pages);
  BatchContext context = Context(site);
  context.skipExisting = true;
  context.breakOnExisting = true;
  const DailyObserver first = Run(context, {10, 0, true});
  EXPECT_EQ(first.pagesStarted, (std::vector<std::int32_t>{10, 11, 12}));
  EXPECT_EQ(first.counts.savedRows, 10);
  EXPECT_EQ(first.counts.alreadySavedRows, 1);  // d-00 again, on page 11
  EXPECT_EQ(first.counts.rangeEnd, RangeEnd::kEmptyPage);
  EXPECT_EQ(first.counts.rangeEndPage, 12);

  site.SetPages(MovingListing(2));
  const std::size_t before = site.Requests().size();
  const DailyObserver second = Run(context, {10, 0, true});
  EXPECT_EQ(AskedSince(site, before), (std::vector<std::string>{"/video/10", "/v/20/0", "/v/20/1"}));
  EXPECT_EQ(second.counts.rangeEnd, RangeEnd::kSavedRowFound);
  EXPECT_EQ(second.counts.rangeEndPage, 10);
  EXPECT_EQ(second.counts.savedRows, 2);
  EXPECT_EQ(second.counts.alreadySavedRows, 3);

  // The same with the archive as the rule.
  BatchContext byArchive = Context(site);
  byArchive.downloadArchive = sandbox / "archive.txt";
  byArchive.breakOnExisting = true;
  std::ofstream(byArchive.downloadArchive, std::ios::binary) << site.VideoAddress(11, 0) << "\n";  // d-05
  std::filesystem::remove_all(programDirectory);
  const std::size_t beforeArchive = site.Requests().size();
  const DailyObserver archived = Run(byArchive, {10, 0, true});
  EXPECT_EQ(archived.pagesStarted, (std::vector<std::int32_t>{10, 11}));
  EXPECT_EQ(archived.counts.rangeEnd, RangeEnd::kSavedRowFound);
  EXPECT_EQ(archived.counts.rangeEndPage, 11);
  EXPECT_EQ(archived.counts.archivedRows, 1);
  EXPECT_EQ(AskedSince(site, beforeArchive).size(), 2u + 9u);  // two listings, the nine videos not archived
}

TEST_F(DailyRunTest, AnOpenRangeEndsAtAnEmptyPageOrAnUnreadableOne) {
  demo::DemoSite site({{1, {Video("a", 200000)}}, {2, {Video("b", 200000)}}});
  const DailyObserver empty = Run(Context(site), {1, 0, true});
  EXPECT_EQ(empty.pagesStarted, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(empty.counts.rangeEnd, RangeEnd::kEmptyPage);
  EXPECT_EQ(empty.counts.rangeEndPage, 3);
  EXPECT_EQ(empty.counts.savedRows, 2);
  EXPECT_EQ(empty.counts.failedPages, 0);

  // Page 3 is missing below page 4: a 404, requested again within the bound.
  demo::DemoSite gap({{1, {Video("a", 200000)}}, {2, {Video("b", 200000)}}, {4, {Video("d", 200000)}}});
  const DailyObserver unreadable = Run(Context(gap), {2, 0, true});
  EXPECT_EQ(unreadable.pagesStarted, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(unreadable.counts.rangeEnd, RangeEnd::kUnreadablePage);
  EXPECT_EQ(unreadable.counts.rangeEndPage, 3);
  EXPECT_EQ(unreadable.counts.failedPages, 1);

  // A closed range goes on over both.
  const DailyObserver closed = Run(Context(gap), {2, 5});
  EXPECT_EQ(closed.pagesStarted, (std::vector<std::int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(closed.counts.rangeEnd, RangeEnd::kLastPage);
}

// An index that cannot be written: every video is saved all the same, the job
// says so once and counts it.
TEST_F(DailyRunTest, AnIndexThatCannotBeWrittenIsReportedOnceAndTheJobGoesOn) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 200000)}}, {2, {Video("c", 200000)}}});
  std::filesystem::create_directories(IndexPath());  // a folder where the file should be
  const DailyObserver run = Run(Context(site), {1, 2});
  EXPECT_EQ(run.counts.savedRows, 3);
  ASSERT_EQ(run.notices.size(), 2u);  // read, then written
  EXPECT_EQ(run.notices[0].trouble, ListTrouble::kUnreadable);
  EXPECT_EQ(run.notices[1].trouble, ListTrouble::kUnwritable);
  EXPECT_EQ(run.notices[1].file, IndexPath());
  EXPECT_EQ(run.counts.listFailures, 1);  // one list
}

TEST_F(DailyRunTest, DamagedLinesAreSkippedWithOneNotice) {
  demo::DemoSite site({{1, {Video("a", 200000), Video("b", 200000)}}});
  RunJob(site, "1", "1");
  {
    std::ofstream index(IndexPath(), std::ios::binary | std::ios::app);
    index << "not an entry\n" << std::string(40, '\xFF') << "\n";
  }
  BatchContext context = Context(site);
  context.skipExisting = true;
  const DailyObserver again = Run(context, {1, 1});
  ASSERT_EQ(again.notices.size(), 1u);
  EXPECT_EQ(again.notices[0].trouble, ListTrouble::kLinesSkipped);
  EXPECT_EQ(again.notices[0].lines, 2);
  EXPECT_EQ(again.counts.alreadySavedRows, 2);
  EXPECT_EQ(again.counts.listFailures, 0);
}

// An archive that cannot be read would have its videos fetched again: the job
// requests no page at all.
TEST_F(DailyRunTest, AnArchiveThatCannotBeReadStopsTheJobBeforeAnyRequest) {
  demo::DemoSite site({{1, {Video("a", 200000)}}});
  BatchContext context = Context(site);
  context.downloadArchive = sandbox / "archive";
  std::filesystem::create_directories(context.downloadArchive);
  const DailyObserver run = Run(context, {1, 1});
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_EQ(run.counts.rangeEnd, RangeEnd::kListUnreadable);
  EXPECT_EQ(run.counts.listFailures, 1);
}

}  // namespace
}  // namespace zorvika::batchtest
