// The one way a job's events reach its observer: one at a time, whichever
// thread reports them, and none once the job was told to stop.
#pragma once

#include <functional>
#include <mutex>
#include <stop_token>

#include "batch/job/job_events.h"

namespace zorvika {

class EventGate {
 public:
  EventGate(JobObserver& observer, std::stop_token stop) : observer_(observer), stop_(std::move(stop)) {}
  EventGate(const EventGate&) = delete;
  EventGate& operator=(const EventGate&) = delete;

  // Hands one event to the observer, unless the stop token fired.
  // gate.Send([&](JobObserver& observer) { observer.PageStarted(page); });
  void Send(const std::function<void(JobObserver&)>& event);

  // Whether the job was told to stop.
  bool Stopped() const { return stop_.stop_requested(); }

 private:
  JobObserver& observer_;
  std::stop_token stop_;
  std::mutex mutex_;  // held while the observer handles an event
};

}  // namespace zorvika
