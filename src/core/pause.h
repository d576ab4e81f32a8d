// A wait that a stop token ends at once: the pauses between a job's requests,
// the wait a site asked for and the rate limit's wait all go through it.
#pragma once

#include <chrono>
#include <stop_token>

namespace zorvika {

// Waits for `pause`, ending early when `stop` fires. True when the whole pause
// passed without a stop.
// PauseUnlessStopped(std::chrono::milliseconds(500), context.stop)
bool PauseUnlessStopped(std::chrono::nanoseconds pause, const std::stop_token& stop);

}  // namespace zorvika
