#include "core/pause.h"

#include <algorithm>
#include <thread>

namespace zorvika {

// The token is polled in short slices instead of waking the pause through a
// std::stop_callback (as condition_variable_any's wait with a token does): with
// MinGW's libstdc++ (no futex), removing a callback that another thread ran
// waits on a semaphore whose wake-up can be lost, and the job hung there.
bool PauseUnlessStopped(std::chrono::nanoseconds pause, const std::stop_token& stop) {
  constexpr std::chrono::nanoseconds kSlice = std::chrono::milliseconds(50);
  const auto end = std::chrono::steady_clock::now() + pause;
  while (!stop.stop_requested()) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(left, kSlice));
  }
  return false;
}

}  // namespace zorvika
