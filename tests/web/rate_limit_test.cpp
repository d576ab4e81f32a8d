// The shared rate limit: several transfers kept busy on one schedule get the
// whole budget and never more than 10 % above it over any 10 s after the first
// second (from the start on, in fact); a waiting piece ends at once when the stop fires; the sink hands
// every byte on, in order, in pieces the schedule allows; and over the
// platform's HTTP client, a server sees four limited transfers take their
// bodies at the limited rate.
#include "web/rate_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "web/drain_recording_server.h"
#include "web/fetch.h"

namespace zorvika {
namespace {

using Clock = RateSchedule::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Grant {
  Clock::time_point at;
  std::size_t bytes;
};

// `transfers` transfers on one schedule, each asking for its next piece the
// moment its last one was granted (as a fast server keeps them), for 30
// simulated seconds. Pieces arrive in sizes that do not divide the piece size.
std::vector<Grant> BusyTransfers(std::int64_t rate, int transfers) {
  RateSchedule schedule(rate);
  const Clock::time_point start{};
  std::vector<Clock::time_point> ready(static_cast<std::size_t>(transfers), start);
  std::vector<Grant> grants;
  const std::size_t piece = schedule.PieceBytes();
  for (std::size_t n = 0;; ++n) {
    // The transfer whose piece is ready first asks next.
    std::size_t next = 0;
    for (std::size_t t = 1; t < ready.size(); ++t) {
      if (ready[t] < ready[next]) next = t;
    }
    if (ready[next] - start > seconds(30)) break;
    const std::size_t bytes = n % 3 == 0 ? piece : (piece + 1) / 2;
    const Clock::time_point at = schedule.Reserve(bytes, ready[next]);
    EXPECT_GE(at, ready[next]);
    grants.push_back(Grant{at, bytes});
    ready[next] = at;
  }
  return grants;
}

TEST(RateLimit, BusyTransfersShareTheBudgetWithinTenPercentOverAnyTenSeconds) {
  for (const std::int64_t rate : {std::int64_t{1}, std::int64_t{1000}, std::int64_t{512000},
                                  std::int64_t{2097152}, std::int64_t{100} << 20}) {
    for (const int transfers : {1, 4, 16}) {
      const std::vector<Grant> grants = BusyTransfers(rate, transfers);
      // The bytes granted before each grant's time, for sums over any span.
      std::vector<Grant> sorted = grants;
      std::sort(sorted.begin(), sorted.end(), [](const Grant& a, const Grant& b) { return a.at < b.at; });
      std::vector<std::int64_t> before{0};
      for (const Grant& grant : sorted) before.push_back(before.back() + static_cast<std::int64_t>(grant.bytes));
      const auto grantedBefore = [&](Clock::time_point t) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), t,
                                         [](const Grant& grant, Clock::time_point when) { return grant.at < when; });
        return before[static_cast<std::size_t>(at - sorted.begin())];
      };
      const Clock::time_point start{};
      // Windows of 10 s starting every 50 ms from the start on.
      for (milliseconds from(0); from <= milliseconds(20000); from += milliseconds(50)) {
        const std::int64_t bytes = grantedBefore(start + from + seconds(10)) - grantedBefore(start + from);
        const double perSecond = static_cast<double>(bytes) / 10;
        ASSERT_LE(perSecond, 1.10 * static_cast<double>(rate))
            << rate << " B/s, " << transfers << " transfers, from " << from.count() << " ms";
        ASSERT_GE(perSecond, 0.90 * static_cast<double>(rate))
            << rate << " B/s, " << transfers << " transfers, from " << from.count() << " ms";
      }
    }
  }
}

TEST(RateLimit, TheBudgetStartsEmptyAndSavesUpNoMoreThanAQuarterSecondWhenIdle) {
  RateSchedule schedule(4000);  // pieces of 1000 bytes, a bucket of 1000
  const Clock::time_point start{};
  EXPECT_EQ(schedule.Reserve(1000, start), start + milliseconds(250));
  // An hour of idling later: one piece at once, the next a quarter second on.
  const Clock::time_point later = start + std::chrono::hours(1);
  EXPECT_EQ(schedule.Reserve(1000, later), later);
  EXPECT_EQ(schedule.Reserve(1000, later), later + milliseconds(250));
}

TEST(RateLimit, AStopEndsAWaitingPieceAtOnce) {
  RateLimiter limiter(1);  // one byte a second
  std::stop_source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(milliseconds(100));
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  std::size_t taken = 0;
  while (limiter.Take(1, stop.get_token())) ++taken;
  stopper.join();
  EXPECT_EQ(taken, 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(5));
}

