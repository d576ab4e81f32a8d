// Shared pieces of the Qt application tests: a scratch folder, controls looked
// up by name, and acting inside a modal window (the toolkit session and waiting
// come from toolkit_probe.h).
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "toolkit_probe.h"  // EnsureToolkit, WaitUntil

namespace zorvika::testing {

// The child of `window` named `utf8Name` (a control name such as "编辑框1").
template <typename Widget = QWidget>
Widget* Control(QWidget* window, const char* utf8Name) {
  return window->findChild<Widget*>(QString::fromUtf8(utf8Name), Qt::FindDirectChildrenOnly);
}

// Runs `action` on the window thread as soon as a modal window is shown, with
// that window. Arm it before the call that opens the window and blocks.
void WhenModalShown(std::function<void(QWidget* modal)> action);

// A fresh empty folder, removed with everything in it when the value goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every regular file below `folder`, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder);

}  // namespace zorvika::testing
