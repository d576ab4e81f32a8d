// The one way a job's requests, listings and videos, reach the network: through
// the job's proxy, spaced by the job's schedule, with their body bytes within
// the job's rate across all its transfers, and never to a site while it asked
// the job to wait (a 429 or 503 answer with Retry-After). It reports the three
// notices of job_events.h, and gives up on a proxy that every try of a request
// found unreachable.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "batch/job/event_gate.h"
#include "batch/job/job_context.h"
#include "batch/job/request_schedule.h"
#include "web/fetch.h"
#include "web/rate_limit.h"

namespace zorvika {

// The longest wait a site may ask for; an answer asking for more is a failed
// try like any other, and the job does not wait for it.
inline constexpr std::chrono::seconds kLongestAskedWait{600};

// Shared by every transfer of one job; used from any thread.
// JobRequests requests(context, events); FetchResponse page = requests.Fetch(request);
class JobRequests {
 public:
  JobRequests(const BatchContext& context, EventGate& events);
  JobRequests(const JobRequests&) = delete;
  JobRequests& operator=(const JobRequests&) = delete;

  // Performs `request` as one of the job's: first waits while its site asked
  // the job to wait, and then for its turn in the job's schedule of requests
  // (either wait ends at once on the job's stop: the response is then
  // unopened and aborted); then sends it with the job's stop token, limits and
  // proxy (for every scheme), its body through the job's rate limit. After it:
  // a 429 or 503 asking for a wait of at most kLongestAskedWait holds back
  // every request to that site for that long (SiteAskedToWait once per wait);
  // the first request that could not reach the proxy reports ProxyUnreachable,
  // the first that found the HTTP client library missing HttpClientUnavailable.
  // Once the job gave up on its proxy, nothing is sent: the response is
  // unopened, kProxyUnreachable.
  FetchResponse Fetch(FetchRequest request);

  // Whether a request that ended as `response` is worth making again: not
  // when no later request can end otherwise (MayEndOtherwise), nor once the
  // job gave up on its proxy.
  bool WorthAskingAgain(const FetchResponse& response) const;

  // True once as many tries of one address in a row as the job's bound on
  // tries (context.retryPauses.size() + 1) found the proxy unreachable: the
  // job then requests nothing more.
  bool ProxyGivenUp() const { return proxyGivenUp_; }

  // The limits of the job's requests: the context's, with the low-speed limit
  // lowered when the rate limit leaves each transfer less than it (a transfer
  // kept slow on purpose has not stalled).
  // With a limit of 4096 B/s over 4 transfers, each has 1024 B/s: its low-speed
  // limit becomes half that, 512 B/s.
  static TransferLimits TransferLimitsOf(const BatchContext& context);

 private:
  // Waits until no wait asked by `host` is in force and the schedule grants
  // the request its start. False once the stop fired.
  bool WaitForTurn(const std::string& host);
  // Waits until no wait asked by `host` is in force. False once the stop fired.
  bool WaitForSite(const std::string& host);
  // Whether a wait asked by `host` is in force now.
  bool SiteHeldBack(const std::string& host);
  // Counts a try of `url` that found the proxy unreachable, or forgets its
  // earlier ones when it did not; gives up on the proxy at the bound.
  void NoteProxyTry(const std::string& url, TransferOutcome outcome);
  // Notes the wait `response` asks for, if any.
  void NoteAskedWait(const std::string& host, const FetchResponse& response);

  const BatchContext& context_;
  EventGate& events_;
  const TransferLimits limits_;
  std::unique_ptr<RateLimiter> limiter_;  // none without a rate limit
  std::string proxyShown_;                // the proxy without credentials
  std::atomic<bool> proxyReported_{false};
  std::atomic<bool> clientReported_{false};
  std::atomic<bool> proxyGivenUp_{false};
  RequestSchedule schedule_;
  std::mutex mutex_;
  std::map<std::string, std::chrono::steady_clock::time_point> waitUntil_;  // by host
  std::map<std::string, std::size_t> proxyMisses_;  // tries in a row that found the proxy unreachable, by address
};

}  // namespace zorvika