class RecordingSink : public BodySink {
 public:
  void BeginResponse(const ResponseStart& response) override { status = response.status; }
  bool Append(const unsigned char* data, std::size_t size) override {
    pieces.push_back(size);
    body.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  int status = 0;
  std::vector<std::size_t> pieces;
  std::string body;
};

TEST(RateLimit, TheSinkHandsEveryByteOnInPiecesTheScheduleAllows) {
  RateLimiter limiter(std::int64_t{64} << 20);  // fast: no test time spent waiting
  RecordingSink inner;
  std::vector<std::int64_t> progress;
  RateLimitedSink sink(inner, limiter, std::stop_token(), [&](std::int64_t received, std::int64_t expected) {
    EXPECT_EQ(expected, 40000);
    progress.push_back(received);
  });
  sink.BeginResponse(ResponseStart{206, "HTTP/1.1 206 Partial Content\r\n\r\n", 40000});
  std::string sent;
  for (int i = 0; i < 40000; ++i) sent += static_cast<char>(i * 7);
  ASSERT_TRUE(sink.Append(reinterpret_cast<const unsigned char*>(sent.data()), 1));
  ASSERT_TRUE(sink.Append(reinterpret_cast<const unsigned char*>(sent.data()) + 1, sent.size() - 1));
  EXPECT_EQ(inner.status, 206);
  EXPECT_EQ(inner.body, sent);
  EXPECT_EQ(inner.pieces, (std::vector<std::size_t>{1, 16384, 16384, 7231}));
  // Each part is reported as it passes, not only once the whole piece has.
  EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 16385, 32769, 40000}));
}

TEST(RateLimit, TheSinkRefusesAPieceOnceTheStopFired) {
  RateLimiter limiter(1000);
  RecordingSink inner;
  std::stop_source stop;
  stop.request_stop();
  RateLimitedSink sink(inner, limiter, stop.get_token());
  const unsigned char byte = 'x';
  EXPECT_FALSE(sink.Append(&byte, 1));
  EXPECT_TRUE(inner.body.empty());
}

// Keeps nothing: only the pace at which the body is taken matters.
class DiscardingSink : public BodySink {
 public:
  void BeginResponse(const ResponseStart&) override {}
  bool Append(const unsigned char*, std::size_t) override { return true; }
};

// Four transfers of one job over the platform's HTTP client, each body taken
// through the shared limiter at the pace the server sees: from the server's
// first body byte to the end of the last transfer, the bodies come at the
// limited rate, within 10 %.
TEST(RateLimit, FourTransfersOverTheNetworkTakeTheirBodiesAtTheLimitedRate) {
  constexpr std::int64_t kRate = 100 * 1024;
  constexpr std::size_t kBody = 96 * 1024;  // 3.75 s for the four at the rate
  testing::DrainRecordingServer server(kBody);
  RateLimiter limiter(kRate);
  std::vector<TransferOutcome> outcomes(4, TransferOutcome::kNotOpened);
  std::vector<Clock::time_point> ended(outcomes.size());
  std::vector<std::thread> transfers;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    transfers.emplace_back([&, i] {
      DiscardingSink discard;
      RateLimitedSink limited(discard, limiter, std::stop_token());
      FetchRequest request;
      request.url = Text(std::string_view(server.Url("/v" + std::to_string(i) + ".mp4")));
      request.sink = &limited;
      outcomes[i] = Fetch(request).outcome;
      ended[i] = Clock::now();
    });
  }
  for (std::thread& transfer : transfers) transfer.join();

  for (const TransferOutcome outcome : outcomes) ASSERT_EQ(outcome, TransferOutcome::kComplete);
  const std::vector<testing::DrainRecordingServer::Sent> record = server.Record();
  ASSERT_EQ(record.back().allBytes, static_cast<std::int64_t>(4 * kBody));
  const double seconds =
      std::chrono::duration<double>(*std::max_element(ended.begin(), ended.end()) - record.front().at).count();
  const double perSecond = static_cast<double>(4 * kBody) / seconds;
  std::printf("4 x %zu bytes at %lld B/s: %.3f s, %.0f B/s (%.1f %% of the limit)\n", kBody,
              static_cast<long long>(kRate), seconds, perSecond, 100 * perSecond / static_cast<double>(kRate));
  EXPECT_GE(perSecond, 0.90 * static_cast<double>(kRate));
  EXPECT_LE(perSecond, 1.10 * static_cast<double>(kRate));
}

}  // namespace
}  // namespace zorvika
