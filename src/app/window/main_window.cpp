#include "app/window/main_window.h"

#include <utility>

#include "app/job_view/main_window_controls.h"
#include "app/window/window_job.h"
#include "app/window/about_window.h"
#include "app/window/window_layouts.h"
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

MainWindow::MainWindow(BatchContext jobContext, std::filesystem::path settingsFile)
    : jobContext_(std::move(jobContext)), settingsFile_(std::move(settingsFile)) {
  WindowEvents events;
  events.clicked = [this](ToolkitWindow&, const Text& button) { OnClicked(button); };
  events.closing = [this](ToolkitWindow&) { StopJob(); };
  window_ = LoadWindow(MainWindowLayout(jobContext_.siteHost), std::move(events));
}

MainWindow::~MainWindow() { StopJob(); }

void MainWindow::OnClicked(const Text& button) {
  if (button == kStartButton) {
    // The job disables the button itself as its first steps; a second click
    // that arrives before then is ignored, so one job runs at a time.
    if (worker_.Running()) return;
    jobStop_ = std::stop_source();
    BatchContext context = jobContext_;
    context.stop = jobStop_.get_token();
    worker_.Start([this, context] { RunWindowJob(*window_, context, settingsFile_); });
  } else if (button == kAboutButton) {
    ShowAboutWindow();
  }
}

void MainWindow::StopJob() {
  if (!worker_.Running()) {
    worker_.Join();
    return;
  }
  jobStop_.request_stop();
  worker_.Join();
}

}  // namespace zorvika
