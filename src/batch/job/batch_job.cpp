// RunJob: the page loop of one job. Every event goes through one EventGate, so
// nothing reaches the observer once the job was told to stop; the loops check
// the same token where they decide what comes next.
#include "batch/job/batch_job.h"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "batch/files/video_file_name.h"
#include "batch/job/event_gate.h"
#include "batch/job/listing_scan.h"
#include "batch/job/range_end.h"
#include "batch/job/retry.h"
#include "batch/job/saved_rows.h"
#include "batch/job/site_host.h"
#include "batch/job/video_download.h"
#include "core/text_ops.h"
#include "extract/escape_decoding.h"
#include "extract/utf8_to_gbk.h"
#include "web/fetch.h"

namespace zorvika {
namespace {

// The listing page's body, requested again within the job's bound until its
// transfer completes with a 2xx status (a page without entries is a page too).
// None when every request failed.
std::optional<Bytes> FetchListing(std::int32_t page, const BatchContext& context) {
  FetchRequest request;
  request.url = ListingAddress(context.siteHost, ToText(page));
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
PageResult RunPage(std::int32_t page, const BatchContext& context, SavedRows& saved, EventGate& events) {
  events.Send([&](JobObserver& observer) { observer.PageStarted(page); });
  const std::optional<Bytes> body = FetchListing(page, context);
  if (!body) {
    events.Send([&](JobObserver& observer) { observer.PageUnreadable(page); });
    return PageResult{.counts = JobCounts{.failedPages = 1}, .unreadable = true};
  }
  const std::vector<ListedRow> rows = ListRows(page, *body, events);
  if (events.Stopped()) return PageResult{.listedRows = rows.size()};
  events.Send([&](JobObserver& observer) { observer.PageListed(page); });
  PageRows ended = DownloadRows(page, rows, context, saved, events);
  events.Send([&](JobObserver& observer) { observer.PageFinished(page); });
  return PageResult{.counts = ended.counts, .listedRows = rows.size(), .ends = std::move(ended.ends)};
}

}  // namespace

void RunJob(const BatchContext& context, const std::function<PageRange()>& pages, JobObserver& observer) {
  EventGate events(observer, context.stop);
  events.Send([](JobObserver& observer) { observer.JobStarted(); });
  if (context.videosBelowUserFolder) {
    const std::filesystem::path folder = DownloadFolder(context.programDirectory);
    events.Send([&](JobObserver& observer) { observer.VideosBelowUserFolder(folder); });
  }
  // Read before the first page: what was saved before the job began.
  SavedRows saved(context);
  for (const ListFileNotice& notice : saved.LoadNotices()) {
    events.Send([&](JobObserver& observer) { observer.ListTroubled(notice); });
  }
  if (events.Stopped()) return;
  const PageRange range = pages();

  JobCounts counts;
  if (saved.ArchiveUnreadable()) {
    counts.rangeEnd = RangeEnd::kListUnreadable;
  } else {
    const std::int64_t last = range.openEnded ? std::numeric_limits<std::int32_t>::max() : range.last;
    // Counted in 64 bits, so that a last page of 2147483647 ends the loop.
    for (std::int64_t page = range.first; page <= last && !events.Stopped(); ++page) {
      const PageResult result = RunPage(static_cast<std::int32_t>(page), context, saved, events);
      counts.Add(result.counts);
      if (const std::optional<RangeEnd> end = RangeEndAfter(range, context.breakOnExisting, result)) {
        counts.rangeEnd = *end;
        counts.rangeEndPage = static_cast<std::int32_t>(page);
        break;
      }
    }
  }
  counts.listFailures = saved.Failures();
  events.Send([&](JobObserver& observer) { observer.JobEnded(counts); });
}

}  // namespace zorvika
