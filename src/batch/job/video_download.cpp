// DownloadRows: every row of the result list, one after the other, each video
// requested a bounded number of times and written into a temporary file of its
// page folder as it arrives.
#include "batch/job/video_download.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "batch/job/job_stop.h"
#include "batch/files/page_file_names.h"
#include "batch/job/retry.h"
#include "batch/files/temporary_file.h"
#include "batch/files/video_file_name.h"
#include "batch/job/video_file_sink.h"
#include "web/fetch.h"

namespace zorvika {
namespace {

const Text kDownloading("\xCF\xC2\xD4\xD8\xD6\xD0");             // 下载中
const Text kDownloaded("\xCF\xC2\xD4\xD8\xCD\xEA");              // 下载完
const Text kDownloadFailed("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC");  // 下载失败
const Text kSaveFailed("\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC");      // 保存失败

// The smallest body taken as a video: 200000 bytes are taken, 199999 are not.
constexpr std::uint64_t kMinVideoBytes = 200000;

// The status cell's progress is updated at most this often.
constexpr std::chrono::milliseconds kProgressInterval(100);

// One row's video: where it goes and where it comes from.
struct RowVideo {
  int row = 0;
  Text address;
  std::filesystem::path pageFolder;
  std::filesystem::path fileName;
};

// Shows the transfer's progress in the row's status cell, at most every
// kProgressInterval. It runs inside the transfer, where a stop must not unwind:
// the transfer itself ends at its next progress check.
TransferObserver ProgressInStatusCell(StoppableControls& controls, int row) {
  return [&controls, row, lastReport = std::chrono::steady_clock::time_point(), reported = false](
             std::int64_t received, std::int64_t expected) mutable {
    const auto now = std::chrono::steady_clock::now();
    if (reported && now - lastReport < kProgressInterval) return;
    reported = true;
    lastReport = now;
    try {
      controls.SetCellProgress(kResultList, row, kStatusColumn, received, expected);
    } catch (const JobStopped&) {
    }
  };
}

// Whether a response is the video: the transfer completed with a 2xx status
// and the body is large enough. An error page, a cut body or an encoding we
// did not ask for is not.
bool TakenAsVideo(const FetchResponse& response, std::uint64_t bodyBytes) {
  return Succeeded(response) && bodyBytes >= kMinVideoBytes;
}

// Requests the video until it is taken, within the job's bound on requests;
// returns the row's final status.
Text DownloadVideo(StoppableControls& controls, const RowVideo& video, const BatchContext& context) {
  VideoFileSink sink(video.pageFolder);
  FetchRequest request;
  request.url = video.address;
  request.stop = context.stop;
  request.observer = ProgressInStatusCell(controls, video.row);
  request.sink = &sink;
  request.limits = context.limits;

  Text status = kDownloadFailed;
  RetryWithPauses(context, [&] {
    const FetchResponse response = Fetch(request);
    if (sink.saveFailed()) {
      status = kSaveFailed;  // asking the server again will not help
      return true;
    }
    if (!TakenAsVideo(response, sink.size())) {
      sink.Discard();
      return false;
    }
    status = sink.CommitAs(video.fileName) ? kDownloaded : kSaveFailed;
    return true;
  });
  return status;
}

void DownloadAllRows(StoppableControls& controls, const Text& pageNumber, const BatchContext& context) {
  const std::filesystem::path pageFolder = PageFolder(context.programDirectory, pageNumber);
  RemoveStaleTemporaryFiles(pageFolder);
  PageFileNames names;
  const int rowCount = controls.RowCount(kResultList);
  for (int row = 0; row < rowCount; ++row) {
    RowVideo video;
    video.row = row;
    video.pageFolder = pageFolder;
    const Text title = controls.GetCellText(kResultList, row, kTitleColumn);
    const Text number = controls.GetCellText(kResultList, row, kSequenceColumn);
    video.fileName = PathFromUtf8(names.NameFor(title, number));
    video.address = controls.GetCellText(kResultList, row, kAddressColumn);
    controls.SetCellText(kResultList, row, kStatusColumn, kDownloading);
    controls.SetCellText(kResultList, row, kStatusColumn, DownloadVideo(controls, video, context));
  }
}

}  // namespace

void DownloadRows(WindowControls& controls, const Text& pageNumber, const BatchContext& context) {
  StoppableControls guarded(controls, context.stop);
  try {
    DownloadAllRows(guarded, pageNumber, context);
  } catch (const JobStopped&) {
  }
}

}  // namespace zorvika
