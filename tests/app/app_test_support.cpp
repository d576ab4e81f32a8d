/*
 * Helpers for the Qt application tests. WhenModalShown polls every 5 ms for a visible modal window
 * and hands it to the action once. ScratchFolder creates a uniquely named folder under the
 * temporary directory and removes it with its contents on destruction. FilesBelow lists the
 * regular files under a folder, relative to it and sorted.
 */
#include "app_test_support.h"

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "app/toolkit.h"

namespace zorvika::testing {

void WhenModalShown(std::function<void(QWidget* modal)> action) {
  auto* poll = new QTimer();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal that exists but is not shown yet is skipped, so the action never gets a hidden
    // window.
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    action(modal);
  });
  poll->start();
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvika-app-XXXXXX").string();
  // mkdtemp fills in the six X's in place and creates the folder; without a folder no test can
  // run, so the process aborts.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), folder).string());
  }
  // Sorting makes the list independent of directory order, so tests can compare it to a fixed
  // list.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zorvika::testing
