/*
 * Routes every request of one job through shared state that any thread may touch. Fetch first
 * waits out any wait a site asked for and the spacing schedule, then sends the request with the
 * job's stop token, limits, proxy and rate-limited sink. Afterwards it reports the first proxy or
 * HTTP client failure, counts proxy misses per address and records Retry-After waits by host. The
 * per-host waits and miss counts live in maps guarded by mutex_; the once-only flags are atomics.
 */
#include "batch/job/job_requests.h"

#include <algorithm>
#include <utility>

#include "core/pause.h"
#include "web/http_transport.h"
#include "web/proxy_address.h"
#include "web/retry_after.h"
#include "web/url_parts.h"

namespace zorvika {
namespace {

using Clock = std::chrono::steady_clock;

// The site a request goes to: its host and port.
std::string SiteOf(const Text& url) { return UrlHost(url, false, true).bytes(); }

}  // namespace

TransferLimits JobRequests::TransferLimitsOf(const BatchContext& context) {
  TransferLimits limits = context.limits;
  if (context.limitRateBytesPerSecond > 0) {
    // The clamp keeps the divisor between 1 and kMaxParallelTransfers, so 0 transfers divides by
    // 1.
    const std::int64_t share =
        context.limitRateBytesPerSecond / std::clamp(context.parallelTransfers, 1, kMaxParallelTransfers);
    // The floor of 1 keeps the limit positive: 1 B/s over 4 transfers gives a share of 0, so the
    // limit becomes 1.
    limits.lowSpeedBytesPerSecond = std::min(limits.lowSpeedBytesPerSecond, std::max<std::int64_t>(1, share / 2));
  }
  return limits;
}

// Every member is set up before the constructor body runs, so limits_ and schedule_ are ready
// before PrepareHttpClient.
JobRequests::JobRequests(const BatchContext& context, EventGate& events)
    : context_(context), events_(events), limits_(TransferLimitsOf(context)), schedule_(context.requestSpacing) {
  // The schedule lets a request go when its gap has passed: the first one must
  // not then spend the time of loading the HTTP client before it is sent.
  if (context.requestSpacing.spaced()) PrepareHttpClient();
  if (context.limitRateBytesPerSecond > 0) limiter_ = std::make_unique<RateLimiter>(context.limitRateBytesPerSecond);
  // A proxy text that does not parse is shown exactly as given.
  if (const std::optional<ProxyAddress> proxy = ParseProxyAddress(context.proxy.view())) {
    proxyShown_ = ProxyShown(*proxy);
  } else {
    proxyShown_ = context.proxy.bytes();
  }
}

FetchResponse JobRequests::Fetch(FetchRequest request) {
  // Giving up is final for the job; the request never waits or goes out.
  if (proxyGivenUp_) {
    FetchResponse unsent;
    unsent.outcome = TransferOutcome::kProxyUnreachable;
    return unsent;
  }
  const std::string site = SiteOf(request.url);
  if (!WaitForTurn(site)) {
    FetchResponse stopped;
    stopped.outcome = TransferOutcome::kAborted;
    return stopped;
  }
  request.stop = context_.stop;
  request.limits = limits_;
  request.proxy = context_.proxy;
  request.proxyForEveryScheme = true;

  BytesSink memory;
  std::optional<RateLimitedSink> limited;
  if (limiter_) {
    // The limiter wraps the caller's sink when there is one, otherwise a local buffer whose bytes
    // become the body.
    limited.emplace(request.sink != nullptr ? *request.sink : memory, *limiter_, context_.stop, request.observer);
    request.sink = &*limited;
  }
  FetchResponse response = zorvika::Fetch(request);
  if (limited && &limited->inner() == &memory) response.body = memory.Take();

  // exchange lets exactly one thread, the first to see this outcome, send the notice.
  if (response.outcome == TransferOutcome::kProxyUnreachable && !proxyReported_.exchange(true)) {
    events_.Send([&](JobObserver& observer) { observer.ProxyUnreachable(Text(proxyShown_)); });
  }
  if (response.outcome == TransferOutcome::kClientUnavailable && !clientReported_.exchange(true)) {
    events_.Send([&](JobObserver& observer) { observer.HttpClientUnavailable(response.failure); });
  }
  // Misses are counted only when the job has a proxy.
  if (!context_.proxy.empty()) NoteProxyTry(request.url.bytes(), response.outcome);
  NoteAskedWait(site, response);
  return response;
}

bool JobRequests::WorthAskingAgain(const FetchResponse& response) const {
  return MayEndOtherwise(response.outcome) && !proxyGivenUp_;
}

void JobRequests::NoteProxyTry(const std::string& url, TransferOutcome outcome) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (outcome != TransferOutcome::kProxyUnreachable) {
    proxyMisses_.erase(url);
    return;
  }
  // With two retry pauses, the third miss in a row for one address gives up. Any other outcome for
  // that address resets its count.
  if (++proxyMisses_[url] >= context_.retryPauses.size() + 1) proxyGivenUp_ = true;
}

bool JobRequests::WaitForTurn(const std::string& host) {
  // A wait asked while this request waited for its turn holds it back too.
  do {
    // The schedule may grant a turn after a new wait for this site began, so the loop returns to
    // waiting on the site.
    if (!WaitForSite(host) || !schedule_.WaitForTurn(context_.stop)) return false;
  } while (SiteHeldBack(host));
  return true;
}

bool JobRequests::SiteHeldBack(const std::string& host) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = waitUntil_.find(host);
  return found != waitUntil_.end() && found->second > Clock::now();
}

bool JobRequests::WaitForSite(const std::string& host) {
  while (true) {
    Clock::time_point until;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto found = waitUntil_.find(host);
      // A host with no recorded wait goes at once unless the stop fired.
      if (found == waitUntil_.end()) return !context_.stop.stop_requested();
      until = found->second;
    }
    const Clock::duration left = until - Clock::now();
    // Another answer may have made the wait longer meanwhile: looked at again.
    if (left <= Clock::duration::zero()) return !context_.stop.stop_requested();
    if (!PauseUnlessStopped(left, context_.stop)) return false;
  }
}

void JobRequests::NoteAskedWait(const std::string& host, const FetchResponse& response) {
  if (!response.headerBlock) return;
  // AskedWait gets the wall-clock time truncated to whole seconds.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::optional<std::chrono::seconds> wait = AskedWait(response.status, response.headerBlock->view(), now);
  // A zero wait, or one longer than kLongestAskedWait, is not recorded.
  if (!wait || *wait <= std::chrono::seconds(0) || *wait > kLongestAskedWait) return;
  bool newWait = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point end = Clock::now() + *wait;
    Clock::time_point& until = waitUntil_[host];
    // A new entry starts at the clock's epoch, so it counts as new, as does an expired wait.
    // std::max keeps the longer of two overlapping waits.
    newWait = until <= Clock::now();
    until = std::max(until, end);
  }
  if (newWait) {
    events_.Send([&](JobObserver& observer) { observer.SiteAskedToWait(Text(host), *wait); });
  }
}

}  // namespace zorvika
