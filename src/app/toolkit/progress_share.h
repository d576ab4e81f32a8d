// The share of a download that a status cell's progress bar shows, the same
// for every toolkit backend.
#pragma once

#include <cstdint>

namespace zorvika {

// The bar's fill in percent (0 to 100), or -1 when the expected size is unknown
// (the bar then shows that work goes on without a share). ProgressPercent(50, 200) == 25.
int ProgressPercent(std::int64_t received, std::int64_t expected);

}  // namespace zorvika
