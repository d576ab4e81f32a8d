// The rows of a Win32 list view as the user acts on them: which row a
// WM_CONTEXTMENU is about (a right click at the pointer, or the menu key and
// Shift+F10 at the focused row) and where its menu goes.
#pragma once

#include <windows.h>

namespace zorvika {

// The row a context menu request on `list` is about, and the screen point
// its menu goes to.
struct RowMenuRequest {
  int row = -1;  // -1: no row (a click below the last one, an empty list)
  POINT point{};
};

// The request of WM_CONTEXTMENU's `lParam` on `list`: for a click, the row
// under the pointer, at the pointer; from the keyboard (lParam -1), the
// focused row, at its left end. The row is made the selected one.
RowMenuRequest RowMenuRequestOf(HWND list, LPARAM lParam);

// The row Enter activates in `list`: its focused row, or -1.
int FocusedRowOf(HWND list);

}  // namespace zorvika
