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

// One pass of the page loop: what became of the page's rows, or one failed
// page when its listing could not be read.
JobCounts RunPage(std::int32_t page, const BatchContext& context, EventGate& events, JobRequests& requests) {
  events.Send([&](JobObserver& observer) { observer.PageStarted(page); });
  const std::optional<Bytes> body = FetchListing(page, context, requests);
  if (!body) {
    events.Send([&](JobObserver& observer) { observer.PageUnreadable(page); });
    return JobCounts{.failedPages = 1};
  }
  const std::vector<ListedRow> rows = ListRows(page, *body, events);
  if (events.Stopped()) return JobCounts{};
  events.Send([&](JobObserver& observer) { observer.PageListed(page); });
  const JobCounts counts = DownloadRows(page, rows, context, events, requests);
  events.Send([&](JobObserver& observer) { observer.PageFinished(page); });
  return counts;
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

  JobCounts counts;
  // Counted in 64 bits, so that a last page of 2147483647 ends the loop.
  for (std::int64_t page = range.first; page <= range.last && !events.Stopped(); ++page) {
    counts.Add(RunPage(static_cast<std::int32_t>(page), context, events, requests));
  }
  events.Send([&](JobObserver& observer) { observer.JobEnded(counts); });
}

}  // namespace zorvika
