/*
 * Sets up the toolkit session and the error handlers, builds the main window with the site host
 * taken from the settings file, and runs the event loop until it ends.
 */
#include "app/window/startup.h"

#include <string>

#include "app/settings/settings_file.h"
#include "app/window/main_window.h"
#include "app/window/window_job.h"
#include "app/toolkit/toolkit.h"
#include "core/run_time_error.h"

namespace zorvika {

void InstallRunTimeErrorMessageBox() {
  SetRunTimeErrorReporter([](const std::string& message) { ShowFatalMessage(Text(message)); });
}

int RunProgram(int& argc, char** argv) {
  ToolkitSession toolkit(argc, argv);
  InstallOutOfMemoryHandler();
  InstallRunTimeErrorMessageBox();
  const std::filesystem::path settingsFile = DefaultSettingsFile();
  // The window is declared after the toolkit, so it is destroyed first, stopping any job, once the
  // loop has returned.
  MainWindow window(WithSettingsSite(DefaultBatchContext(), settingsFile), settingsFile, DefaultWindowStateFile());
  const int exitCode = toolkit.RunEventLoop();
  SetRunTimeErrorReporter(nullptr);  // the window thread's event loop has ended
  return exitCode;
}

}  // namespace zorvika
