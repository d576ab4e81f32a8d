// The Win32 backend's message loops and the toolkit.h entry points around
// them: the session, loading and unloading windows, modality, waiting while
// handling messages, and the fatal message box. Every loop hands each message
// to HandleMessage, which reads the keys the layouts give a meaning.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/toolkit/toolkit.h"
#include "app/toolkit/win32/session_win32.h"
#include "app/toolkit/win32/wide_text_win32.h"
#include "app/toolkit/win32/window_win32.h"
#include "app/toolkit/window_thread.h"

namespace zorvika {

namespace {

bool IsMultiLineEdit(HWND handle) {
  wchar_t className[16] = {};
  GetClassNameW(handle, className, 16);
  return _wcsicmp(className, L"EDIT") == 0 && (GetWindowLongPtrW(handle, GWL_STYLE) & ES_MULTILINE) != 0;
}

// Whether `message` is Esc going down without Alt. While a control of the
// window has the focus, Windows posts the key to it as WM_KEYDOWN; while none
// has (the focused control was disabled, as the start button is by its job),
// it posts the key to the active window as WM_SYSKEYDOWN, with bit 29 of
// lParam telling whether Alt is down.
bool IsEscape(const MSG& message) {
  if (message.wParam != VK_ESCAPE) return false;
  if (message.message == WM_KEYDOWN) return true;
  const bool altDown = (message.lParam & (1 << 29)) != 0;
  return message.message == WM_SYSKEYDOWN && !altDown;
}

// One message of any loop of this backend. Esc closes the window it is typed
// in, whichever control has the focus or none, on a fresh press only: while
// Esc is held down its repeats reach whatever window has the focus after the
// first press closed another one. Enter never presses a button and moves the
// focus only where the layout says (a multi-line edit box takes it as a line
// break).
void HandleMessage(MSG& message) {
  Win32Window* window = OwnWindowOf(message.hwnd);
  if (window != nullptr && IsEscape(message)) {
    const bool repeat = (message.lParam & (1 << 30)) != 0;  // the key was down already
    if (!repeat) window->OnEscape();
    return;
  }
  if (window != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    if (IsMultiLineEdit(message.hwnd)) {  // past the dialog manager, which would look for a default button
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      window->OnEnter(message.hwnd);
    }
    return;
  }
  if (window != nullptr && IsDialogMessageW(window->handle(), &message)) return;  // Tab and the arrow keys
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Disables every shown, enabled top-level window of this thread but `except`;
// gives the windows disabled.
std::vector<HWND> DisableOtherWindows(HWND except) {
  struct Walk {
    HWND except;
    std::vector<HWND> disabled;
  } walk{except, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND handle, LPARAM state) -> BOOL {
        auto* walk = reinterpret_cast<Walk*>(state);
        if (handle != walk->except && IsWindowVisible(handle) && IsWindowEnabled(handle)) walk->disabled.push_back(handle);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  for (HWND handle : walk.disabled) EnableWindow(handle, FALSE);
  return walk.disabled;
}

}  // namespace

struct ToolkitSession::State {
  Session values;
};

ToolkitSession::ToolkitSession(int& /*argc*/, char** /*argv*/) : state_(std::make_unique<State>()) {
  StartSession(state_->values);
  RegisterWindowClass();
}

ToolkitSession::~ToolkitSession() {
  UnregisterWindowClass();
  EndSession(state_->values);
}

int ToolkitSession::RunEventLoop() {
  MSG message;
  while (state_->values.shownWindows > 0) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    HandleMessage(message);
  }
  return 0;
}

std::unique_ptr<ToolkitWindow> LoadWindow(const WindowLayout& layout, WindowEvents events) {
  auto window = std::make_unique<Win32Window>(layout, std::move(events), false, nullptr);
  window->Show();
  return window;
}

void LoadModalWindow(const WindowLayout& layout, WindowEvents events) {
  const HWND active = GetActiveWindow();
  const HWND owner = OwnWindowOf(active) != nullptr ? active : nullptr;
  Win32Window window(layout, std::move(events), true, owner);
  const std::vector<HWND> disabled = DisableOtherWindows(window.handle());
  window.Show();
  MSG message;
  while (!window.closed()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      break;
    }
    HandleMessage(message);
  }
  // The others are enabled before this window goes, so that its owner takes
  // the activation back.
  for (HWND other : disabled) EnableWindow(other, TRUE);
}

void UnloadWindow(ToolkitWindow& window) { static_cast<Win32Window&>(window).Close(); }

WindowPlace PlaceOfWindow(ToolkitWindow& window) {
  const HWND handle = static_cast<Win32Window&>(window).handle();
  if (IsIconic(handle) || IsZoomed(handle)) {
    // The restored frame, in work-area coordinates, less the border and caption.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(handle, &placement);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_EXSTYLE)));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor);
    return WindowPlace{
        static_cast<int>(placement.rcNormalPosition.left - frame.left + monitor.rcWork.left - monitor.rcMonitor.left),
        static_cast<int>(placement.rcNormalPosition.top - frame.top + monitor.rcWork.top - monitor.rcMonitor.top)};
  }
  POINT corner{0, 0};
  ClientToScreen(handle, &corner);
  return WindowPlace{static_cast<int>(corner.x), static_cast<int>(corner.y)};
}

bool RequestAttention(ToolkitWindow& window) {
  const HWND handle = static_cast<Win32Window&>(window).handle();
  if (GetActiveWindow() == handle) return false;
  FLASHWINFO flash{};
  flash.cbSize = sizeof(flash);
  flash.hwnd = handle;
  flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;  // until the window comes to the front
  FlashWindowEx(&flash);
  return true;
}

void ProcessEventsUntil(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) HandleMessage(message);
      continue;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

void ShowFatalMessage(const Text& message) {
  if (CurrentSession() == nullptr) return;  // no toolkit: the message goes to standard error only
  const std::wstring text = ToWide(message);
  RunOnWindowThread([&] {
    const HWND active = GetActiveWindow();
    const UINT flags = MB_OK | MB_ICONERROR | (active == nullptr ? MB_TASKMODAL : 0u);
    MessageBoxW(active, text.c_str(), L"Zorvika", flags);
  });
}

}  // namespace zorvika
