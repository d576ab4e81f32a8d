/*
 * Drives the main window: toolkit events reach this object through lambdas, and clicks start, stop
 * or configure a job, or act on a list row. Every job goes through RunOnWorker, which gives it a
 * fresh stop token and the QueuedControls wrapper. Its row changes and its end are queued back
 * with Then, and the window thread applies them to rows_ and the window. jobActive_ blocks a
 * second job and the settings window while a job runs, and ShowEnd clears it. Closing detaches the
 * queue, stops the job and joins the worker; alive_ lets late open-failure callbacks see that the
 * window is gone.
 */
#include "app/window/main_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/job_view/job_end_view.h"
#include "app/job_view/job_words.h"
#include "app/toolkit/window_thread.h"
#include "app/window/open_path.h"
#include "app/job_view/main_window_controls.h"
#include "app/job_view/taskbar_progress.h"
#include "app/window/window_job.h"
#include "app/window/about_window.h"
#include "app/window/settings_window.h"
#include "app/settings/settings_file.h"
#include "app/window/window_layouts.h"
#include "app/window/window_state.h"
#include "batch/files/output_folder.h"
#include "batch/job/site_host.h"

namespace zorvika {

// Both output fields come from one DefaultOutputFolder() call, so they describe the same folder.
BatchContext DefaultBatchContext() {
  BatchContext context;
  context.siteHost = SiteHost();
  const OutputFolder output = DefaultOutputFolder();
  context.programDirectory = output.folder;
  context.videosBelowUserFolder = output.belowUserFolder;
  return context;
}

MainWindow::MainWindow(BatchContext jobContext, std::filesystem::path settingsFile, std::filesystem::path stateFile)
    : jobContext_(std::move(jobContext)), settingsFile_(std::move(settingsFile)), stateFile_(std::move(stateFile)) {
  WindowEvents events;
  events.clicked = [this](ToolkitWindow&, const Text& button) { OnClicked(button); };
  // The state is kept before the job is stopped, while the page boxes can still be read.
  events.closing = [this](ToolkitWindow&) {
    RememberState();
    StopJobForClosing();
  };
  // Only rows of the result list lead to actions; events from any other list are ignored.
  events.rowActivated = [this](ToolkitWindow&, const Text& list, int row) {
    if (list == kResultList) OnRowActivated(row);
  };
  events.rowMenu = [this](ToolkitWindow&, const Text& list, int row) {
    if (list == kResultList) OnRowMenu(row);
  };
  WindowLayout layout = MainWindowLayout(jobContext_.siteHost);
  // The remembered page boxes and place are merged into the layout before the window is built, so
  // they show from the first frame.
  if (!stateFile_.empty()) layout = WithRememberedState(std::move(layout), ReadWindowState(stateFile_));
  window_ = LoadWindow(layout, std::move(events));
  // Built from *window_, so it must come after LoadWindow.
  jobControls_ = std::make_unique<QueuedControls>(*window_);
}

// Stops and joins any job before the members, the window and the queue among them, are destroyed;
// after a close this is the second call.
MainWindow::~MainWindow() { StopJobForClosing(); }

void MainWindow::OnClicked(const Text& button) {
  if (button == kStartButton) {
    StartJob();
  } else if (button == kStopButton) {
    StopJobByButton();
  } else if (button == kAboutButton) {
    ShowAboutWindow();
  } else if (button == kSettingsButton) {
    ShowSettings();
  }
}

// The job reads settingsFile_ afresh on the worker thread at each start.
void MainWindow::StartJob() {
  RunOnWorker([this](WindowControls& controls, const BatchContext& context,
                     const std::function<void(const RowsChange&)>& rowsChanged) {
    return RunWindowJob(controls, context, settingsFile_, rowsChanged);
  });
}

void MainWindow::RunOnWorker(WorkerJob job) {
  // The job disables the button itself as its first steps; a second click
  // that arrives before then is ignored, so one job runs at a time.
  if (jobActive_) return;
  RememberState();
  worker_.Join();  // the last job's thread, which has shown its end already
  // A new stop_source for each job, so a stop requested for the last job does not carry over to
  // this one.
  jobStop_ = std::stop_source();
  // The job gets a copy of the context, with only its stop token replaced.
  BatchContext context = jobContext_;
  context.stop = jobStop_.get_token();
  QueuedControls* controls = jobControls_.get();
  const bool started = worker_.Start([this, controls, context, job = std::move(job)] {
    const auto rowsChanged = [this, controls](const RowsChange& change) {
      // Each change is queued to the window thread, and rows_ is updated there.
      controls->Then([this, change] { rows_.Apply(change); });
    };
    const std::optional<WindowJobEnd> end = job(*controls, context, rowsChanged);
    // Queued after every change the job made, so ShowEnd sees the finished list; a nullopt end
    // (the job never started) still re-enables the buttons.
    controls->Then([this, end] { ShowEnd(end); });
  });
  // If the thread could not start, nothing is marked running and the buttons stay as they were.
  if (!started) return;
  jobActive_ = true;
  window_->SetEnabled(kStopButton, true);
  window_->SetEnabled(kSettingsButton, false);  // the job has read its settings
}

void MainWindow::ShowSettings() {
  if (jobActive_) return;
  // The file the next job reads afresh at its start.
  ShowSettingsWindow(settingsFile_.empty() ? DefaultSettingsFile() : settingsFile_);
}

void MainWindow::OnRowActivated(int row) {
  const WindowRow* shown = rows_.At(row);
  if (shown == nullptr) return;
  if (const std::optional<RowAction> action = RowActivation(*shown)) DoRowAction(*action, row);
}

void MainWindow::OnRowMenu(int row) {
  const WindowRow* shown = rows_.At(row);
  if (shown == nullptr) return;
  // The menu is built from the current state: whether any row failed and whether a job runs.
  const std::vector<MenuEntry> menu =
      RowMenu(*shown, RowMenuContext{.anyFailedRow = !rows_.FailedRows().empty(), .jobRunning = jobActive_});
  // The chosen id is cast back to RowAction, and DoRowAction checks it against the menu again.
  if (const std::optional<int> chosen = ChooseFromMenu(*window_, menu)) DoRowAction(static_cast<RowAction>(*chosen), row);
}

void MainWindow::DoRowAction(RowAction action, int row) {
  const WindowRow* shown = rows_.At(row);
  if (shown == nullptr) return;
  // The rules of the menu decide here too: an action it does not offer
  // enabled now does nothing.
  const std::vector<MenuEntry> menu =
      RowMenu(*shown, RowMenuContext{.anyFailedRow = !rows_.FailedRows().empty(), .jobRunning = jobActive_});
  // Example: a failed row while a job runs has kRetry in its menu but disabled, so offered is
  // false and nothing happens.
  const bool offered = std::any_of(menu.begin(), menu.end(), [action](const MenuEntry& entry) {
    return entry.id == static_cast<int>(action) && entry.enabled;
  });
  if (!offered) return;
  // savedFile is non-empty for both open actions, because RowMenu offers them only for a row whose
  // file is on disk.
  const std::filesystem::path file = shown->savedFile;
  switch (action) {
    case RowAction::kOpenVideo:
      OpenWithSystem(file, OpenFailureLog(file));
      break;
    case RowAction::kOpenFolder:
      ShowInFolder(file, OpenFailureLog(file));
      break;
    case RowAction::kRetry:
      RetryRows({row});
      break;
    case RowAction::kRetryAllFailed:
      // The failed rows are collected at the moment the entry is chosen.
      RetryRows(rows_.FailedRows());
      break;
    case RowAction::kCopyAddress:
      CopyToClipboard(shown->listed.address);
      break;
  }
}

void MainWindow::RetryRows(const std::vector<int>& listRows) {
  std::vector<RetriedRow> retried;
  for (const int row : listRows) {
    // Rows the list no longer shows are dropped; if none remain, no job starts.
    if (const WindowRow* shown = rows_.At(row)) retried.push_back(RetriedRow{.listRow = row, .listed = shown->listed});
  }
  if (retried.empty()) return;
  RunOnWorker([this, retried](WindowControls& controls, const BatchContext& context,
                              const std::function<void(const RowsChange&)>& rowsChanged) {
    // retried is captured by value, so the worker thread holds its own copy of the rows.
    return RunWindowRetryJob(controls, context, settingsFile_, retried, rowsChanged);
  });
}

OpenFailed MainWindow::OpenFailureLog(const std::filesystem::path& path) {
  // Told on any thread, possibly after the window is gone: the window is only
  // touched on the window thread, and only while it lives.
  return [this, alive = std::weak_ptr<int>(alive_), path](const std::string& why) {
    PostToWindowThread([this, alive, path, why] {
      // alive_ expires when the MainWindow is destroyed, so a late failure adds no log line.
      if (alive.expired()) return;
      window_->AppendText(kLogBox, LogLine(OpenFailedMessage(path, why)));
    });
  };
}

void MainWindow::StopJobByButton() {
  if (!jobActive_) return;
  // Only Stop is disabled here; jobActive_ stays true until ShowEnd, so Start and Settings remain
  // blocked until the job has returned.
  window_->SetEnabled(kStopButton, false);
  jobStop_.request_stop();
}

void MainWindow::ShowEnd(const std::optional<WindowJobEnd>& end) {
  if (end) ShowJobEnd(*window_, *end);
  // With no end, the taskbar progress goes back to its default.
  window_->ShowTaskbarProgress(end ? TaskbarProgressAtEnd(end->counts) : TaskbarProgress{});
  window_->SetEnabled(kStopButton, false);
  window_->SetEnabled(kStartButton, true);
  window_->SetEnabled(kSettingsButton, true);
  // Cleared only after the end is shown, so every change of the job is already in the window.
  jobActive_ = false;
  // Attention is requested only for a job that actually ran.
  if (end) RequestAttention(*window_);
}

void MainWindow::RememberState() {
  // With no state file, nothing is kept.
  if (stateFile_.empty()) return;
  WindowState state;
  state.firstPage = window_->GetText(kFirstPageBox);
  state.lastPage = window_->GetText(kLastPageBox);
  state.place = PlaceOfWindow(*window_);
  WriteWindowState(stateFile_, state);  // a state not kept costs only the defaults at the next start
}

void MainWindow::StopJobForClosing() {
  // After Detach, changes the job still queues no longer reach the window.
  jobControls_->Detach();
  jobActive_ = false;
  jobStop_.request_stop();
  // Waits for the worker thread to return after the stop request.
  worker_.Join();
}

}  // namespace zorvika
