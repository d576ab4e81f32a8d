// The download of the videos listed for one page: every row of the result list
// in turn, each written into its page folder under its title.
#pragma once

#include "batch/job/job_context.h"
#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"
#include "core/text.h"

namespace zorvika {

// Downloads every row of the result list into the page's folder, showing each
// row's status in its last column. Returns when every row present at the start
// has been handled, or at once when context.stop fires.
void DownloadRows(WindowControls& controls, const Text& pageNumber, const BatchContext& context);

}  // namespace zorvika
