// DownloadRows on one page whose single video is large (256 MB unless
// --size-mb=N says otherwise), served by the loopback demo site, beside the curl
// command line saving the same address into the same folder: as it is, and
// followed by `sync FILE`, since DownloadRows flushes each video to the disk
// before giving it its name. All are timed warm (back to back) and cold (each
// after --idle-seconds of idling, 5 unless given), alternating; prints the
// medians, their ratios and the peak memory of this process and of curl.
//
//   bench_download_rows [--size-mb=256] [--rounds=5] [--idle-seconds=5]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/files/video_file_name.h"
#include "batch/job/event_gate.h"
#include "batch/job/video_download.h"
#include "demo/demo_site.h"

namespace {

using zorvika::Text;

// Keeps the outcome of the one row; the other events are not looked at.
class OutcomeObserver : public zorvika::JobObserver {
 public:
  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void ListTroubled(const zorvika::ListFileNotice&) override {}
  void PageStarted(std::int32_t) override {}
  void PageUnreadable(std::int32_t) override {}
  void RowListed(const zorvika::ListedRow&) override {}
  void PageListed(std::int32_t) override {}
  void RowStarted(const zorvika::RowId&) override {}
  void RowProgress(const zorvika::RowId&, std::int64_t, std::int64_t) override {}
  void RowFinished(const zorvika::RowId&, const zorvika::RowEnd& end) override { outcome = end.outcome; }
  void PageFinished(std::int32_t) override {}
  void JobEnded(const zorvika::JobCounts&) override {}
  void ProxyUnreachable(const zorvika::Text&) override {}
  void HttpClientUnavailable(const std::string&) override {}
  void SiteAskedToWait(const zorvika::Text&, std::chrono::seconds) override {}

  zorvika::RowOutcome outcome = zorvika::RowOutcome::kDownloadFailed;
};

struct Options {
  std::size_t videoBytes = std::size_t{256} * 1000 * 1000;
  int rounds = 5;
  int idleSeconds = 5;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--size-mb=", 10) == 0) options.videoBytes = std::stoul(argv[i] + 10) * 1000 * 1000;
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) options.rounds = std::stoi(argv[i] + 9);
    if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0) options.idleSeconds = std::stoi(argv[i] + 15);
  }
  return options;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double PeakResidentMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

struct Bench {
  std::unique_ptr<zorvika::demo::DemoSite> site;
  std::filesystem::path programDirectory;
  std::filesystem::path pageFolder;
  std::size_t videoBytes = 0;

  // Seconds of one DownloadRows of the video (one row titled "bench" on page
  // 1); negative when it was not stored whole.
  double DownloadRowsOnce() const {
    zorvika::BatchContext context;
    context.programDirectory = programDirectory;
    zorvika::ListedRow row;
    row.id = zorvika::RowId{1, 0};
    row.number = 1;
    row.title = Text("bench");
    row.address = Text(site->VideoAddress(1, 0));
    OutcomeObserver observer;
    zorvika::EventGate events(observer, context.stop);
    zorvika::JobRequests requests(context, events);
    zorvika::SavedRows saved(context);
    const auto start = std::chrono::steady_clock::now();
    zorvika::DownloadRows(1, {row}, context, events, requests, saved);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::filesystem::path file = pageFolder / "bench.mp4";
    const bool whole = observer.outcome == zorvika::RowOutcome::kSaved && std::filesystem::file_size(file) == videoBytes;
    std::filesystem::remove(file);
    return whole ? seconds : -1;
  }

  // Seconds of the curl command line saving the video, then flushing it to the
  // disk when `flush`; negative when it was not stored whole.
  double CurlOnce(bool flush) const {
    const std::filesystem::path file = pageFolder / "curl.mp4";
    std::string command = "curl -s -o '" + file.string() + "' '" + site->VideoAddress(1, 0) + "'";
    if (flush) command += " && sync '" + file.string() + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool whole = status == 0 && std::filesystem::file_size(file) == videoBytes;
    std::filesystem::remove(file);
    return whole ? seconds : -1;
  }
};

