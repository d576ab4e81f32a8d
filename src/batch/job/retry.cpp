/*
 * Runs one attempt, then one more after each pause in turn. With two pauses there are at most
 * three attempts and two waits.
 */
#include "batch/job/retry.h"

#include <cstddef>

namespace zorvika {

bool RetryWithPauses(const BatchContext& context, const std::function<bool()>& attempt) {
  for (std::size_t made = 0; made <= context.retryPauses.size(); ++made) {
    if (made > 0 && !PauseUnlessStopped(context.retryPauses[made - 1], context.stop)) return false;
    if (attempt()) return true;
  }
  return false;
}

}  // namespace zorvika
