// The spacing of a job's requests: one schedule for the whole job, which every
// request waits on before it starts, so that parallel transfers together keep
// the least time between two starts that the job was given.
#pragma once

#include <chrono>
#include <mutex>
#include <random>
#include <stop_token>

#include "batch/job/job_context.h"

namespace zorvika {

// Shared by every transfer of one job; used from any thread.
// RequestSchedule schedule(context.requestSpacing);
// if (schedule.WaitForTurn(context.stop)) Fetch(request);
class RequestSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RequestSchedule(RequestSpacing spacing);
  RequestSchedule(const RequestSchedule&) = delete;
  RequestSchedule& operator=(const RequestSchedule&) = delete;

  // Returns once a request may start: at once for the job's first request or
  // without spacing; otherwise once the gap drawn after the last start has
  // passed, measured from when that start was granted. The request that
  // returns is granted its start then, and the next gap is drawn. Ends early
  // with false once `stop` fires (within the slice of core/pause.h); nothing
  // is granted then.
  bool WaitForTurn(const std::stop_token& stop);

 private:
  // The start granted now when the gap has passed; otherwise how long is left.
  Clock::duration TryToStart();
  Clock::duration DrawGap();

  const RequestSpacing spacing_;
  std::mutex mutex_;
  bool started_ = false;          // a start was granted
  Clock::time_point nextStart_;   // the earliest next start, once started_
  std::mt19937_64 random_;
};

}  // namespace zorvika
