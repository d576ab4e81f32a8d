// Text between the program and the wide (W) functions of Windows: code page
// 936 to UTF-16 and back, whatever the system's code page, and the whole text
// of a window or control.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/text.h"

namespace zorvika {

// Code page 936 to UTF-16; CR LF stays CR LF. ToWide(Text("\xCF\xC2")) == L"\u4E0B".
std::wstring ToWide(const Text& text);

// UTF-16 to code page 936; what the code page cannot show becomes "?".
Text FromWide(std::wstring_view text);

// The whole text of a window or control, however long.
std::wstring WindowTextOf(HWND handle);

}  // namespace zorvika
