// What the Win32 backend of the toolkit offers beyond toolkit.h: the window
// font and the handles of a window and its controls (for the tests that drive
// the real windows). Text conversion for the W functions is in wide_text_win32.h.
//
// The backend's files: session_win32 (the window thread and its calls),
// window_win32 (a window and its controls), list_cells_win32 (the report
// list's cells and their drawing), fonts_icons_win32, wrapped_label_win32,
// wide_text_win32, and event_loop_win32 (the message loops, Esc and Enter).
#pragma once

#include <windows.h>

#include "app/toolkit/toolkit.h"
#include "core/text.h"

namespace zorvika {

// The font of every window's text: a CJK face at a pixel size of 12, the text
// size the layouts' pixel sizes are made for (WenQuanYi Micro Hei where it is
// installed, as under Wine; otherwise Microsoft YaHei, then SimSun). Lives as
// long as the toolkit session; null before it starts.
HFONT WindowFont();

// The top-level window of a window made by this backend.
HWND WindowHandleOf(ToolkitWindow& window);

// The window made by this backend whose top-level window is `handle`, or null.
ToolkitWindow* ToolkitWindowOf(HWND handle);

// The control of `window` named `name` (code page 936), or null; a number or
// path box's is its edit box.
HWND ControlHandleOf(ToolkitWindow& window, const Text& name);

// The name of the control of `window` whose window is `control`, or empty.
Text ControlNameOf(ToolkitWindow& window, HWND control);

// The window's tooltip control, or null when none of its controls has a tooltip.
HWND TooltipHandleOf(ToolkitWindow& window);

// The up/down control of a number box, or the 浏览... button of a path box,
// named `name`; null for any other control.
HWND ExtraHandleOf(ToolkitWindow& window, const Text& name);

}  // namespace zorvika
