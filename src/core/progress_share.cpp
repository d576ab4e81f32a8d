/*
 * Turns received and expected byte counts into a whole, clamped percent, or -1.
 */
#include "core/progress_share.h"

namespace zorvika {

int ProgressPercent(std::int64_t received, std::int64_t expected) {
  if (expected <= 0) return -1;
  if (received <= 0) return 0;
  if (received >= expected) return 100;
  // Truncates: 199 of 200 gives 99.
  return static_cast<int>(received * 100 / expected);
}

}  // namespace zorvika
