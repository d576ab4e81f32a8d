// Shared pieces of the Qt application tests: controls looked up by name and
// acting inside a modal window (the toolkit session and waiting come from
// toolkit_probe.h, the scratch folder from scratch_folder.h).
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/toolkit/scratch_folder.h"  // ScratchFolder, FilesBelow
#include "app/toolkit/toolkit_probe.h"   // EnsureToolkit, WaitUntil

namespace zorvika::testing {

// The child of `window` named `utf8Name` (a control name such as "编辑框1").
template <typename Widget = QWidget>
Widget* Control(QWidget* window, const char* utf8Name) {
  return window->findChild<Widget*>(QString::fromUtf8(utf8Name), Qt::FindDirectChildrenOnly);
}

// Runs `action` on the window thread as soon as a modal window is shown, with
// that window. Arm it before the call that opens the window and blocks.
void WhenModalShown(std::function<void(QWidget* modal)> action);

// Whether a font family that Qt resolved is the windows' font, WenQuanYi Micro
// Hei. fontconfig names it in the locale's language: "文泉驿微米黑" under zh_CN.
bool IsWindowFontFamily(const QString& family);

}  // namespace zorvika::testing
