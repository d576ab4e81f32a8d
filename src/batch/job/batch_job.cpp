// RunBatch: the page loop of one job, with its log lines. The controls are
// reached through StoppableControls, so a stop ends the job at its next control
// call; it is caught once, here.
#include "batch/job/batch_job.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "batch/job/job_log.h"
#include "batch/job/job_stop.h"
#include "batch/job/listing_scan.h"
#include "batch/job/retry.h"
#include "batch/job/site_host.h"
#include "batch/job/video_download.h"
#include "core/text_ops.h"
#include "extract/escape_decoding.h"
#include "extract/utf8_to_gbk.h"
#include "web/fetch.h"

namespace zorvika {
namespace {

const Text kJobStarted("\xC5\xFA\xC1\xBF\xCF\xC2\xD4\xD8\xBF\xAA\xCA\xBC\xB4\xA6\xC0\xED\r\n");  // 批量下载开始处理
const Text kPagePrefix("\xB5\xDA");                                                          // 第
const Text kPageStarted("\xBF\xAA\xCA\xBC\xB4\xA6\xC0\xED\r\n");                             // 开始处理
const Text kPageScanned("\xD2\xB3\xB4\xA6\xC0\xED\xCD\xEA\xA3\xAC\xCF\xC2\xD4\xD8\xD6\xD0\r\n");  // 页处理完，下载中
const Text kPageDownloaded("\xD2\xB3\xCF\xC2\xD4\xD8\xCD\xEA\r\n");                          // 页下载完
const Text kPageUnreadable("\xD2\xB3\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC\r\n");                  // 页读取失败

// A page box's text as a page number: the leading number, cut toward zero.
std::int32_t PageNumberFrom(const Text& boxText) { return TruncateToInteger(ToNumber(boxText)); }

// The listing page's body, requested again within the job's bound until its
// transfer completes with a 2xx status (a page without entries is a page too).
// None when every request failed.
std::optional<Bytes> FetchListing(const Text& pageNumber, const BatchContext& context) {
  FetchRequest request;
  request.url = ListingAddress(context.siteHost, pageNumber);
  request.stop = context.stop;
  request.limits = context.limits;
  std::optional<Bytes> body;
  RetryWithPauses(context, [&] {
    FetchResponse response = Fetch(request);
    if (Succeeded(response)) body = std::move(response.body);
    return body.has_value();
  });
  return body;
}

// One pass of the page loop. A listing page that could not be read gets its
// failure line in place of the scanned and downloaded lines.
void ProcessPage(StoppableControls& controls, const Text& pageNumber, const BatchContext& context) {
  controls.DeleteAllRows(kResultList);
  AppendLog(controls, Concat({kPagePrefix, pageNumber, kPageStarted}));

  const std::optional<Bytes> body = FetchListing(pageNumber, context);
  if (!body) {
    AppendLog(controls, Concat({kPagePrefix, pageNumber, kPageUnreadable}));
    return;
  }
  // Rows are added as the scan finds them; a stop ends the scan at the next row.
  ScanListing(Utf8ToGbk(*body), [&controls](const ListingEntry& entry) {
    const int row = controls.InsertRow(kResultList);
    controls.SetCellText(kResultList, row, kSequenceColumn, ToText(entry.sequence));
    controls.SetCellText(kResultList, row, kTitleColumn, DecodeEscapes(entry.rawTitle));
    controls.SetCellText(kResultList, row, kAddressColumn, entry.videoAddress);
  });

  AppendLog(controls, Concat({kPagePrefix, pageNumber, kPageScanned}));
  DownloadRows(controls, pageNumber, context);
  AppendLog(controls, Concat({kPagePrefix, pageNumber, kPageDownloaded}));
}

void RunPages(StoppableControls& controls, const BatchContext& context) {
  AppendLog(controls, kJobStarted);
  controls.SetEnabled(kStartButton, false);
  const std::int32_t firstPage = PageNumberFrom(controls.GetText(kFirstPageBox));
  const std::int32_t lastPage = PageNumberFrom(controls.GetText(kLastPageBox));

  // Counted in 64 bits, so that a last page of 2147483647 ends the loop.
  for (std::int64_t page = firstPage; page <= lastPage; ++page) {
    ProcessPage(controls, ToText(static_cast<std::int32_t>(page)), context);
  }
  controls.SetEnabled(kStartButton, true);
}

}  // namespace

void RunBatch(WindowControls& controls, const BatchContext& context) {
  StoppableControls guarded(controls, context.stop);
  try {
    RunPages(guarded, context);
  } catch (const JobStopped&) {
    // The window is closing: nothing more is shown, and nothing half-written stays.
  }
}

}  // namespace zorvika
