#include "batch/job/retry.h"

#include <algorithm>
#include <cstddef>
#include <thread>

namespace zorvika {

bool RetryWithPauses(const BatchContext& context, const std::function<bool()>& attempt) {
  for (std::size_t made = 0; made <= context.retryPauses.size(); ++made) {
    if (made > 0 && !PauseUnlessStopped(context.retryPauses[made - 1], context.stop)) return false;
    if (attempt()) return true;
  }
  return false;
}

// The token is polled in short slices instead of waking the pause through a
// std::stop_callback (as condition_variable_any's wait with a token does): with
// MinGW's libstdc++ (no futex), removing a callback that another thread ran
// waits on a semaphore whose wake-up can be lost, and the job hung there.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::stop_token& stop) {
  constexpr std::chrono::milliseconds kSlice{50};
  const auto end = std::chrono::steady_clock::now() + pause;
  while (!stop.stop_requested()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return true;
    std::this_thread::sleep_for(std::min(left, kSlice));
  }
  return false;
}

}  // namespace zorvika
