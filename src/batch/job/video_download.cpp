// JobDownloads: the rows of a job's pages, up to context.parallelTransfers at once,
// each video requested a bounded number of times, going on where a cut
// transfer stopped when the server allows it, written into a temporary file of
// its page folder as it arrives, and given its name by the committer while the
// transfer goes on with the next row; then, when the job has one, the command
// after each saved video runs on a single runner of its own.
#include "batch/job/video_download.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "batch/command/command_words.h"
#include "batch/command/run_command.h"
#include "batch/files/page_file_names.h"
#include "batch/files/temporary_file.h"
#include "batch/files/video_file_name.h"
#include "batch/job/file_committer.h"
#include "batch/job/retry.h"
#include "batch/job/transfer_pool.h"
#include "batch/job/video_file_sink.h"
#include "core/text_ops.h"
#include "web/fetch.h"
#include "web/http_date.h"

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

// What the job's rows came to, counted as each row ends, whichever thread
// ends it; each outcome is reported as it is counted, and a page's
// PageFinished as its last row ends.
class RowResults {
 public:
  RowResults(EventGate& events, SavedRows& saved) : events_(events), saved_(saved) {}

  // A page with `rows` rows is about to be queued; one without rows is finished at once.
  void AddPage(std::int32_t page, std::size_t rows) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (rows > 0) {
        unfinishedRows_[page] = rows;
        return;
      }
    }
    events_.Send([&](JobObserver& observer) { observer.PageFinished(page); });
  }

  // Counts and reports the row, then the lists of saved videos that have just
  // failed to take an entry, then its page when it was the page's last row.
  // All are reported under the lock, so no row of a page is reported after
  // the page although transfers end rows at the same moment.
  void Finish(const RowId& row, const RowEnd& end) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (events_.Stopped()) return;  // a row cut short by a stop is counted nowhere
    counts_.CountRow(end);
    ends_[row.page].push_back(end);
    events_.Send([&](JobObserver& observer) { observer.RowFinished(row, end); });
    for (const ListFileNotice& notice : saved_.TakeNotices()) {
      events_.Send([&](JobObserver& observer) { observer.ListTroubled(notice); });
    }
    if (--unfinishedRows_[row.page] > 0) return;
    unfinishedRows_.erase(row.page);
    events_.Send([&](JobObserver& observer) { observer.PageFinished(row.page); });
  }

  JobCounts counts() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
  }

  std::vector<RowEnd> TakeEnds(std::int32_t page) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<RowEnd> ends = std::move(ends_[page]);
    ends_.erase(page);
    return ends;
  }

 private:
  EventGate& events_;
  SavedRows& saved_;
  std::mutex mutex_;
  JobCounts counts_;
  std::map<std::int32_t, std::vector<RowEnd>> ends_;  // by page, in the order the rows ended
  std::map<std::int32_t, std::size_t> unfinishedRows_;  // by page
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

// What every transfer of the job shares.
struct SharedDownload {
  const BatchContext& context;
  EventGate& events;
  JobRequests& requests;
  RowResults& results;
  FileCommitter& committer;
  SavedRows& saved;
  // One thread that runs the command after each saved video, in the order
  // the videos were recorded.
  TransferPool& commands;
};

// Runs the job's command on the saved row's file, says how it ended, then
// ends the row with that result. After a stop, no command starts.
void RunCommandAfterSave(const RowId& row, RowEnd end, SharedDownload& shared) {
  if (shared.events.Stopped()) return;
  std::error_code ignored;  // a path that cannot be made absolute goes as it is
  const std::filesystem::path path = shared.context.programDirectory / end.file;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  const std::u8string file = (absolute.empty() ? path : absolute).u8string();
  CommandRun run;
  run.arguments = CommandArguments(shared.context.commandAfterSave, std::string(file.begin(), file.end()));
  run.outputToStandardError = shared.context.commandOutputToStandardError;
  const CommandResult result = RunCommand(run);
  shared.events.Send([&](JobObserver& observer) { observer.CommandEnded(row, end.file, result); });
  end.command = result;
  shared.results.Finish(row, end);
}

// Gives the saved file the modification time `time`; a file system that
// refuses leaves it as written.
void SetFileTime(const std::filesystem::path& file, std::chrono::sys_seconds time) {
  std::error_code ignored;
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(time), ignored);
}

