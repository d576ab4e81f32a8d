// Carrying a call over to the window thread, the one thread that may touch
// windows and controls. Each toolkit backend implements RunOnWindowThread once
// (qt/window_thread_qt.cpp, win32/session_win32.cpp); the shared window
// operations (backend_window.h) and the fatal message box go through it.
#pragma once

#include <functional>

namespace zorvika {

// Runs `call` on the window thread and returns when it has returned: at once
// when called on the window thread (or before the toolkit has started),
// otherwise between two events of the window thread while the caller waits.
// Calls from one thread thus take effect in call order.
void RunOnWindowThread(const std::function<void()>& call);

}  // namespace zorvika
