// The toolkit probe on the Win32 backend: the controls' own messages, the
// screen's pixels through a memory bitmap, and key presses posted as the
// window system posts them.
#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/toolkit/win32/toolkit_win32.h"
#include "app/toolkit/win32/wide_text_win32.h"
#include "extract/codepage.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika::testing {

namespace {

// Converts UTF-16 window text to UTF-8 and drops each CR that comes right before an LF, so
// "a\r\nb" gives "a\nb"; a lone CR, or one at the very end, is kept.
std::string Utf8(const std::wstring& wide) {
  std::string text = Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
  std::string lines;  // CR LF as "\n"
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

std::wstring WindowText(HWND handle) {
  // One extra character makes room for the terminator that GetWindowTextW writes; the string is
  // then cut to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The client rect always starts at 0,0, so its right and bottom are the width and height; only its
// origin is moved to screen coordinates.
Place ClientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return Place{origin.x, origin.y, client.right, client.bottom};
}

// Thread timers: the actions waiting for their moment, by timer id.
std::map<UINT_PTR, std::function<bool()>>& Polls() {
  // Shared by OnPoll and PollUntil on the window thread; each SetTimer call with no window returns
  // a fresh id, which is the key here.
  static std::map<UINT_PTR, std::function<bool()>> polls;
  return polls;
}

void CALLBACK OnPoll(HWND, UINT, UINT_PTR id, DWORD) {
  auto found = Polls().find(id);
  if (found == Polls().end()) return;
  // The timer is killed and the entry taken out before the action runs. An action that enters a
  // modal loop would otherwise be called again by the same timer from inside that loop.
  KillTimer(nullptr, id);  // once only, even when the action opens a loop of its own
  std::function<bool()> poll = std::move(found->second);
  Polls().erase(found);
  // A false result re-arms under a new id, so one action is only ever waiting under one timer.
  if (!poll()) {  // not yet: look again
    const UINT_PTR again = SetTimer(nullptr, 0, 5, OnPoll);
    Polls()[again] = std::move(poll);
  }
}

// Calls `poll` on the window thread about every 5 ms until it gives true.
void PollUntil(std::function<bool()> poll) {
  const UINT_PTR id = SetTimer(nullptr, 0, 5, OnPoll);
  Polls()[id] = std::move(poll);
}

// The shown top-level windows of this thread with the class `className`, in
// the order Windows lists them.
std::vector<HWND> ShownOwnWindows(const wchar_t* className) {
  // Passed through LPARAM so the capture-less callback can fill the list.
  struct Search {
    const wchar_t* className;
    std::vector<HWND> found;
  } search{className, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND handle, LPARAM state) -> BOOL {
        auto* search = reinterpret_cast<Search*>(state);
        wchar_t name[64] = {};
        // Class names longer than 63 characters are cut and then fail the comparison.
        GetClassNameW(handle, name, 64);
        if (std::wstring(name) == search->className && IsWindowVisible(handle)) search->found.push_back(handle);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A shown, enabled top-level window of this thread with the class `className`.
HWND FindOwnWindow(const wchar_t* className) {
  for (HWND handle : ShownOwnWindows(className)) {
    if (IsWindowEnabled(handle)) return handle;
  }
  return nullptr;
}

// The modal window: the one window of the toolkit that is shown and enabled
// while another shown one is disabled; none while every window takes input.
HWND Modal() {
  // If several are enabled, the last one in enumeration order wins. For example, [main disabled,
  // About enabled] gives About, and [main enabled] gives null.
  HWND enabled = nullptr;
  bool otherDisabled = false;
  for (HWND handle : ShownOwnWindows(L"ZorvikaWindow")) {
    if (IsWindowEnabled(handle)) {
      enabled = handle;
    } else {
      otherDisabled = true;
    }
  }
  return otherDisabled ? enabled : nullptr;
}

WPARAM VirtualKey(Key key) {
  switch (key) {
    case Key::kEscape: return VK_ESCAPE;
    case Key::kEnter: return VK_RETURN;
    case Key::kTab: return VK_TAB;
    case Key::kUp: return VK_UP;
    case Key::kDown: return VK_DOWN;
  }
  // Keys outside the switch give virtual key 0.
  return 0;
}

void PostKey(HWND target, Key key, bool repeat) {
  const WPARAM code = VirtualKey(key);
  // Repeat count 1 in the low word. Bit 30, set for a repeat, marks the key as already down, and
  // no key-up follows, as with a held key.
  const LPARAM state = 1 | (repeat ? (1 << 30) : 0);
  PostMessageW(target, WM_KEYDOWN, code, state);
  // Bits 30 and 31 on the key-up mark a key that was down and is now released.
  if (!repeat) PostMessageW(target, WM_KEYUP, code, 1 | (1 << 30) | (1u << 31));
}

// Handles the events already waiting, as the window thread would.
void Settle() {
  // The predicate tests only the clock, so WaitUntil runs for the full 50 ms.
  const auto until = GetTickCount64() + 50;
  WaitUntil([&] { return GetTickCount64() >= until; });
}

}  // namespace

void EnsureToolkit() {
  // A function-local static builds the session once, on the first call; argc, argv and the name
  // are static so they outlive this lambda. The argv list ends with a null entry.
  static ToolkitSession* session = [] {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    return new ToolkitSession(argc, argv);  // kept for the whole program
  }();
  (void)session;
}

void HandlePendingEvents() {
  // Until no message waits, and a few milliseconds at most.
  const ULONGLONG until = GetTickCount64() + 5;
  // The high word of GetQueueStatus lists the kinds of input queued now; zero means the queue is
  // empty. The 5 ms limit stops a steady stream of messages from holding the caller.
  ProcessEventsUntil([&] { return HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0 || GetTickCount64() >= until; });
}

Place ClientArea(ToolkitWindow& window) { return ClientOnScreen(WindowHandleOf(window)); }

Place ScreenArea() {
  RECT work{};
  // The work area is the desktop minus reserved bars, such as the taskbar.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return Place{work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void MoveWindowTo(ToolkitWindow& window, int left, int top) {
  const HWND handle = WindowHandleOf(window);
  const Place client = ClientOnScreen(handle);
  RECT frame{};
  GetWindowRect(handle, &frame);
  // Moves the frame by the distance between the wanted and the current client origin. With the
  // frame at 100 and the client at 108, asking for 0 puts the frame at -8 and the client at 0.
  SetWindowPos(handle, nullptr, frame.left + left - client.left, frame.top + top - client.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Place PlaceOf(ToolkitWindow& window, const Text& control) {
  const HWND handle = ControlHandleOf(window, control);
  // An unknown control gives an all-zero Place.
  if (handle == nullptr) return Place{};
  RECT rect{};
  GetWindowRect(handle, &rect);
  // The RECT is handed over as its two corner POINTs and mapped from screen coordinates into the
  // parent window's client coordinates, matching the layout's numbers.
  MapWindowPoints(HWND_DESKTOP, WindowHandleOf(window), reinterpret_cast<POINT*>(&rect), 2);
  return Place{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

namespace {

Frame FrameOfHandle(HWND window) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  Frame frame;
  frame.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
  frame.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
  frame.resizable = (style & WS_THICKFRAME) != 0;
  // True only when the window has both a big and a small icon.
  frame.icon = SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0 && SendMessageW(window, WM_GETICON, ICON_SMALL, 0) != 0;
  return frame;
}

}  // namespace

Frame FrameOf(ToolkitWindow& window) { return FrameOfHandle(WindowHandleOf(window)); }

std::string TitleOf(ToolkitWindow& window) { return Utf8(WindowText(WindowHandleOf(window))); }

bool IsShown(ToolkitWindow& window) { return IsWindowVisible(WindowHandleOf(window)) != FALSE; }
bool IsEnabled(ToolkitWindow& window) { return IsWindowEnabled(WindowHandleOf(window)) != FALSE; }
bool IsControlEnabled(ToolkitWindow& window, const Text& control) {
  const HWND handle = ControlHandleOf(window, control);
  return handle != nullptr && IsWindowEnabled(handle) != FALSE;
}

std::string ShownText(ToolkitWindow& window, const Text& control) {
  const HWND handle = ControlHandleOf(window, control);
  return handle == nullptr ? std::string() : Utf8(WindowText(handle));
}

std::string ShownCell(ToolkitWindow& window, const Text& list, int row, int column) {
  wchar_t buffer[1024] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 1024;
  SendMessageW(ControlHandleOf(window, list), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return Utf8(buffer);
}

LogView ViewOfLog(ToolkitWindow& window, const Text& box) {
  const HWND handle = ControlHandleOf(window, box);
  LogView view;
  // An edit box scrolls sideways only with a horizontal scroll bar or when it
  // follows the caret sideways; otherwise it wraps.
  const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
  // Either style bit is enough to count as sideways scrolling.
  view.scrollsSideways = (style & (WS_HSCROLL | ES_AUTOHSCROLL)) != 0;
  SCROLLINFO vertical{};
  vertical.cbSize = sizeof(SCROLLINFO);
  vertical.fMask = SIF_ALL;
  GetScrollInfo(handle, SB_VERT, &vertical);
  // There is something to scroll only when the range is at least one page and a page size is set.
  view.scrollsDown = vertical.nMax >= static_cast<int>(vertical.nPage) && vertical.nPage > 0;
  // The end is in view when the last visible row passes nMax. For example, nMax 99, nPage 10 and
  // nPos 90 give 100 > 99.
  view.showsEnd = vertical.nPos + static_cast<int>(vertical.nPage) > vertical.nMax;
  // Rows of the first line: where the second line starts (in the edit box's
  // own lines, which count wrapped rows).
  const int lines = static_cast<int>(SendMessageW(handle, EM_GETLINECOUNT, 0, 0));
  const std::wstring text = WindowText(handle);
  const std::size_t firstBreak = text.find(L"\r\n");
  // With no CR LF, the "second line" starts at the text's end.
  const int secondLineStart = firstBreak == std::wstring::npos ? static_cast<int>(text.size()) : static_cast<int>(firstBreak) + 2;
  // EM_LINEFROMCHAR gives the zero-based row where the second line starts, which equals the first
  // line's row count. A first line wrapped into 3 rows makes the second start on row 3. A box of 0
  // or 1 lines reports that count directly.
  view.firstLineRows = lines <= 1 ? lines : static_cast<int>(SendMessageW(handle, EM_LINEFROMCHAR, secondLineStart, 0));
  return view;
}

std::vector<std::uint32_t> CellPicture(ToolkitWindow& window, const Text& list, int row, int column) {
  const HWND handle = ControlHandleOf(window, list);
  // Index -1 clears the selection on every row, so highlight colour cannot change the picture.
  ListView_SetItemState(handle, -1, 0, LVIS_SELECTED);
  RECT cell{};
  // For LVM_GETSUBITEMRECT, top carries the subitem index and left the part wanted. Column 0 uses
  // its label area, which leaves out the icon space; other columns use the whole cell.
  cell.top = column;
  cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageW(handle, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
  RECT client{};
  GetClientRect(handle, &client);
  // The list draws itself into a memory bitmap, as it would on screen.
  const HDC screen = GetDC(handle);
  const HDC memory = CreateCompatibleDC(screen);
  // The bitmap is compatible with the window's DC, not the memory DC, so it has the screen's
  // colour depth instead of monochrome.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  // WM_PRINTCLIENT makes the list paint its background and client area into the memory DC, with no
  // need for the window to be visible on screen.
  SendMessageW(handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
  std::vector<std::uint32_t> pixels;
  for (int y = cell.top; y < cell.bottom; ++y) {
    for (int x = cell.left; x < cell.right; ++x) {
      const COLORREF colour = GetPixel(memory, x, y);
      // Packed as 0xRRGGBB, so pure red gives 0xFF0000, whatever the byte order of COLORREF.
      pixels.push_back((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    }
  }
  // The original bitmap is put back before deleting, because a bitmap still selected into a DC is
  // not deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(handle, screen);
  return pixels;
}

void PressKey(ToolkitWindow& window, const Text& control, Key key, bool repeat) {
  HWND target = ControlHandleOf(window, control);
  // If the control name is unknown, the key goes to the window itself.
  if (target == nullptr) target = WindowHandleOf(window);
  SetFocus(target);
  PostKey(target, key, repeat);
  Settle();
}

// With no focused control, Windows posts the keys to the active window as
// system keys (WM_SYSKEYDOWN, bit 29 clear: Alt is up).
void PressKeyWhereTheFocusIs(ToolkitWindow& window, Key key) {
  const HWND focus = GetFocus();
  if (focus != nullptr && GetAncestor(focus, GA_ROOT) == WindowHandleOf(window)) {
    // The focus is used only when it lies inside this window; focus in another window falls
    // through to the system-key path.
    PostKey(focus, key, false);
  } else {
    const WPARAM code = VirtualKey(key);
    PostMessageW(WindowHandleOf(window), WM_SYSKEYDOWN, code, 1);
    PostMessageW(WindowHandleOf(window), WM_SYSKEYUP, code, 1 | (1 << 30) | (1u << 31));
  }
  Settle();
}

void Click(ToolkitWindow& window, const Text& button) {
  const HWND control = ControlHandleOf(window, button);
  // Missing or disabled buttons are ignored, just as a disabled button cannot be clicked.
  if (control == nullptr || !IsWindowEnabled(control)) return;
  // Sends the parent the same notification a real button click would post.
  PostMessageW(WindowHandleOf(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
               reinterpret_cast<LPARAM>(control));
  Settle();
}

void TypeText(ToolkitWindow& window, const Text& editBox, const std::string& utf8) {
  // No events are handled here, so any reaction to the change waits for the caller's next wait.
  SetWindowTextW(ControlHandleOf(window, editBox), ToWide(Utf8ToGbkText(utf8)).c_str());
}

namespace {

// The centre of `row`'s first cell in `list`'s client area, or nothing.
std::optional<POINT> RowPoint(HWND list, int row) {
  RECT rect{};
  // Rows outside 0 to count-1, a missing list, or a failed rect lookup all give nothing.
  if (list == nullptr || row < 0 || row >= ListView_GetItemCount(list) ||
      !ListView_GetItemRect(list, row, &rect, LVIR_LABEL)) {
    return std::nullopt;
  }
  // For example, a label rect 20,40 to 120,58 gives the point 70,49.
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The pop-up menu of TrackPopupMenu shown now, or null.
HWND ShownPopupMenu() {
  // The system class used by popup menu windows; an invisible one counts as no menu.
  const HWND menu = FindWindowW(L"#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

void PostKey(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  // Always a full press: down, then up with its transition bits, with no repeat.
  PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

}  // namespace

void DoubleClickRow(ToolkitWindow& window, const Text& list, int row) {
  const HWND handle = ControlHandleOf(window, list);
  const std::optional<POINT> point = RowPoint(handle, row);
  if (!point) return;
  const LPARAM where = MAKELPARAM(point->x, point->y);
  // Sent, not posted: the list view handles the double click before this returns.
  SendMessageW(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
  SendMessageW(handle, WM_LBUTTONUP, 0, where);
  Settle();
}

std::vector<ShownMenuEntry> RightClickRow(ToolkitWindow& window, const Text& list, int row,
                                          const std::string& choose) {
  const HWND handle = ControlHandleOf(window, list);
  const std::optional<POINT> point = RowPoint(handle, row);
  if (!point) return {};
  // The menu runs its own loop: it is read and answered from a thread timer
  // that fires inside that loop, with keys as the user types them.
  std::vector<ShownMenuEntry> shown;
  // The timer must be armed before WM_CONTEXTMENU, because that send does not return until the
  // menu closes. Until then the only code that runs here is the timer, fired by the menu's own
  // loop.
  PollUntil([&shown, choose] {
    const HWND popup = ShownPopupMenu();
    if (popup == nullptr) return false;
    // Items are read by position from the menu that the popup window reports, while it is open.
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    int chosen = -1;
    for (int index = 0; index < GetMenuItemCount(menu); ++index) {
      wchar_t caption[256] = {};
      GetMenuStringW(menu, static_cast<UINT>(index), caption, 256, MF_BYPOSITION);
      const bool enabled = (GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
      shown.push_back(ShownMenuEntry{Utf8(caption), enabled});
      // The first enabled entry whose caption matches is chosen. An empty choose, or no match,
      // closes the menu with Esc.
      if (!choose.empty() && shown.back().caption == choose && enabled && chosen < 0) chosen = index;
    }
    if (chosen < 0) {
      PostKey(popup, VK_ESCAPE);
      return true;
    }
    // The first Down highlights item 0, so item chosen needs chosen+1 presses. For example, chosen
    // 2 takes 3 Downs and then Enter.
    for (int down = 0; down <= chosen; ++down) PostKey(popup, VK_DOWN);
    PostKey(popup, VK_RETURN);
    return true;
  });
  POINT screen = *point;
  ClientToScreen(handle, &screen);
  // The right click's request, as the list view sends it after NM_RCLICK.
  SendMessageW(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), MAKELPARAM(screen.x, screen.y));
  // The keys were only posted, so they are handled during this wait.
  Settle();
  return shown;
}

std::string ClipboardText() {
  std::string text;
  // A clipboard that cannot be opened reads as empty text.
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = Utf8(wide);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void CloseByCloseBox(ToolkitWindow& window) { SendMessageW(WindowHandleOf(window), WM_CLOSE, 0, 0); }

Text FocusedControl(ToolkitWindow& window) { return ControlNameOf(window, GetFocus()); }

bool IsTicked(ToolkitWindow& window, const Text& checkBox) {
  // An unknown name gives a zero handle, and the send then reports unchecked.
  return SendMessageW(ControlHandleOf(window, checkBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetTicked(ToolkitWindow& window, const Text& checkBox, bool ticked) {
  const HWND box = ControlHandleOf(window, checkBox);
  // BM_CLICK toggles the box and notifies as a user click would, so it is sent only when the state
  // must change.
  if (box == nullptr || IsTicked(window, checkBox) == ticked) return;
  SendMessageW(box, BM_CLICK, 0, 0);
  Settle();
}

std::string AccessibleNameOf(ToolkitWindow& window, const Text& control) {
  const HWND handle = ControlHandleOf(window, control);
  if (handle == nullptr) return std::string();
  wchar_t className[32] = {};
  GetClassNameW(handle, className, 32);
  // Case-insensitive, because class names compare that way.
  if (_wcsicmp(className, L"BUTTON") == 0) return Utf8(WindowText(handle));  // a button or check box names itself
  // Otherwise the name is taken from a static label just before the control in z-order. Any other
  // neighbour gives an empty name.
  const HWND before = GetWindow(handle, GW_HWNDPREV);
  wchar_t beforeClass[32] = {};
  if (before != nullptr) GetClassNameW(before, beforeClass, 32);
  return _wcsicmp(beforeClass, L"STATIC") == 0 ? Utf8(WindowText(before)) : std::string();
}

std::string TooltipOf(ToolkitWindow& window, const Text& control) {
  const HWND tooltip = TooltipHandleOf(window);
  const HWND handle = ControlHandleOf(window, control);
  if (tooltip == nullptr || handle == nullptr) return std::string();
  std::wstring text(4096, L'\0');
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = WindowHandleOf(window);
  // The tool is looked up by the owning window plus the control's handle as its id.
  tool.uId = reinterpret_cast<UINT_PTR>(handle);
  tool.lpszText = text.data();
  SendMessageW(tooltip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  // Cut at the terminator the tooltip wrote into the 4096-character buffer.
  text.resize(std::char_traits<wchar_t>::length(text.c_str()));
  return Utf8(text);
}

void Focus(ToolkitWindow& window, const Text& control) { SetFocus(ControlHandleOf(window, control)); }

ToolkitWindow* ModalWindow() { return ToolkitWindowOf(Modal()); }

void WhenModalOpens(std::function<void()> action) {
  PollUntil([action = std::move(action)] {
    // Returns false, and so keeps polling, until one window is disabled beside an enabled one.
    if (Modal() == nullptr) return false;
    action();
    return true;
  });
}

std::string ModalTitle() { return Utf8(WindowText(Modal())); }
Place ModalClientArea() { return ClientOnScreen(Modal()); }
Frame ModalFrame() { return FrameOfHandle(Modal()); }
Place PlaceInModal(const Text& control) { return PlaceOf(*ToolkitWindowOf(Modal()), control); }
std::string ShownTextInModal(const Text& control) { return ShownText(*ToolkitWindowOf(Modal()), control); }

void PressKeyInModal(Key key) {
  const HWND modal = Modal();
  // Falls back to the modal window itself when the focus lies outside it.
  PostKey(GetFocus() != nullptr && GetAncestor(GetFocus(), GA_ROOT) == modal ? GetFocus() : modal, key, false);
}

void ClickInModal(const Text& button) {
  const HWND modal = Modal();
  const HWND control = ControlHandleOf(*ToolkitWindowOf(modal), button);
  // Posted, not sent, so the close happens once the modal window's loop handles it.
  PostMessageW(modal, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void WhenMessageBoxShown(std::function<void(const std::string& text)> action) {
  PollUntil([action = std::move(action)] {
    // The standard dialog class, which message boxes use.
    const HWND box = FindOwnWindow(L"#32770");
    if (box == nullptr) return false;
    action(Utf8(WindowText(GetDlgItem(box, 0xFFFF))));
    // Posting IDOK closes the box and lets the caller that is waiting on it go on.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
  });
}

}  // namespace zorvika::testing
