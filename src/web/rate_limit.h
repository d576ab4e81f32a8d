// One budget of body bytes a second shared by several transfers: the schedule
// that decides when a piece may be taken (a token bucket kept as the time its
// last byte is due), the limiter that waits for it, and the body sink that puts
// every piece of a transfer through the limiter, whichever backend delivers it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>

#include "web/transfer.h"

namespace zorvika {

// When pieces of a shared budget may be taken. The bucket holds a quarter of a
// second's bytes and starts empty: over any span of T seconds at most
// rate * (T + 0.25) bytes plus one piece are granted (from the start on, rate * T
// plus one piece), and a budget kept busy is used in full.
// RateSchedule schedule(65536); auto at = schedule.Reserve(16384, now); // at == now + 250 ms
class RateSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // bytesPerSecond above 0.
  explicit RateSchedule(std::int64_t bytesPerSecond);

  // Books `bytes` at `now` and returns when they may be taken (`now` or later);
  // later calls queue behind it, so the waiting transfers take turns.
  Clock::time_point Reserve(std::size_t bytes, Clock::time_point now);

  // The largest piece taken at once: a quarter of a second's bytes, at most 16 KiB, at least 1.
  std::size_t PieceBytes() const { return pieceBytes_; }

 private:
  std::int64_t bytesPerSecond_;
  std::chrono::nanoseconds burst_;
  std::size_t pieceBytes_;
  bool started_ = false;
  Clock::time_point due_{};  // when every byte booked so far is paid for
};

// A RateSchedule that waits: shared by a job's transfers, used from any thread.
class RateLimiter {
 public:
  explicit RateLimiter(std::int64_t bytesPerSecond) : schedule_(bytesPerSecond) {}
  RateLimiter(const RateLimiter&) = delete;
  RateLimiter& operator=(const RateLimiter&) = delete;

  // Waits until `bytes` (at most PieceBytes()) may be taken. False when `stop`
  // fired first; the wait ends at once then.
  bool Take(std::size_t bytes, const std::stop_token& stop);

  std::size_t PieceBytes() const { return schedule_.PieceBytes(); }

 private:
  std::mutex mutex_;
  RateSchedule schedule_;
};

// A body sink that hands each piece on to `inner` in parts of at most
// PieceBytes(), each once the limiter grants it, and tells `progress` (when
// given) the response's body bytes handed on so far after each part: a piece
// may take seconds to pass, longer than a transport waits between its own
// progress reports. A stop while it waits refuses the piece (the transfer
// ends, its stop token having fired).
// RateLimitedSink limited(file, jobLimiter, context.stop, observer); request.sink = &limited;
class RateLimitedSink : public BodySink {
 public:
  RateLimitedSink(BodySink& inner, RateLimiter& limiter, std::stop_token stop, TransferObserver progress = nullptr)
      : inner_(inner), limiter_(limiter), stop_(std::move(stop)), progress_(std::move(progress)) {}

  void BeginResponse(const ResponseStart& response) override;
  bool Append(const unsigned char* data, std::size_t size) override;

  // The sink the pieces go on to.
  BodySink& inner() const { return inner_; }

 private:
  BodySink& inner_;
  RateLimiter& limiter_;
  std::stop_token stop_;
  TransferObserver progress_;
  std::int64_t received_ = 0;
  std::int64_t expected_ = -1;
};

}  // namespace zorvika