// The timed downloads of one kind, in milliseconds.
void PrintSamples(const char* label, const char* who, const std::vector<double>& samples) {
  std::printf("  %s %s ms:", label, who);
  for (double seconds : samples) std::printf(" %.0f", seconds * 1000);
  std::printf("\n");
}

void Report(const char* label, const std::vector<double>& ours, const std::vector<double>& curl,
            const std::vector<double>& curlSynced, double megabytes) {
  PrintSamples(label, "DownloadRows", ours);
  PrintSamples(label, "curl", curl);
  PrintSamples(label, "curl + sync", curlSynced);
  const double oursMedian = Median(ours);
  if (oursMedian <= 0 || Median(curl) <= 0 || Median(curlSynced) <= 0) return;
  std::printf("%s: DownloadRows %.0f MB/s; curl %.0f MB/s, ratio %.2f (target >= 0.95); curl + sync %.0f MB/s, "
              "ratio %.2f\n",
              label, megabytes / oursMedian, megabytes / Median(curl), Median(curl) / oursMedian,
              megabytes / Median(curlSynced), Median(curlSynced) / oursMedian);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Bench bench;
  bench.videoBytes = options.videoBytes;
  zorvika::demo::SiteVideo video;
  video.utf8Title = "bench";
  video.size = options.videoBytes;
  bench.site = std::make_unique<zorvika::demo::DemoSite>(std::vector<zorvika::demo::SitePage>{{1, {video}}});
  bench.programDirectory =
      std::filesystem::temp_directory_path() / ("zorvika-bench-" + std::to_string(std::random_device{}()));
  bench.pageFolder = zorvika::PageFolder(bench.programDirectory, "1");
  std::filesystem::create_directories(bench.pageFolder);

  std::vector<double> warmOurs, warmCurl, warmSynced, coldOurs, coldCurl, coldSynced;
  bool failed = false;
  const auto record = [&failed](std::vector<double>& samples, double seconds) {
    if (seconds < 0) failed = true;
    else samples.push_back(seconds);
  };
  // The three kinds of download, in an order that turns with every round.
  const auto runRound = [&](int round, bool cold, std::vector<double>& ours, std::vector<double>& curl,
                            std::vector<double>& synced) {
    for (int step = 0; step < 3; ++step) {
      if (cold) std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
      switch ((round + step) % 3) {
        case 0: record(ours, bench.DownloadRowsOnce()); break;
        case 1: record(curl, bench.CurlOnce(false)); break;
        case 2: record(synced, bench.CurlOnce(true)); break;
      }
    }
  };
  // Warm: back to back. Cold: each download after idling, so that freed memory
  // has gone back to the host.
  for (int round = 0; round < options.rounds; ++round) runRound(round, false, warmOurs, warmCurl, warmSynced);
  for (int round = 0; round < options.rounds; ++round) runRound(round, true, coldOurs, coldCurl, coldSynced);

  const double megabytes = static_cast<double>(options.videoBytes) / 1e6;
  std::printf("video of %.0f MB, %d rounds, %d s idle before each cold download\n", megabytes, options.rounds,
              options.idleSeconds);
  Report("warm", warmOurs, warmCurl, warmSynced, megabytes);
  Report("cold", coldOurs, coldCurl, coldSynced, megabytes);
  std::printf("peak resident memory: this process %.1f MB (with the demo site serving), curl %.1f MB (target <= 40 MB)\n",
              PeakResidentMegabytes(RUSAGE_SELF), PeakResidentMegabytes(RUSAGE_CHILDREN));
  std::filesystem::remove_all(bench.programDirectory);
  if (failed) std::printf("a download was not stored whole\n");
  return failed ? 1 : 0;
}
