// The Win32 windows' font and icons: a CJK face at 12 pixels, the size the
// layouts are drawn for, and the application icon from the program's resources.
#pragma once

#include <windows.h>

namespace zorvika {

// The text size of every window, in layout pixels.
inline constexpr int kFontPixels = 12;

// A new font of the windows' text, `pixels` high: WenQuanYi Micro Hei where it
// is installed (as under Wine), otherwise Microsoft YaHei, then SimSun. The
// caller deletes it (DeleteObject).
HFONT MakeWindowFont(int pixels);

// A new copy of the application icon at `size` pixels; the system's own
// application icon for a program built without the resource. The caller
// destroys it (DestroyIcon).
HICON LoadAppIcon(int size);

}  // namespace zorvika
