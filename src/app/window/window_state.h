// What the main window remembers from one start to the next: the page range
// last typed and where the window was. It lives in a small state file of its
// own, never in the settings file, so that closing the window never rewrites
// a file the user wrote. Where that file is: DefaultWindowStateFile()
// (app/settings/settings_file.h).
#pragma once

#include <filesystem>
#include <optional>

#include "app/toolkit/window_layout.h"
#include "core/text.h"

namespace zorvika {

// The remembered inputs; each one empty when it is not remembered.
struct WindowState {
  Text firstPage;  // the digits of 编辑框1, "1" to "2147483647" at most ten digits
  Text lastPage;   // the digits of 编辑框2
  std::optional<WindowPlace> place;  // the client area's top-left on the screen
};

// Reads the state file: lines "KEY = VALUE" with the keys first-page,
// last-page, left and top; lines starting with '#' are comments. A missing or
// unreadable file, an unknown key or a bad value leaves that part unremembered
// (the window's defaults), never an error: the file is the program's own.
// "first-page = 5\nlast-page = x\n" gives firstPage "5", lastPage "".
WindowState ReadWindowState(const std::filesystem::path& file);

// Writes `state` to `file` whole, as ReplaceFileContents does (a temporary
// file beside it, renamed over it; its folder created, a new file kept to its
// owner); the old file stays whole when that fails. Gives whether it was
// written.
bool WriteWindowState(const std::filesystem::path& file, const WindowState& state);

// `layout` (the main window's) opening with what `state` remembers: the page
// boxes' texts and the place, each where it is remembered.
WindowLayout WithRememberedState(WindowLayout layout, const WindowState& state);

// Whether `text` can be remembered as a page box's text: one to ten digits.
bool IsRememberedPage(const Text& text);

}  // namespace zorvika
