// bench_window_job: one job of the main window, timed from the click on
// 解析并下载 until the window shows the job's end (every row, status and log
// line drawn). Runs the real window on the Qt platform QT_QPA_PLATFORM names
// (offscreen by default), with the settings file given (site, output,
// parallel, as the command line reads them). Prints the seconds taken.
//
//   bench_window_job SETTINGS_FILE FIRST_PAGE LAST_PAGE
//
// window_job_vs_cli.sh times the same job with zorvika-cli beside it.
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/qt/qt_text.h"
#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/toolkit.h"
#include "app/window/main_window.h"
#include "app/window/window_job.h"

namespace {

template <typename Widget>
Widget* Named(zorvika::ToolkitWindow& window, const zorvika::Text& name) {
  return zorvika::WidgetOf(window)->findChild<Widget*>(zorvika::ToQString(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_window_job SETTINGS_FILE FIRST_PAGE LAST_PAGE\n");
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::filesystem::path settingsFile = argv[1];
  int qtArgc = 1;
  zorvika::ToolkitSession toolkit(qtArgc, argv);
  zorvika::MainWindow main(zorvika::WithSettingsSite(zorvika::DefaultBatchContext(), settingsFile), settingsFile);
  Named<QLineEdit>(main.window(), zorvika::kFirstPageBox)->setText(QString::fromUtf8(argv[2]));
  Named<QLineEdit>(main.window(), zorvika::kLastPageBox)->setText(QString::fromUtf8(argv[3]));

  const auto started = std::chrono::steady_clock::now();
  Named<QPushButton>(main.window(), zorvika::kStartButton)->click();
  zorvika::ProcessEventsUntil([&] { return !main.JobRunning(); });
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
  std::printf("%.3f\n", taken.count());
  return 0;
}
