// The settings turned into a batch job's context, in one place for the
// command line and the window.
#pragma once

#include "app/settings/settings.h"
#include "batch/job/job_context.h"

namespace zorvika {

// `context` with what `settings` sets: the site and the output folder when
// given (the output folder is then used as it is, never replaced by the user's
// videos folder), and the parallel transfers, skip-existing, the archive, the
// stop at a saved row, the proxy, the rate limit, the pause between requests,
// the command after each saved video and the file times always.
void ApplySettings(const Settings& settings, BatchContext& context);

}  // namespace zorvika
