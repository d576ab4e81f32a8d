// RunJob: the page loop of one job. Every event goes through one EventGate, so
// nothing reaches the observer once the job was told to stop; the loops check
// the same token where they decide what comes next.
#include "batch/job/batch_job.h"

#include <optional>
#include <utility>
#include <vector>

#include "batch/files/video_file_name.h"
#include "batch/job/event_gate.h"
#include "batch/job/job_requests.h"
#include "batch/job/listing_scan.h"
#include "batch/job/retry.h"
#include "batch/job/site_host.h"
#include "batch/job/video_download.h"
#include "core/text_ops.h"
#include "extract/escape_decoding.h"
#include "extract/utf8_to_gbk.h"

namespace zorvika {
namespace {

// The listing page's body, requested again within the job's bound until its
// transfer completes with a 2xx status (a page without entries is a page too).
// None when every request failed.
std::optional<Bytes> FetchListing(std::int32_t page, const BatchContext& context, JobRequests& requests) {
  FetchRequest request;
  request.url = ListingAddress(context.siteHost, ToText(page));
  std::optional<Bytes> body;
  RetryWithPauses(context, [&] {
    FetchResponse response = requests.Fetch(request);
    if (Succeeded(response)) body = std::move(response.body);
    return body.has_value();
  });
  return body;
}

// The rows of a listing page, each reported as soon as the scan finds it; a
// stop ends the scan at the next row.
std::vector<ListedRow> ListRows(std::int32_t page, const Bytes& body, EventGate& events) {
  std::vector<ListedRow> rows;
  ScanListing(Utf8ToGbk(body), [&](const ListingEntry& entry) {
    if (events.Stopped()) return false;
    ListedRow row;
    row.id = RowId{page, static_cast<int>(rows.size())};
    row.number = entry.sequence;
    row.title = DecodeEscapes(entry.rawTitle);
    row.address = entry.videoAddress;
    events.Send([&](JobObserver& observer) { observer.RowListed(row); });
    rows.push_back(std::move(row));
    return true;
  });
  return rows;
}

// How a page's listing went.
enum class PageListing { kQueued, kUnreadable };

// One pass of the page loop: the page's listing read and its rows queued for
// the job's transfers, which report the page finished once its rows ended.
PageListing RunPage(std::int32_t page, const BatchContext& context, EventGate& events, JobRequests& requests,
                    JobDownloads& downloads) {
  events.Send([&](JobObserver& observer) { observer.PageStarted(page); });
  const std::optional<Bytes> body = FetchListing(page, context, requests);
  if (!body) {
    events.Send([&](JobObserver& observer) { observer.PageUnreadable(page); });
    return PageListing::kUnreadable;
  }
  const std::vector<ListedRow> rows = ListRows(page, *body, events);
  if (events.Stopped()) return PageListing::kQueued;
  events.Send([&](JobObserver& observer) { observer.PageListed(page); });
  downloads.QueuePage(page, rows);
  return PageListing::kQueued;
}

// Waits until the next page's listing is wanted: with overlapping pages as
// soon as a transfer is about to be free, otherwise once the pages before it
// are finished.
void WaitForTheNextPage(const BatchContext& context, JobDownloads& downloads) {
  if (context.overlapPages) {
    downloads.WaitForFreeTransfer();
  } else {
    downloads.WaitUntilDone();
  }
}

}  // namespace

void RunJob(const BatchContext& context, const std::function<PageRange()>& pages, JobObserver& observer) {
  EventGate events(observer, context.stop);
  JobRequests requests(context, events);
  events.Send([](JobObserver& observer) { observer.JobStarted(); });
  if (context.videosBelowUserFolder) {
    const std::filesystem::path folder = DownloadFolder(context.programDirectory);
    events.Send([&](JobObserver& observer) { observer.VideosBelowUserFolder(folder); });
  }
  if (events.Stopped()) return;
  const PageRange range = pages();

  JobDownloads downloads(context, events, requests);
  int failedPages = 0;
  // Counted in 64 bits, so that a last page of 2147483647 ends the loop.
  for (std::int64_t page = range.first; page <= range.last && !events.Stopped(); ++page) {
    WaitForTheNextPage(context, downloads);
    if (events.Stopped()) break;
    if (RunPage(static_cast<std::int32_t>(page), context, events, requests, downloads) == PageListing::kUnreadable) {
      ++failedPages;
    }
  }
  downloads.WaitUntilDone();
  JobCounts counts = downloads.counts();
  counts.failedPages = failedPages;
  events.Send([&](JobObserver& observer) { observer.JobEnded(counts); });
}

}  // namespace zorvika
