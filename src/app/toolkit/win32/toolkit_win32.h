// What the Win32 backend of the toolkit offers beyond toolkit.h: text
// conversion between code page 936 and the wide strings of the W functions,
// the window font, and the handles of a window and its controls (for the
// tests that drive the real windows).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "app/toolkit/toolkit.h"
#include "core/text.h"

namespace zorvika {

// Code page 936 to UTF-16, whatever the system's code page; CR LF stays CR LF.
// ToWide(Text("\xCF\xC2")) == L"\u4E0B".
std::wstring ToWide(const Text& text);

// UTF-16 to code page 936; what the code page cannot show becomes "?".
Text FromWide(std::wstring_view text);

// The font of every window's text: a CJK face at a pixel size of 12, the text
// size the layouts' pixel sizes are made for (WenQuanYi Micro Hei where it is
// installed, as under Wine; otherwise Microsoft YaHei, then SimSun). Lives as
// long as the toolkit session; null before it starts.
HFONT WindowFont();

// The top-level window of a window made by this backend.
HWND WindowHandleOf(ToolkitWindow& window);

// The window made by this backend whose top-level window is `handle`, or null.
ToolkitWindow* ToolkitWindowOf(HWND handle);

// The control of `window` named `name` (code page 936), or null.
HWND ControlHandleOf(ToolkitWindow& window, const Text& name);

}  // namespace zorvika
