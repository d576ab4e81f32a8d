/*
 * Checks the stop token under the mutex, so events from different threads never overlap.
 */
#include "batch/job/event_gate.h"

namespace zorvika {

void EventGate::Send(const std::function<void(JobObserver&)>& event) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (stop_.stop_requested()) return;
  event(observer_);
}

}  // namespace zorvika
