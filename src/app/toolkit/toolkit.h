// The window toolkit operations the application shell uses: starting the
// toolkit, building windows from their layouts, modal and modeless loading,
// running the event loop and showing a fatal message. One backend implements
// them per toolkit (qt/ for Qt 6 Widgets, win32/ for Win32); nothing else in
// the shell names a toolkit type.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/toolkit/menu_entry.h"
#include "app/toolkit/window_layout.h"
#include "app/toolkit/window_controls.h"
#include "core/text.h"

namespace zorvika {

// A window built from its layout. The WindowControls operations may be called
// from any thread: a call from another thread is carried out on the window
// thread while the caller waits; a call from the window thread runs at once.
// Text goes in and comes out in code page 936. An unknown control name, or a
// row or column outside the list, makes the call do nothing (or give empty/0).
class ToolkitWindow : public WindowControls {
 public:
  // Destroys the window and its controls; call on the window thread.
  ~ToolkitWindow() override = default;
};

// What a window reports to its owner, always on the window thread.
struct WindowEvents {
  // A button was clicked; `button` is its name.
  std::function<void(ToolkitWindow& window, const Text& button)> clicked;
  // The window is about to close (close box, Esc or UnloadWindow); it still
  // exists and answers calls until this returns.
  std::function<void(ToolkitWindow& window)> closing;
  // A row of a list was activated: a double click on it, or Enter while it is
  // the current row. `row` counts from 0.
  std::function<void(ToolkitWindow& window, const Text& list, int row)> rowActivated;
  // The user asked for the pop-up menu of a list's row: a right click on it,
  // or the menu key (or Shift+F10) while it is the current row. The row is
  // selected first; the owner may show its menu with ChooseFromMenu.
  std::function<void(ToolkitWindow& window, const Text& list, int row)> rowMenu;
};

// Starts the toolkit for the process; exactly one lives at a time, created
// first and destroyed last on the window thread.
class ToolkitSession {
 public:
  ToolkitSession(int& argc, char** argv);
  ~ToolkitSession();
  ToolkitSession(const ToolkitSession&) = delete;
  ToolkitSession& operator=(const ToolkitSession&) = delete;

  // Runs the event loop until the last window is closed; returns the exit code.
  int RunEventLoop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Builds the window from `layout`, shows it centred (or at layout.place) and returns at once, the
// other windows staying usable. The window closes on the user's request (close box, Esc) and
// is destroyed when the owner releases it.
std::unique_ptr<ToolkitWindow> LoadWindow(const WindowLayout& layout, WindowEvents events);

// Builds the window from `layout` and shows it centred, blocking the caller; every
// other window of the program is disabled until it closes, and the call returns
// only then, with the window destroyed and the others enabled again.
void LoadModalWindow(const WindowLayout& layout, WindowEvents events);

// Closes the window (its `closing` event runs first). A modal window is then
// destroyed as its LoadModalWindow returns; a modeless one when its owner
// releases it.
void UnloadWindow(ToolkitWindow& window);

// Asks the user to look at the window when it is not the active one (Qt:
// QApplication::alert, the urgency hint of X11; Win32: its taskbar button
// flashes until it is activated); gives whether it asked. Call on the window
// thread.
bool RequestAttention(ToolkitWindow& window);

// Where the window's client area is on the screen now (while it is minimized
// or maximized: where it was before). Call on the window thread.
WindowPlace PlaceOfWindow(ToolkitWindow& window);

// Gives the keyboard focus to the window's control named `name` (the edit box
// of a number or path box), as a click into it would; an unknown name does
// nothing. Call on the window thread.
void FocusControl(ToolkitWindow& window, const Text& name);

// Shows a pop-up menu of `entries` where the window's last rowMenu was asked
// for (at the mouse pointer, or at the row for the keyboard) and gives the id
// of the entry chosen, or nothing when the menu was dismissed. Blocks while
// it is shown, the window thread handling events. A disabled entry cannot be
// chosen. Call on the window thread.
std::optional<int> ChooseFromMenu(ToolkitWindow& window, const std::vector<MenuEntry>& entries);

// Puts `text` (code page 936) on the system clipboard as text; gives whether
// the clipboard took it. Call on the window thread.
bool CopyToClipboard(const Text& text);

// Keeps the window thread handling events until `done()` gives true. Call on
// the window thread; `done` is checked at least every few milliseconds.
void ProcessEventsUntil(const std::function<bool()>& done);

// Shows `message` (code page 936) in a message box on the window thread and
// returns when the user has closed it; a caller on another thread waits.
void ShowFatalMessage(const Text& message);

}  // namespace zorvika
