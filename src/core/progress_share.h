// The share of a download received so far, as every view of it shows it: the
// status cell's progress bar of each toolkit backend and the terminal's line.
#pragma once

#include <cstdint>

namespace zorvika {

// The share in percent (0 to 100, clamped), or -1 when the expected size is
// unknown or 0 (a bar then shows that work goes on without a share).
// ProgressPercent(50, 200) == 25; ProgressPercent(300, 200) == 100; ProgressPercent(10, -1) == -1.
int ProgressPercent(std::int64_t received, std::int64_t expected);

}  // namespace zorvika
