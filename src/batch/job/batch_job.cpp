// RunJob and RunRetryJob: the page loop of one job. Every event goes through one EventGate, so
// nothing reaches the observer once the job was told to stop; the loops check
// the same token where they decide what comes next.
#include "batch/job/batch_job.h"

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "batch/files/video_file_name.h"
#include "batch/job/event_gate.h"
#include "batch/job/job_requests.h"
#include "batch/job/listing_scan.h"
#include "batch/job/range_end.h"
#include "batch/job/retry.h"
#include "batch/job/saved_rows.h"
#include "batch/job/site_host.h"
#include "batch/job/video_download.h"
#include "core/text_ops.h"
#include "extract/escape_decoding.h"
#include "extract/utf8_to_gbk.h"

namespace zorvika {
namespace {

// The listing page's body, requested again within the job's bound until its
// transfer completes with a 2xx status (a page without entries is a page too),
// and not again once the HTTP client turned out missing or the job gave up on
// its proxy. None when every request failed.
std::optional<Bytes> FetchListing(std::int32_t page, const BatchContext& context, JobRequests& requests) {
  FetchRequest request;
  request.url = ListingAddress(context.siteHost, ToText(page));
  std::optional<Bytes> body;
  RetryWithPauses(context, [&] {
    FetchResponse response = requests.Fetch(request);
    if (Succeeded(response)) body = std::move(response.body);
    return body.has_value() || !requests.WorthAskingAgain(response);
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

// One pass of the page loop: the page's listing read and its rows queued for
// the job's transfers, which report the page finished once its rows ended.
// What the loop needs to know of the page to decide whether another follows:
// whether its listing could be read and how many rows it held, and, when the
// job breaks on a row saved before, how its rows ended (the page is waited
// for then).
PageResult RunPage(std::int32_t page, const BatchContext& context, EventGate& events, JobRequests& requests,
                   JobDownloads& downloads) {
  events.Send([&](JobObserver& observer) { observer.PageStarted(page); });
  const std::optional<Bytes> body = FetchListing(page, context, requests);
  if (!body) {
    events.Send([&](JobObserver& observer) { observer.PageUnreadable(page); });
    return PageResult{.unreadable = true};
  }
  const std::vector<ListedRow> rows = ListRows(page, *body, events);
  if (events.Stopped()) return PageResult{.listedRows = rows.size()};
  events.Send([&](JobObserver& observer) { observer.PageListed(page); });
  downloads.QueuePage(page, rows);
  PageResult result{.listedRows = rows.size()};
  if (context.breakOnExisting) {
    downloads.WaitUntilDone();
    result.ends = downloads.TakeEnds(page);
  }
  return result;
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

// Where a job's pages ended, as its loop of pages found.
struct PagesEnd {
  int failedPages = 0;
  RangeEnd rangeEnd = RangeEnd::kLastPage;
  std::int32_t rangeEndPage = 0;
};

// What a job's loop of pages works with.
struct JobParts {
  const BatchContext& context;
  EventGate& events;
  JobRequests& requests;
  JobDownloads& downloads;
};

// True when the job gave up on its proxy during `page`: then `end` says so
// and no further page starts.
bool EndedByProxy(std::int32_t page, const JobParts& job, PagesEnd& end) {
  if (!job.requests.ProxyGivenUp()) return false;
  end.rangeEnd = RangeEnd::kProxyUnreachable;
  end.rangeEndPage = page;
  return true;
}

// The pages of a range, as RunJob describes.
PagesEnd RunRange(const PageRange& range, const JobParts& job) {
  PagesEnd end;
  const std::int64_t last = range.openEnded ? std::numeric_limits<std::int32_t>::max() : range.last;
  // Counted in 64 bits, so that a last page of 2147483647 ends the loop.
  for (std::int64_t page = range.first; page <= last && !job.events.Stopped(); ++page) {
    WaitForTheNextPage(job.context, job.downloads);
    if (job.events.Stopped()) break;
    const PageResult result = RunPage(static_cast<std::int32_t>(page), job.context, job.events, job.requests,
                                      job.downloads);
    if (result.unreadable) ++end.failedPages;
    if (EndedByProxy(static_cast<std::int32_t>(page), job, end)) break;
    if (const std::optional<RangeEnd> rangeEnd = RangeEndAfter(range, job.context.breakOnExisting, result)) {
      end.rangeEnd = *rangeEnd;
      end.rangeEndPage = static_cast<std::int32_t>(page);
      break;
    }
  }
  return end;
}

// The rows and pages of a retry, as RunRetryJob describes. A page that is both
// unreadable and holds rows is read whole, which covers its rows.
PagesEnd RunPlan(const RetryPlan& plan, const JobParts& job) {
  std::map<std::int32_t, std::vector<ListedRow>> rowsOfPage;
  for (const ListedRow& row : plan.rows) rowsOfPage[row.id.page].push_back(row);
  const std::set<std::int32_t> wholePages(plan.pages.begin(), plan.pages.end());
  std::set<std::int32_t> pages = wholePages;
  for (const auto& [page, rows] : rowsOfPage) pages.insert(page);

  PagesEnd end;
  for (const std::int32_t page : pages) {
    WaitForTheNextPage(job.context, job.downloads);
    if (job.events.Stopped()) break;
    if (wholePages.contains(page)) {
      if (RunPage(page, job.context, job.events, job.requests, job.downloads).unreadable) ++end.failedPages;
      if (EndedByProxy(page, job, end)) break;
      continue;
    }
    std::vector<ListedRow>& rows = rowsOfPage[page];
    job.events.Send([&](JobObserver& observer) { observer.PageStarted(page); });
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].id = RowId{page, static_cast<int>(i)};
      job.events.Send([&](JobObserver& observer) { observer.RowListed(rows[i]); });
    }
    job.events.Send([&](JobObserver& observer) { observer.PageListed(page); });
    job.downloads.QueuePage(page, rows);
    if (EndedByProxy(page, job, end)) break;
  }
  return end;
}

// One job from its start to its end: `choosePages` is called once what was
// saved before the job is known, then `runPages` runs its pages.
void RunJobWith(const BatchContext& context, JobObserver& observer, const std::function<void()>& choosePages,
                const std::function<PagesEnd(const JobParts&)>& runPages) {
  EventGate events(observer, context.stop);
  JobRequests requests(context, events);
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
  choosePages();

  JobDownloads downloads(context, events, requests, saved);
  PagesEnd end;
  if (saved.ArchiveUnreadable()) {
    end.rangeEnd = RangeEnd::kListUnreadable;
  } else {
    end = runPages(JobParts{context, events, requests, downloads});
  }
  downloads.WaitUntilDone();
  JobCounts counts = downloads.counts();
  counts.failedPages = end.failedPages;
  counts.rangeEnd = end.rangeEnd;
  counts.rangeEndPage = end.rangeEndPage;
  counts.listFailures = saved.Failures();
  events.Send([&](JobObserver& observer) { observer.JobEnded(counts); });
}

}  // namespace

void RunJob(const BatchContext& context, const std::function<PageRange()>& pages, JobObserver& observer) {
  PageRange range;
  RunJobWith(
      context, observer, [&] { range = pages(); }, [&](const JobParts& job) { return RunRange(range, job); });
}

void RunRetryJob(const BatchContext& context, const RetryPlan& plan, JobObserver& observer) {
  RunJobWith(
      context, observer, [] {}, [&](const JobParts& job) { return RunPlan(plan, job); });
}

}  // namespace zorvika
