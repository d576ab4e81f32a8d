// --mtime: a saved video takes its modification time from the response's
// Last-Modified; without the option, without the header or with a bad one,
// it keeps the time it was written.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "batch/job/batch_fixture.h"
#include "batch/job/batch_job.h"
#include "batch/job/hostile_site.h"
#include "batch/job/notice_observer.h"

namespace zorvika::batchtest {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// The size of the one scripted video, which the saved file must hold exactly.
constexpr std::size_t kVideoBytes = 250000;
// 1994-11-06 08:49:37 UTC.
const sys_seconds kNov1994{seconds(784111777)};

// extraHeaders go verbatim into the video reply's head; fileTimeFromServer is the job's option;
// takesServerTime is the expected outcome.
struct FileTimeCase {
  const char* name;
  std::string extraHeaders;
  bool fileTimeFromServer;
  bool takesServerTime;
};

void PrintTo(const FileTimeCase& c, std::ostream* out) { *out << c.name; }

class FileTimeTest : public BatchTest, public ::testing::WithParamInterface<FileTimeCase> {};

TEST_P(FileTimeTest, TheSavedFileTakesLastModifiedOnlyWhenAskedAndReadable) {
  HostileSite site;
  Reply listing;
  // The listing names the site's own host and port, so the video request comes back to /v/1/0.
  listing.body = demo::ListingPageHtml(demo::SitePage{1, {Video("clip", kVideoBytes)}}, site.HostPort());
  site.Script("/video/1", {listing});
  Reply video;
  video.body = demo::VideoBody(1, 0, kVideoBytes);
  video.extraHeaders = GetParam().extraHeaders;
  site.Script("/v/1/0", {video});

  BatchContext context;
  context.siteHost = Text(site.HostPort());
  context.programDirectory = programDirectory;
  // A single 1 ms retry pause keeps any failed transfer short.
  context.retryPauses.assign(1, std::chrono::milliseconds(1));
  context.fileTimeFromServer = GetParam().fileTimeFromServer;
  context.stop = stop.get_token();
  // Flooring here and ceiling after the job make the whole-second window surely contain the write
  // time.
  const sys_seconds before = std::chrono::floor<seconds>(std::chrono::system_clock::now());
  NoticeObserver observer;
  zorvika::RunJob(context, [] { return PageRange{1, 1}; }, observer);
  const sys_seconds after = std::chrono::ceil<seconds>(std::chrono::system_clock::now());

  ASSERT_EQ(observer.counts.savedRows, 1);
  const std::filesystem::path file = PageFolder("1") / "clip.mp4";
  EXPECT_TRUE(HoldsVideo(file, 1, 0, kVideoBytes));
  // The file clock is turned into system time and floored to whole seconds, the precision of
  // kNov1994.
  const sys_seconds modified = std::chrono::floor<seconds>(
      std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file)));
  if (GetParam().takesServerTime) {
    EXPECT_EQ(modified, kNov1994);
  } else {
    // As written: during the job (file systems may keep coarser times).
    EXPECT_GE(modified, before - seconds(2));
    EXPECT_LE(modified, after + seconds(2));
  }
}

// Both the RFC 1123 and the asctime form give the server time; a header without the option, the
// option without a header, text that is no date and 31 February all keep the time of writing.
INSTANTIATE_TEST_SUITE_P(
    Headers, FileTimeTest,
    ::testing::Values(
        FileTimeCase{"HeaderAndOption", "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n", true, true},
        FileTimeCase{"AsctimeHeaderAndOption", "Last-Modified: Sun Nov  6 08:49:37 1994\r\n", true, true},
        FileTimeCase{"HeaderWithoutOption", "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n", false, false},
        FileTimeCase{"OptionWithoutHeader", "", true, false},
        FileTimeCase{"OptionWithABadDate", "Last-Modified: yesterday\r\n", true, false},
        FileTimeCase{"OptionWithNoSuchDay", "Last-Modified: Mon, 31 Feb 2025 10:00:00 GMT\r\n", true, false}),
    [](const ::testing::TestParamInfo<FileTimeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvika::batchtest
