// RequestSchedule: the time of the last granted start and the gap drawn after
// it, under one lock. A waiting request sleeps until the gap has passed and
// looks again: another one may have been granted the start meanwhile, and the
// time of each grant is the clock's when it is made, so two grants are never
// closer than the gap, however the threads are scheduled.
#include "batch/job/request_schedule.h"

#include <algorithm>

#include "core/pause.h"

namespace zorvika {

RequestSchedule::RequestSchedule(RequestSpacing spacing)
    : spacing_{spacing.least, std::max(spacing.least, spacing.most)}, random_(std::random_device{}()) {}

bool RequestSchedule::WaitForTurn(const std::stop_token& stop) {
  if (!spacing_.spaced()) return !stop.stop_requested();
  while (!stop.stop_requested()) {
    const Clock::duration left = TryToStart();
    if (left <= Clock::duration::zero()) return true;
    if (!PauseUnlessStopped(left, stop)) return false;
  }
  return false;
}

RequestSchedule::Clock::duration RequestSchedule::TryToStart() {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = Clock::now();
  if (started_ && now < nextStart_) return nextStart_ - now;
  started_ = true;
  nextStart_ = now + DrawGap();
  return Clock::duration::zero();
}

RequestSchedule::Clock::duration RequestSchedule::DrawGap() {
  if (spacing_.least == spacing_.most) return spacing_.least;
  std::uniform_int_distribution<std::int64_t> gap(spacing_.least.count(), spacing_.most.count());
  return std::chrono::microseconds(gap(random_));
}

}  // namespace zorvika