// The time the saved file takes from the response whose head began its body:
// its Last-Modified when the job asks for that and it is readable.
std::optional<std::chrono::sys_seconds> FileTimeOf(const BatchContext& context, std::string_view head) {
  if (!context.fileTimeFromServer) return std::nullopt;
  return LastModified(head, std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
}

// Requests the row's video until it is whole, within the job's bound on
// requests, then hands its file to the committer, which reports the row once
// the file has its name. Other outcomes are reported here.
void DownloadVideo(const RowVideo& video, SharedDownload& page) {
  VideoFileSink sink(video.pageFolder);
  FetchRequest request;
  request.url = video.address;
  request.observer = ProgressOfRow(video.id, page.events);
  request.sink = &sink;

  std::optional<RowOutcome> failure = RowOutcome::kDownloadFailed;
  RetryWithPauses(page.context, [&] {
    request.headers = Text(sink.NextRequestLines());
    const FetchResponse response = page.requests.Fetch(request);
    if (sink.saveFailed()) {
      failure = RowOutcome::kSaveFailed;  // asking the server again will not help
      return true;
    }
    if (!page.requests.WorthAskingAgain(response)) return true;  // failed; no request would go out
    if (!TakenAsVideo(response, sink)) return false;
    failure.reset();
    return true;
  });
  if (failure) {
    page.results.Finish(video.id, RowEnd{.outcome = *failure});
    return;
  }
  const std::filesystem::path target = video.pageFolder / video.fileName;
  // Its size and its head are taken before the file leaves the sink (the order
  // in which a call's arguments are worked out is the compiler's).
  const RowEnd whole = EndWithFile(RowOutcome::kSaved, target, page.context.programDirectory, sink.size());
  const std::optional<std::chrono::sys_seconds> fileTime = FileTimeOf(page.context, sink.bodyHead());
  // The entry is recorded only once the file has its final name, and the
  // command runs only once the entry is recorded.
  page.committer.Commit(
      sink.TakeFile(), target,
      [&shared = page, row = video.id, address = video.address, end = whole, target, fileTime](bool committed) {
        if (!committed) {
          shared.results.Finish(row, RowEnd{RowOutcome::kSaveFailed});
          return;
        }
        if (fileTime) SetFileTime(target, *fileTime);
        shared.saved.Record(address, end.file, end.bytes);
        if (shared.context.commandAfterSave.empty()) {
          shared.results.Finish(row, end);
          return;
        }
        shared.commands.Queue({[&shared, row, end] { RunCommandAfterSave(row, end, shared); }});
      });
}

void DownloadRow(const RowVideo& video, SharedDownload& page) {
  if (std::optional<RowEnd> known = page.saved.Known(video.address, video.pageFolder / video.fileName)) {
    page.results.Finish(video.id, *known);
    return;
  }
  page.events.Send([&](JobObserver& observer) { observer.RowStarted(video.id); });
  DownloadVideo(video, page);
}

// The size of the committer's queue: a couple of finished files beyond one
// per transfer, so that a transfer waits for the disk only when the disk
// falls behind for long.
std::size_t CommitterRoom(const BatchContext& context) { return TransferCount(context) + 2; }

}  // namespace

std::size_t TransferCount(const BatchContext& context) {
  return static_cast<std::size_t>(std::clamp(context.parallelTransfers, 1, kMaxParallelTransfers));
}

struct JobDownloads::State {
  State(const BatchContext& context, EventGate& events, JobRequests& requests, SavedRows& saved)
      : results(events, saved), commands(1), committer(CommitterRoom(context)),
        shared{context, events, requests, results, committer, saved, commands},
        transfers(TransferCount(context)) {}

  RowResults results;
  TransferPool commands;  // before the committer, which queues commands as long as it runs
  FileCommitter committer;
  SharedDownload shared;
  TransferPool transfers;  // last: its threads end before what they use goes
};

JobDownloads::JobDownloads(const BatchContext& context, EventGate& events, JobRequests& requests,
                           SavedRows& saved)
    : state_(std::make_unique<State>(context, events, requests, saved)) {}

JobDownloads::~JobDownloads() { WaitUntilDone(); }

void JobDownloads::QueuePage(std::int32_t page, const std::vector<ListedRow>& rows) {
  const BatchContext& context = state_->shared.context;
  const std::filesystem::path pageFolder = PageFolder(context.programDirectory, ToText(page));
  RemoveStaleTemporaryFiles(pageFolder);
  state_->results.AddPage(page, rows.size());
  // Names are given in row order before any transfer starts, so that a row
  // gets the same file whichever transfer ends first.
  PageFileNames names;
  std::vector<std::function<void()>> downloads;
  for (const ListedRow& row : rows) {
    const std::filesystem::path fileName = PathFromUtf8(names.NameFor(row.title, ToText(row.number)));
    downloads.push_back([this, video = RowVideo{row.id, row.address, pageFolder, fileName}] {
      if (!state_->shared.events.Stopped()) DownloadRow(video, state_->shared);
    });
  }
  state_->transfers.Queue(std::move(downloads));
}

void JobDownloads::WaitForFreeTransfer() { state_->transfers.WaitUntilFewerWaitingThan(state_->transfers.transfers()); }

void JobDownloads::WaitUntilDone() {
  state_->transfers.WaitUntilIdle();
  state_->committer.WaitUntilIdle();
  state_->commands.WaitUntilIdle();
}

JobCounts JobDownloads::counts() { return state_->results.counts(); }

std::vector<RowEnd> JobDownloads::TakeEnds(std::int32_t page) { return state_->results.TakeEnds(page); }

JobCounts DownloadRows(std::int32_t page, const std::vector<ListedRow>& rows, const BatchContext& context,
                       EventGate& events, JobRequests& requests, SavedRows& saved) {
  JobDownloads downloads(context, events, requests, saved);
  downloads.QueuePage(page, rows);
  downloads.WaitUntilDone();
  return downloads.counts();
}

}  // namespace zorvika
