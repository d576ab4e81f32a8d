// DownloadRows: the rows of a page, up to context.parallelTransfers at once,
// each video requested a bounded number of times, going on where a cut
// transfer stopped when the server allows it, written into a temporary file of
// its page folder as it arrives, and given its name by the committer while the
// transfer goes on with the next row.
#include "batch/job/video_download.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "batch/files/page_file_names.h"
#include "batch/files/temporary_file.h"
#include "batch/files/video_file_name.h"
#include "batch/job/file_committer.h"
#include "batch/job/retry.h"
#include "batch/job/video_file_sink.h"
#include "core/text_ops.h"
#include "web/fetch.h"

namespace zorvika {
namespace {

// The smallest body taken as a video: 200000 bytes are taken, 199999 are not.
constexpr std::uint64_t kMinVideoBytes = 200000;

// A row's progress is reported at most this often.
constexpr std::chrono::milliseconds kProgressInterval(100);

// One row's video: where it comes from and where it goes.
struct RowVideo {
  RowId id;
  Text address;
  std::filesystem::path pageFolder;
  std::filesystem::path fileName;
};

// How a row with a file ended: the file named relative to the folder that
// holds 下载视频 (`outputFolder`), as the row's events show it.
RowEnd EndWithFile(RowOutcome outcome, const std::filesystem::path& file, const std::filesystem::path& outputFolder,
                   std::uint64_t bytes) {
  return RowEnd{.outcome = outcome, .file = file.lexically_relative(outputFolder), .bytes = bytes};
}

// What the page's rows came to, counted as each row ends, whichever thread
// ends it; each outcome is reported as it is counted, followed by the lists
// that have just failed to take an entry.
class RowResults {
 public:
  RowResults(EventGate& events, SavedRows& saved) : events_(events), saved_(saved) {}

  void Finish(const RowId& row, const RowEnd& end) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (events_.Stopped()) return;  // a row cut short by a stop is counted nowhere
      rows_.counts.CountRow(end.outcome);
      rows_.ends.push_back(end);
    }
    events_.Send([&](JobObserver& observer) { observer.RowFinished(row, end); });
    for (const ListFileNotice& notice : saved_.TakeNotices()) {
      events_.Send([&](JobObserver& observer) { observer.ListTroubled(notice); });
    }
  }

  PageRows rows() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return rows_;
  }

 private:
  EventGate& events_;
  SavedRows& saved_;
  std::mutex mutex_;
  PageRows rows_;
};

// Reports the row's progress: nothing received yet at once, then what the
// transfer sees at most every kProgressInterval. It runs inside the transfer;
// after a stop the gate drops it and the transfer ends at its next check.
TransferObserver ProgressOfRow(const RowId& row, EventGate& events) {
  events.Send([&](JobObserver& observer) { observer.RowProgress(row, 0, -1); });
  return [&events, row, lastReport = std::chrono::steady_clock::now()](std::int64_t received,
                                                                        std::int64_t expected) mutable {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastReport < kProgressInterval) return;
    lastReport = now;
    events.Send([&](JobObserver& observer) { observer.RowProgress(row, received, expected); });
  };
}

// Whether the file holds the video: the last transfer completed with a 2xx
// status, the body is large enough and as long as announced. An error page, a
// cut body or an encoding we did not ask for is not.
bool TakenAsVideo(const FetchResponse& response, const VideoFileSink& sink) {
  return Succeeded(response) && sink.size() >= kMinVideoBytes && sink.HoldsTheWholeLength();
}

// The downloads of one page, shared by its transfers.
struct PageDownload {
  const BatchContext& context;
  EventGate& events;
  RowResults& results;
  FileCommitter& committer;
  SavedRows& saved;
};

// Requests the row's video until it is whole, within the job's bound on
// requests, then hands its file to the committer, which reports the row once
// the file has its name. Other outcomes are reported here.
void DownloadVideo(const RowVideo& video, PageDownload& page) {
  VideoFileSink sink(video.pageFolder);
  FetchRequest request;
  request.url = video.address;
  request.stop = page.context.stop;
  request.observer = ProgressOfRow(video.id, page.events);
  request.sink = &sink;
  request.limits = page.context.limits;

  std::optional<RowOutcome> failure = RowOutcome::kDownloadFailed;
  RetryWithPauses(page.context, [&] {
    request.headers = Text(sink.NextRequestLines());
    const FetchResponse response = Fetch(request);
    if (sink.saveFailed()) {
      failure = RowOutcome::kSaveFailed;  // asking the server again will not help
      return true;
    }
    if (!TakenAsVideo(response, sink)) return false;
    failure.reset();
    return true;
  });
  if (failure) {
    page.results.Finish(video.id, RowEnd{.outcome = *failure});
    return;
  }
  const std::filesystem::path target = video.pageFolder / video.fileName;
  // The entry is recorded only once the file has its final name.
  page.committer.Commit(
      sink.TakeFile(), target,
      [&results = page.results, &saved = page.saved, row = video.id, address = video.address,
       end = EndWithFile(RowOutcome::kSaved, target, page.context.programDirectory, sink.size())](bool committed) {
        if (!committed) {
          results.Finish(row, RowEnd{RowOutcome::kSaveFailed});
          return;
        }
        saved.Record(address, end.file, end.bytes);
        results.Finish(row, end);
      });
}

void DownloadRow(const RowVideo& video, PageDownload& page) {
  if (std::optional<RowEnd> known = page.saved.Known(video.address, video.pageFolder / video.fileName)) {
    page.results.Finish(video.id, *known);
    return;
  }
  page.events.Send([&](JobObserver& observer) { observer.RowStarted(video.id); });
  DownloadVideo(video, page);
}

}  // namespace

PageRows DownloadRows(std::int32_t page, const std::vector<ListedRow>& rows, const BatchContext& context,
                      SavedRows& saved, EventGate& events) {
  const std::filesystem::path pageFolder = PageFolder(context.programDirectory, ToText(page));
  RemoveStaleTemporaryFiles(pageFolder);
  // Names are given in row order before any transfer starts, so that a row
  // gets the same file whichever transfer ends first.
  PageFileNames names;
  std::vector<RowVideo> videos;
  for (const ListedRow& row : rows) {
    const std::filesystem::path fileName = PathFromUtf8(names.NameFor(row.title, ToText(row.number)));
    videos.push_back(RowVideo{row.id, row.address, pageFolder, fileName});
  }

  const std::size_t transfers =
      static_cast<std::size_t>(std::clamp(context.parallelTransfers, 1, kMaxParallelTransfers));
  RowResults results(events, saved);
  {
    // Room for a couple of finished files beyond one per transfer, so that a
    // transfer waits for the disk only when the disk falls behind for long.
    FileCommitter committer(transfers + 2);
    PageDownload download{context, events, results, committer, saved};
    std::atomic<std::size_t> next{0};
    const auto transfer = [&] {
      for (std::size_t index = next++; index < videos.size() && !events.Stopped(); index = next++) {
        DownloadRow(videos[index], download);
      }
    };
    std::vector<std::thread> others;
    for (std::size_t more = 1; more < std::min(transfers, videos.size()); ++more) others.emplace_back(transfer);
    transfer();
    for (std::thread& other : others) other.join();
    committer.WaitUntilIdle();
  }
  return results.rows();
}

}  // namespace zorvika
