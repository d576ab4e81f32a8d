/*
 * Shows a progress state on a window's taskbar button through the shell's ITaskbarList3. The first
 * Show starts COM on its thread and asks once for the taskbar object, keeping it only when HrInit
 * succeeds. The destructor releases that object and balances CoInitializeEx only when that call
 * succeeded.
 */
#include "app/toolkit/win32/taskbar_button_win32.h"

#include <objbase.h>
#include <shobjidl.h>

namespace zorvika {
namespace {

// Maps each toolkit state to the shell's flag; a value outside the four falls back to no progress.
TBPFLAG FlagOf(TaskbarProgress::State state) {
  switch (state) {
    case TaskbarProgress::State::kNone: return TBPF_NOPROGRESS;
    case TaskbarProgress::State::kIndeterminate: return TBPF_INDETERMINATE;
    case TaskbarProgress::State::kNormal: return TBPF_NORMAL;
    case TaskbarProgress::State::kError: return TBPF_ERROR;
  }
  return TBPF_NOPROGRESS;
}

}  // namespace

TaskbarButton::~TaskbarButton() {
  if (taskbar_ != nullptr) taskbar_->Release();
  if (comStarted_) CoUninitialize();
}

bool TaskbarButton::Show(const TaskbarProgress& progress) {
  if (!tried_) {
    tried_ = true;
    // S_FALSE (already started on this thread) is to be balanced too;
    // RPC_E_CHANGED_MODE (started otherwise) is not, and still lets us use COM.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comStarted_ = SUCCEEDED(started);
    ITaskbarList3* taskbar = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                   reinterpret_cast<void**>(&taskbar)))) {
      if (SUCCEEDED(taskbar->HrInit())) {
        taskbar_ = taskbar;
      } else {
        taskbar->Release();
      }
    }
  }
  if (taskbar_ == nullptr) return false;
  bool shown = SUCCEEDED(taskbar_->SetProgressState(window_, FlagOf(progress.state)));
  // Only the normal and error states carry a value; Show gives false if either shell call fails.
  if (progress.state == TaskbarProgress::State::kNormal || progress.state == TaskbarProgress::State::kError) {
    shown = SUCCEEDED(taskbar_->SetProgressValue(window_, progress.completed, progress.total)) && shown;
  }
  return shown;
}

}  // namespace zorvika
