// The tool's main window: the page range, the result list, the log and the
// buttons. The download button runs the batch job on a worker thread, whose
// changes reach the window through a queue (queued_controls.h) so that the
// job never waits for the window; 停止 stops it, and the window then shows
// its end; the About button opens the About window, and 设置... the settings
// window. Each row of the list offers its actions (row_actions.h): a double
// click opens a saved video, its pop-up menu opens its folder, tries failed
// rows again as a job of their own, or copies the video's address. Closing
// the window stops a running job.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/job_view/main_window_job.h"
#include "app/job_view/window_rows.h"
#include "app/window/open_path.h"
#include "app/window/row_actions.h"
#include "app/toolkit/queued_controls.h"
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
  // with `jobContext`, its stop token replaced by one that 停止 and closing
  // the window fire, and the settings of `settingsFile` read at each start
  // (RunWindowJob; none when empty); 标签1 shows jobContext.siteHost. The
  // page boxes and the window's place come from `stateFile` (window_state.h;
  // none when empty), which keeps them again at each job's start and when the
  // window closes.
  explicit MainWindow(BatchContext jobContext, std::filesystem::path settingsFile = {},
                      std::filesystem::path stateFile = {});
  // Stops a running job as closing does, then destroys the window.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  ToolkitWindow& window() { return *window_; }

  // True from a click on "解析并下载" until the window has shown the job's
  // end (every change of the job is then in the window), or it was closed.
  bool JobRunning() const { return jobActive_; }

  // The list's rows as the jobs have shown them so far.
  const WindowRows& rows() const { return rows_; }

  // Carries out `action` on list row `row` as its menu entry does (nothing
  // for a row the list does not show, or an action the row's menu does not
  // offer enabled now).
  void DoRowAction(RowAction action, int row);

 private:
  void OnClicked(const Text& button);
  void StartJob();
  // 设置...: the settings window for the file the jobs read (settingsFile_,
  // or DefaultSettingsFile() when that is empty); not while a job runs.
  void ShowSettings();
  // 停止: tells the running job to stop; the window shows its end once the
  // job has returned.
  void StopJobByButton();
  // On the window thread, after every change the job made: the end of the
  // job (nothing when it did not start), 停止 disabled, 解析并下载 enabled,
  // and a request for the user's attention when the window is not active.
  void ShowEnd(const std::optional<WindowJobEnd>& end);
  // Keeps the page boxes' texts and the window's place in the state file.
  void RememberState();
  // The window goes: nothing more of the job is shown; tells a running job to
  // stop and waits for it while the window keeps handling events.
  void StopJobForClosing();

  // Runs `job` on the worker thread with a fresh stop token, as a job of the
  // download button: its changes go through the queue, the list's rows to
  // rows_, and the window shows its end; 停止 stops it.
  using WorkerJob = std::function<std::optional<WindowJobEnd>(
      WindowControls& controls, const BatchContext& context, const std::function<void(const RowsChange&)>& rowsChanged)>;
  void RunOnWorker(WorkerJob job);
  // Double click or Enter on a row; the pop-up menu of a row.
  void OnRowActivated(int row);
  void OnRowMenu(int row);
  // Fetches the list rows `listRows` again (RunWindowRetryJob).
  void RetryRows(const std::vector<int>& listRows);
  // What tells the log that the system could not open `path`: callable from
  // any thread; no line once the window is gone.
  OpenFailed OpenFailureLog(const std::filesystem::path& path);

  BatchContext jobContext_;
  std::filesystem::path settingsFile_;
  std::filesystem::path stateFile_;
  std::stop_source jobStop_;  // a fresh one for every job
  std::unique_ptr<ToolkitWindow> window_;
  std::unique_ptr<QueuedControls> jobControls_;  // window_ as the job changes it
  bool jobActive_ = false;
  WindowRows rows_;  // changed on the window thread, in step with the list
  // Alive as long as the window: what another thread posts for the window
  // checks it on the window thread.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  WorkerThread worker_;  // declared last: joined before the window goes
};

}  // namespace zorvika
