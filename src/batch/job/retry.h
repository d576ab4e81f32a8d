// The bounded repetition of a request: a listing page or a video is asked for
// again after a pause when an attempt fails, up to the job's bound. A stop ends
// a pause at once.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

#include "batch/job/job_context.h"
#include "core/pause.h"

namespace zorvika {

// Calls `attempt` until it returns true, at most context.retryPauses.size() + 1
// times, waiting retryPauses[i] before attempt i + 2. Returns false when every
// attempt failed or the stop token fired during a pause.
// RetryWithPauses(context, [&] { return Succeeded(Fetch(request)); });
bool RetryWithPauses(const BatchContext& context, const std::function<bool()>& attempt);

}  // namespace zorvika
