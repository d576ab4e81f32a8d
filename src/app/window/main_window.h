// The tool's main window: the page range, the result list, the log and the two
// buttons. The download button runs the batch job on a worker thread; the About
// button opens the About window. Closing the window stops a running job.
#pragma once

#include <filesystem>
#include <memory>
#include <stop_token>

#include "app/toolkit/toolkit.h"
#include "app/toolkit/worker_thread.h"
#include "batch/job/job_context.h"
#include "core/text.h"

namespace zorvika {

// The context of the jobs of the real program: SiteHost() and
// DefaultOutputFolder() (batch/job/site_host.h, batch/files/output_folder.h),
// the default pauses between requests.
BatchContext DefaultBatchContext();

class MainWindow {
 public:
  // Builds the window from its layout and shows it; the caller goes on at once
  // while the window stays up. Each job started by "解析并下载" runs RunBatch
  // with `jobContext`, its stop token replaced by one the window fires when it
  // closes, and the settings of `settingsFile` read at each start
  // (RunWindowJob; none when empty); 标签1 shows jobContext.siteHost.
  explicit MainWindow(BatchContext jobContext, std::filesystem::path settingsFile = {});
  // Stops a running job as closing does, then destroys the window.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  ToolkitWindow& window() { return *window_; }

  // True while a job started from this window runs.
  bool JobRunning() const { return worker_.Running(); }

 private:
  void OnClicked(const Text& button);
  // Tells a running job to stop and waits for it while the window keeps
  // handling events (the job may be waiting on a control call).
  void StopJob();

  BatchContext jobContext_;
  std::filesystem::path settingsFile_;
  std::stop_source jobStop_;  // a fresh one for every job
  std::unique_ptr<ToolkitWindow> window_;
  WorkerThread worker_;  // declared last: joined before the window goes
};

}  // namespace zorvika
