#include "app/window/main_window.h"

#include <utility>

#include "app/job_view/job_end_view.h"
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
  events.closing = [this](ToolkitWindow&) {
    RememberState();
    StopJobForClosing();
  };
  WindowLayout layout = MainWindowLayout(jobContext_.siteHost);
  if (!stateFile_.empty()) layout = WithRememberedState(std::move(layout), ReadWindowState(stateFile_));
  window_ = LoadWindow(layout, std::move(events));
  jobControls_ = std::make_unique<QueuedControls>(*window_);
}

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

void MainWindow::StartJob() {
  // The job disables the button itself as its first steps; a second click
  // that arrives before then is ignored, so one job runs at a time.
  if (jobActive_) return;
  RememberState();
  worker_.Join();  // the last job's thread, which has shown its end already
  jobStop_ = std::stop_source();
  BatchContext context = jobContext_;
  context.stop = jobStop_.get_token();
  QueuedControls* controls = jobControls_.get();
  const bool started = worker_.Start([this, controls, context] {
    const std::optional<WindowJobEnd> end = RunWindowJob(*controls, context, settingsFile_);
    controls->Then([this, end] { ShowEnd(end); });
  });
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

void MainWindow::StopJobByButton() {
  if (!jobActive_) return;
  window_->SetEnabled(kStopButton, false);
  jobStop_.request_stop();
}

void MainWindow::ShowEnd(const std::optional<WindowJobEnd>& end) {
  if (end) ShowJobEnd(*window_, *end);
  window_->ShowTaskbarProgress(end ? TaskbarProgressAtEnd(end->counts) : TaskbarProgress{});
  window_->SetEnabled(kStopButton, false);
  window_->SetEnabled(kStartButton, true);
  window_->SetEnabled(kSettingsButton, true);
  jobActive_ = false;
  if (end) RequestAttention(*window_);
}

void MainWindow::RememberState() {
  if (stateFile_.empty()) return;
  WindowState state;
  state.firstPage = window_->GetText(kFirstPageBox);
  state.lastPage = window_->GetText(kLastPageBox);
  state.place = PlaceOfWindow(*window_);
  WriteWindowState(stateFile_, state);  // a state not kept costs only the defaults at the next start
}

void MainWindow::StopJobForClosing() {
  jobControls_->Detach();
  jobActive_ = false;
  jobStop_.request_stop();
  worker_.Join();
}

}  // namespace zorvika
