#include "app/toolkit/win32/session_win32.h"

#include <commctrl.h>

#include <map>
#include <memory>
#include <utility>

#include "app/toolkit/win32/fonts_icons_win32.h"
#include "app/toolkit/win32/toolkit_win32.h"
#include "app/toolkit/window_thread.h"

namespace zorvika {

namespace {

constexpr wchar_t kCallClass[] = L"ZorvikaCalls";
// Sent to the call window: lParam points to the std::function<void()> to run.
constexpr UINT kRunCall = WM_APP + 1;
// Posted to the call window: lParam is a std::function<void()> made with new,
// which the window thread runs and deletes, after wParam milliseconds.
constexpr UINT kPostedCall = WM_APP + 2;

Session* live = nullptr;

// The posted calls that wait for their delay, by the id of their timer on the
// call window. Window thread only.
std::map<UINT_PTR, std::unique_ptr<std::function<void()>>> delayedCalls;
UINT_PTR lastTimerId = 0;

LRESULT CALLBACK CallWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  if (message == kPostedCall) {
    std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
    if (wParam == 0) {
      (*call)();
    } else {
      const UINT_PTR timer = ++lastTimerId;
      delayedCalls[timer] = std::move(call);
      SetTimer(handle, timer, static_cast<UINT>(wParam), nullptr);
    }
    return 0;
  }
  if (message == WM_TIMER) {
    KillTimer(handle, wParam);
    const auto found = delayedCalls.find(wParam);
    if (found == delayedCalls.end()) return 0;
    const std::unique_ptr<std::function<void()>> call = std::move(found->second);
    delayedCalls.erase(found);
    (*call)();
    return 0;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

}  // namespace

void StartSession(Session& session) {
  session.threadId = GetCurrentThreadId();
  live = &session;

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  const HDC screen = GetDC(nullptr);
  session.dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  session.font = MakeWindowFont(Scaled(kFontPixels));
  session.bigIcon = LoadAppIcon(GetSystemMetrics(SM_CXICON));
  session.smallIcon = LoadAppIcon(GetSystemMetrics(SM_CXSMICON));
  session.pictureIcon = LoadAppIcon(128);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW callClass{};
  callClass.cbSize = sizeof(callClass);
  callClass.lpfnWndProc = CallWindowProc;
  callClass.hInstance = instance;
  callClass.lpszClassName = kCallClass;
  RegisterClassExW(&callClass);
  session.callWindow = CreateWindowExW(0, kCallClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

void EndSession(Session& session) {
  DestroyWindow(session.callWindow);
  delayedCalls.clear();
  UnregisterClassW(kCallClass, GetModuleHandleW(nullptr));
  DeleteObject(session.font);
  DestroyIcon(session.bigIcon);
  DestroyIcon(session.smallIcon);
  DestroyIcon(session.pictureIcon);
  live = nullptr;
}

Session* CurrentSession() { return live; }

int Scaled(int pixels) { return MulDiv(pixels, live != nullptr ? live->dpi : 96, 96); }

HFONT WindowFont() { return live != nullptr ? live->font : nullptr; }

// Another thread's call reaches the window thread as a message sent to the
// call window: SendMessage runs it there between two messages and returns
// only when it has.
void RunOnWindowThread(const std::function<void()>& call) {
  if (live == nullptr || GetCurrentThreadId() == live->threadId) {
    call();
    return;
  }
  SendMessageW(live->callWindow, kRunCall, 0, reinterpret_cast<LPARAM>(&call));
}

// A posted call reaches the window thread as a message posted to the call
// window, which runs it at once or after a timer of its own.
void PostToWindowThread(std::function<void()> call, std::chrono::milliseconds delay) {
  if (live == nullptr) return;
  auto* posted = new std::function<void()>(std::move(call));
  const WPARAM milliseconds = delay.count() > 0 ? static_cast<WPARAM>(delay.count()) : 0;
  if (!PostMessageW(live->callWindow, kPostedCall, milliseconds, reinterpret_cast<LPARAM>(posted))) delete posted;
}

}  // namespace zorvika
