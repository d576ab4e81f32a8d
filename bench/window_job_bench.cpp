// bench_window_job: one job of the main window, timed from the click on
// 解析并下载 until the window shows the job's end (every row, status and log
// line drawn). Runs the real window of this build's toolkit: Qt on the
// platform QT_QPA_PLATFORM names (offscreen by default), or Win32 (under Wine
// on Linux), with the settings file given (site, output, parallel, as the
// command line reads them). Prints the seconds taken.
//
//   bench_window_job SETTINGS_FILE FIRST_PAGE LAST_PAGE
//
// window_job_vs_cli.sh (Qt) and window_job_vs_cli_wine.sh (Win32) time the
// same job with zorvika-cli beside it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit.h"
#include "app/window/main_window.h"
#include "app/window/window_job.h"

#ifdef _WIN32
#include "app/toolkit/win32/window_win32.h"
#else
#include <QPushButton>

#include "app/toolkit/qt/qt_text.h"
#include "app/toolkit/qt/toolkit_qt.h"
#endif

namespace {

// A click on 解析并下载, as the user's.
void ClickStart(zorvika::ToolkitWindow& window) {
#ifdef _WIN32
  SendMessageW(static_cast<zorvika::Win32Window&>(window).ControlHandle(zorvika::kStartButton), BM_CLICK, 0, 0);
#else
  zorvika::WidgetOf(window)
      ->findChild<QPushButton*>(zorvika::ToQString(zorvika::kStartButton), Qt::FindDirectChildrenOnly)
      ->click();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_window_job SETTINGS_FILE FIRST_PAGE LAST_PAGE\n");
    return 2;
  }
#ifndef _WIN32
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
  const std::filesystem::path settingsFile = argv[1];
  int toolkitArgc = 1;
  zorvika::ToolkitSession toolkit(toolkitArgc, argv);
  zorvika::MainWindow main(zorvika::WithSettingsSite(zorvika::DefaultBatchContext(), settingsFile), settingsFile);
  main.window().SetText(zorvika::kFirstPageBox, zorvika::Text(argv[2]));
  main.window().SetText(zorvika::kLastPageBox, zorvika::Text(argv[3]));

  const auto started = std::chrono::steady_clock::now();
  ClickStart(main.window());
  zorvika::ProcessEventsUntil([&] { return !main.JobRunning(); });
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
  std::printf("%.3f\n", taken.count());
  return 0;
}
