// A window's taskbar button as ITaskbarList3 shows progress on it: a bar
// across the button, green while work goes on, red after a failure.
#pragma once

#include <windows.h>

#include "app/toolkit/window_controls.h"

struct ITaskbarList3;

namespace zorvika {

class TaskbarButton {
 public:
  explicit TaskbarButton(HWND window) : window_(window) {}
  ~TaskbarButton();
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // Shows `progress` on the window's button; the shell's taskbar object is
  // made at the first call on the window thread. Gives whether the taskbar
  // took it (false where the shell has no such object, as on some Wine
  // setups: then nothing shows, and nothing else changes).
  bool Show(const TaskbarProgress& progress);

 private:
  HWND window_;
  ITaskbarList3* taskbar_ = nullptr;
  bool tried_ = false;  // the taskbar object was asked for once
  bool comStarted_ = false;
};

}  // namespace zorvika
