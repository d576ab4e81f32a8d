#include "web/rate_limit.h"

#include <algorithm>

#include "core/pause.h"

namespace zorvika {
namespace {

constexpr std::size_t kLargestPiece = 16 * 1024;

}  // namespace

RateSchedule::RateSchedule(std::int64_t bytesPerSecond)
    : bytesPerSecond_(std::max<std::int64_t>(1, bytesPerSecond)),
      burst_(std::chrono::milliseconds(250)),
      pieceBytes_(static_cast<std::size_t>(
          std::clamp<std::int64_t>(bytesPerSecond_ / 4, 1, static_cast<std::int64_t>(kLargestPiece)))) {}

RateSchedule::Clock::time_point RateSchedule::Reserve(std::size_t bytes, Clock::time_point now) {
  // The time `bytes` take at the rate, in nanoseconds; bytes * 10^9 stays far
  // below 2^63 for the pieces asked for (and a larger count is cut to a piece).
  const auto cost = std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(bytes, pieceBytes_)) *
                                             1'000'000'000 / bytesPerSecond_);
  if (!started_) {
    due_ = now + burst_;  // an empty bucket: no burst as the job begins
    started_ = true;
  }
  // An idle budget does not save up more than the bucket holds.
  due_ = std::max(due_, now) + cost;
  return std::max(now, due_ - burst_);
}

bool RateLimiter::Take(std::size_t bytes, const std::stop_token& stop) {
  RateSchedule::Clock::time_point at;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    at = schedule_.Reserve(bytes, RateSchedule::Clock::now());
  }
  const auto wait = at - RateSchedule::Clock::now();
  if (wait <= std::chrono::nanoseconds::zero()) return !stop.stop_requested();
  return PauseUnlessStopped(wait, stop);
}

void RateLimitedSink::BeginResponse(const ResponseStart& response) {
  received_ = 0;
  expected_ = response.expected;
  inner_.BeginResponse(response);
}

bool RateLimitedSink::Append(const unsigned char* data, std::size_t size) {
  const std::size_t piece = limiter_.PieceBytes();
  for (std::size_t offset = 0; offset < size; offset += piece) {
    const std::size_t part = std::min(piece, size - offset);
    if (!limiter_.Take(part, stop_)) return false;
    if (!inner_.Append(data + offset, part)) return false;
    received_ += static_cast<std::int64_t>(part);
    if (progress_) progress_(received_, expected_);
  }
  return true;
}

}  // namespace zorvika
