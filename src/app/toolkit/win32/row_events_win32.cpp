// RowMenuRequestOf, FocusedRowOf, and the pop-up menu and clipboard of
// toolkit.h on Win32.
#include "app/toolkit/win32/row_events_win32.h"

#include <commctrl.h>

#include <string>

#include "app/toolkit/toolkit.h"
#include "app/toolkit/win32/wide_text_win32.h"
#include "app/toolkit/win32/window_win32.h"

namespace zorvika {

// Starting from -1 gives the first row in the focus state, or -1 when none has it.
int FocusedRowOf(HWND list) { return ListView_GetNextItem(list, -1, LVNI_FOCUSED); }

RowMenuRequest RowMenuRequestOf(HWND list, LPARAM lParam) {
  RowMenuRequest request;
  // -1 means the keyboard; with no focused row the first selected row is used, and with neither
  // the point stays at 0,0.
  if (lParam == -1) {
    request.row = FocusedRowOf(list);
    if (request.row < 0) request.row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    RECT rect{};
    if (request.row >= 0 && ListView_GetItemRect(list, request.row, &rect, LVIR_BOUNDS)) {
      // Eight pixels in from the row's left, halfway down: top 40 and bottom 58 give y 49, in list
      // coordinates until ClientToScreen.
      request.point = POINT{rect.left + 8, (rect.top + rect.bottom) / 2};
      ClientToScreen(list, &request.point);
    }
  } else {
    // The cast to short keeps negative coordinates on a monitor left of or above the main one: x
    // -20 arrives as 65516.
    request.point = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    LVHITTESTINFO hit{};
    hit.pt = request.point;
    ScreenToClient(list, &hit.pt);
    request.row = ListView_HitTest(list, &hit);
  }
  // The row under the menu becomes the selected, focused one, so the menu's commands act on it.
  if (request.row >= 0) {
    ListView_SetItemState(list, request.row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  return request;
}

std::optional<int> ChooseFromMenu(ToolkitWindow& window, const std::vector<MenuEntry>& entries) {
  auto& own = static_cast<Win32Window&>(window);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return std::nullopt;
  // Command n is entry n - 1: 0 is what TrackPopupMenu gives for none.
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const UINT flags = MF_STRING | (entries[index].enabled ? MF_ENABLED : MF_GRAYED);
    AppendMenuW(menu, flags, index + 1, ToWide(entries[index].caption).c_str());
  }
  const POINT point = own.menuPoint();
  const int command = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x,
                                                      point.y, 0, own.handle(), nullptr));
  DestroyMenu(menu);
  // Zero (dismissed) and anything past the entries give no choice; command 3 gives entries[2]'s
  // id.
  if (command <= 0 || command > static_cast<int>(entries.size())) return std::nullopt;
  return entries[static_cast<std::size_t>(command - 1)].id;
}

bool CopyToClipboard(const Text& text) {
  const std::wstring wide = ToWide(text);
  // Room for the terminating null: "ab" takes 3 wide characters, 6 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  if (void* target = GlobalLock(memory)) {
    CopyMemory(target, wide.c_str(), bytes);
    GlobalUnlock(memory);
  }
  // Nobody owns the memory yet when the clipboard cannot be opened, so it is freed here.
  if (!OpenClipboard(nullptr)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(memory);  // owned by the clipboard once taken
  return taken;
}

}  // namespace zorvika
