// DownloadRows: every row of a page, one after the other, each video requested
// a bounded number of times and written into a temporary file of its page
// folder as it arrives.
#include "batch/job/video_download.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "batch/files/page_file_names.h"
#include "batch/files/temporary_file.h"
#include "batch/files/video_file_name.h"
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

// Whether a response is the video: the transfer completed with a 2xx status
// and the body is large enough. An error page, a cut body or an encoding we
// did not ask for is not.
bool TakenAsVideo(const FetchResponse& response, std::uint64_t bodyBytes) {
  return Succeeded(response) && bodyBytes >= kMinVideoBytes;
}

// Requests the video until it is taken, within the job's bound on requests.
RowOutcome DownloadVideo(const RowVideo& video, const BatchContext& context, EventGate& events) {
  VideoFileSink sink(video.pageFolder);
  FetchRequest request;
  request.url = video.address;
  request.stop = context.stop;
  request.observer = ProgressOfRow(video.id, events);
  request.sink = &sink;
  request.limits = context.limits;

  RowOutcome outcome = RowOutcome::kDownloadFailed;
  RetryWithPauses(context, [&] {
    const FetchResponse response = Fetch(request);
    if (sink.saveFailed()) {
      outcome = RowOutcome::kSaveFailed;  // asking the server again will not help
      return true;
    }
    if (!TakenAsVideo(response, sink.size())) {
      sink.Discard();
      return false;
    }
    outcome = sink.CommitAs(video.fileName) ? RowOutcome::kSaved : RowOutcome::kSaveFailed;
    return true;
  });
  return outcome;
}

}  // namespace

JobCounts DownloadRows(std::int32_t page, const std::vector<ListedRow>& rows, const BatchContext& context,
                       EventGate& events) {
  JobCounts counts;
  const std::filesystem::path pageFolder = PageFolder(context.programDirectory, ToText(page));
  RemoveStaleTemporaryFiles(pageFolder);
  PageFileNames names;
  for (const ListedRow& row : rows) {
    if (events.Stopped()) break;
    RowVideo video;
    video.id = row.id;
    video.address = row.address;
    video.pageFolder = pageFolder;
    video.fileName = PathFromUtf8(names.NameFor(row.title, ToText(row.number)));
    events.Send([&](JobObserver& observer) { observer.RowStarted(row.id); });
    const RowOutcome outcome = DownloadVideo(video, context, events);
    if (events.Stopped()) break;
    ++(outcome == RowOutcome::kSaved ? counts.savedRows : counts.failedRows);
    events.Send([&](JobObserver& observer) { observer.RowFinished(row.id, outcome); });
  }
  return counts;
}

}  // namespace zorvika
