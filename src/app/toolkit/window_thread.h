// Carrying a call over to the window thread, the one thread that may touch
// windows and controls. Each toolkit backend implements RunOnWindowThread and
// PostToWindowThread once (qt/window_thread_qt.cpp, win32/session_win32.cpp);
// the shared window operations (backend_window.h), the queued controls
// (queued_controls.h) and the fatal message box go through them.
#pragma once

#include <chrono>
#include <functional>

namespace zorvika {

// Runs `call` on the window thread and returns when it has returned: at once
// when called on the window thread (or before the toolkit has started),
// otherwise between two events of the window thread while the caller waits.
// Calls from one thread thus take effect in call order.
void RunOnWindowThread(const std::function<void()>& call);

// Hands `call` to the window thread and returns at once, from any thread; the
// window thread runs it between two of its events once `delay` has passed
// (at the earliest). Calls posted with no delay run in the order they were
// posted. A call still waiting when the toolkit session ends never runs.
// PostToWindowThread([] { ... }, std::chrono::milliseconds(16));
void PostToWindowThread(std::function<void()> call, std::chrono::milliseconds delay = std::chrono::milliseconds(0));

}  // namespace zorvika
