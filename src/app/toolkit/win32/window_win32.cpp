/*
 * Builds and runs the top-level windows of the Win32 backend and their child controls from a
 * WindowLayout. RegisterWindowClass must run first, while a session is current. The constructor
 * passes `this` to CreateWindowExW, and WindowProc stores it in the window's user data to route
 * messages to HandleMessage. HandleMessage sends clicks, notifications and draw requests to the
 * On... and Draw... handlers, which call the WindowEvents callbacks. Controls are made in layout
 * order, so index i of controls_, extras_ and layout().controls is the same control, and the child
 * IDs encode that index. The free functions at the end map HWNDs back to windows and controls.
 */
#include "app/toolkit/win32/window_win32.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/toolkit/win32/fonts_icons_win32.h"
#include "app/toolkit/win32/list_cells_win32.h"
#include "app/toolkit/win32/row_events_win32.h"
#include "app/toolkit/win32/session_win32.h"
#include "app/toolkit/win32/toolkit_win32.h"
#include "app/toolkit/win32/wide_text_win32.h"
#include "app/toolkit/win32/wrapped_label_win32.h"
#include "app/toolkit/window_place.h"

namespace zorvika {

namespace {

// OwnWindowOf recognises this backend's windows by comparing a root window's class name with this
// one before it trusts the root's user data.
constexpr wchar_t kWindowClass[] = L"ZorvikaWindow";
// Control i gets ID 100+i, its up/down 2000+i and its browse button 4000+i. For example, index 2
// gives 102, 2002 and 4002. HandleMessage tells them apart by these ranges, which stay separate
// while a window has fewer than 1900 controls.
constexpr int kFirstControlId = 100;
constexpr int kFirstUpDownId = 2000;
constexpr int kFirstBrowseId = 4000;

// Posted to the window by the first row appended in a turn of its message
// loop: the lists that took rows are drawn again (ReleaseHeldLists).
constexpr UINT kReleaseListsMessage = WM_APP + 1;

// The width of a path box's 浏览... button, and the gap before it.
constexpr int kBrowseButtonWidth = 64;
// AddControl narrows a path box's edit box by width plus gap, and AddBrowseButton puts the button
// at the right end of the full width. For a width of 300, the edit box is 232 wide, then comes a
// gap of 4, then the button's 64.
constexpr int kBrowseButtonGap = 4;
// The widest line of a tooltip, in pixels before scaling: longer help wraps.
constexpr int kTooltipWidth = 360;

// The path the user picks in the folder or file picker (Vista's common item
// dialog), starting at `current`; nothing when cancelled or unavailable.
std::optional<std::wstring> PickPath(HWND owner, PathPick pick, const std::wstring& title,
                                     const std::wstring& current) {
  // Every successful call, S_FALSE (already initialised) included, is balanced by the
  // CoUninitialize at the end. On failure none is called, and the dialog is still tried.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::optional<std::wstring> chosen;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                 reinterpret_cast<void**>(&dialog)))) {
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's own options are read first, so only these flags are added or removed and its
    // defaults stay.
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    if (pick == PathPick::kFolder) {
      options |= FOS_PICKFOLDERS;
    } else {
      options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST);  // a file the job will write
    }
    dialog->SetOptions(options);
    dialog->SetTitle(title.c_str());
    if (!current.empty()) {
      IShellItem* folder = nullptr;
      // For a folder pick, the current text starts the dialog in that folder if it parses as a
      // shell item; otherwise the dialog opens where it would. For a file pick, the text goes into
      // the file name box.
      if (pick == PathPick::kFolder &&
          SUCCEEDED(SHCreateItemFromParsingName(current.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(&folder)))) {
        dialog->SetFolder(folder);
        folder->Release();
      } else if (pick == PathPick::kFile) {
        dialog->SetFileName(current.c_str());
      }
    }
    IShellItem* item = nullptr;
    wchar_t* path = nullptr;
    // Show fails when the user cancels, so `chosen` stays empty. The path string is allocated by
    // the shell and freed with CoTaskMemFree.
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = std::wstring(path);
        CoTaskMemFree(path);
      }
      item->Release();
    }
    dialog->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

// WM_NCCREATE comes early in creation, and its lpCreateParams is the `this` the constructor passed
// to CreateWindowExW. Messages sent before it find no user data and go to the default procedure.
LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // After the destructor zeroes the user data, the messages DestroyWindow sends also take the
  // default path, so HandleMessage never runs on a window being torn down.
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  // Messages before the constructor has stored the handle go to the default.
  if (window == nullptr || window->handle() != handle) return DefWindowProcW(handle, message, wParam, lParam);
  return window->HandleMessage(message, wParam, lParam);
}

// The callback of EnumDisplayMonitors. It appends each monitor's work area as left, top, width and
// height, skips a monitor whose information cannot be read, and returns TRUE to go on to the next
// one.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& work = info.rcWork;
    reinterpret_cast<std::vector<ScreenRect>*>(areas)->push_back(
        {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  return TRUE;
}

// The work areas (without task bars) of the monitors there are now.
std::vector<ScreenRect> ScreenWorkAreas() {
  std::vector<ScreenRect> areas;
  // No device context and no clip rectangle: every monitor of the virtual screen is enumerated.
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

}  // namespace

// Needs a current session for the icons, and must run before any Win32Window is built, because the
// constructor creates windows of this class. COLOR_BTNFACE + 1 is the Win32 convention for a
// system colour as a class brush.
void RegisterWindowClass() {
  const Session& session = *CurrentSession();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = session.bigIcon;
  windowClass.hIconSm = session.smallIcon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

// Windows refuses to unregister a class while windows of it still exist, so this belongs after
// every Win32Window is gone.
void UnregisterWindowClass() { UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr)); }

Win32Window::Win32Window(const WindowLayout& layout, WindowEvents events, bool modal, HWND owner)
    : BackendWindow(layout), events_(std::move(events)), modal_(modal) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (layout.minimizeBox) style |= WS_MINIMIZEBOX;
  if (layout.maximizeBox) style |= WS_MAXIMIZEBOX;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
  // The layout gives the client area. AdjustWindowRectEx widens it to the outer frame, leaving
  // negative left and top for the border and caption.
  RECT frame{0, 0, Scaled(layout.clientWidth), Scaled(layout.clientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The default is centred on the primary work area. For example, with a work area of 1920 by 1040
  // and a frame 416 wide, left is (1920 - 416) / 2 = 752.
  int left = work.left + (work.right - work.left - width) / 2;
  int top = work.top + (work.bottom - work.top - height) / 2;
  // A saved place is the client area's top-left. It is used only if that client rectangle still
  // lies on one of the present work areas, so a place on a monitor since removed falls back to the
  // centre.
  if (layout.place && PlaceIsOnScreen({layout.place->left, layout.place->top, Scaled(layout.clientWidth),
                                       Scaled(layout.clientHeight)},
                                      ScreenWorkAreas())) {
    left = layout.place->left + frame.left;  // frame.left and frame.top: the border and caption, negative
    top = layout.place->top + frame.top;
  }
  handle_ = CreateWindowExW(exStyle, kWindowClass, ToWide(layout.title).c_str(), style, left, top, width, height,
                            owner, nullptr, GetModuleHandleW(nullptr), this);
  // If creation fails, handle_ stays null and no controls are made. SetTaskbarProgress and the
  // destructor check for this.
  if (handle_ == nullptr) return;
  SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(CurrentSession()->bigIcon));
  SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(CurrentSession()->smallIcon));
  // AddControl appends in layout order, which keeps controls_[i] and extras_[i] matched with
  // layout().controls[i] and gives control i the ID 100+i.
  controls_.reserve(layout.controls.size());
  for (const ControlLayout& control : layout.controls) AddControl(control);
}

// The taskbar button is made on the first progress report and then reused.
void Win32Window::SetTaskbarProgress(const TaskbarProgress& progress) {
  if (handle_ == nullptr) return;
  if (taskbarButton_ == nullptr) taskbarButton_ = std::make_unique<TaskbarButton>(handle_);
  taskbarButton_->Show(progress);
}

Win32Window::~Win32Window() {
  taskbarButton_.reset();  // before the window it shows progress for goes
  if (shown_ && !modal_ && !closed_) --CurrentSession()->shownWindows;  // released while still shown
  if (handle_ != nullptr) {
    // Zeroing the user data first makes WindowProc pass the destruction messages to the default
    // procedure.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
}

// A linear search by name in layout order, returning the first match if names repeat. Only a
// control's main window is returned, never its up/down or browse button.
HWND Win32Window::ControlHandle(const Text& name) const {
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    if (layout().controls[index].name == name) return controls_[index];
  }
  return nullptr;
}

// Only main control windows are in controls_, so an up/down, a browse button or a foreign window
// gives an empty name.
Text Win32Window::ControlName(HWND control) const {
  const int index = IndexOfHandle(control);
  return index < 0 ? Text() : layout().controls[static_cast<std::size_t>(index)].name;
}

// The same search as ControlHandle, but it returns the extras_ entry, which is null for controls
// that have none.
HWND Win32Window::ExtraHandle(const Text& name) const {
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    if (layout().controls[index].name == name) return extras_[index];
  }
  return nullptr;
}

// Only modeless windows count in the session's shownWindows, and Close or the destructor takes the
// count back. Focus goes to the first control with a tab stop, if there is one.
void Win32Window::Show() {
  shown_ = true;
  if (!modal_) ++CurrentSession()->shownWindows;
  ShowWindow(handle_, SW_SHOW);
  UpdateWindow(handle_);
  SetForegroundWindow(handle_);
  if (HWND first = GetNextDlgTabItem(handle_, nullptr, FALSE)) SetFocus(first);
}

// The closing handler runs with inClosing_ set, so a Close it triggers is ignored. Only afterwards
// is the window marked closed. A modeless window is hidden and left for the destructor to destroy;
// a modal one is not hidden here.
void Win32Window::Close() {
  if (closed_ || inClosing_) return;  // a second request while the owner still winds up
  inClosing_ = true;
  if (events_.closing) events_.closing(*this);
  inClosing_ = false;
  closed_ = true;
  if (!modal_) {
    ShowWindow(handle_, SW_HIDE);
    --CurrentSession()->shownWindows;
  }
  PostMessageW(CurrentSession()->callWindow, WM_NULL, 0, 0);  // wakes a loop that waits for messages
}

void Win32Window::OnEscape() {
  if (layout().escapeCloses) Close();
}

// On a report list, Enter activates the focused row, if there is one. Independently, the layout
// may move focus on to the next tab stop, which GetNextDlgTabItem finds from the focused control.
void Win32Window::OnEnter(HWND focus) {
  const int list = IndexOfHandle(focus);
  if (IsReportList(list)) {
    const int row = FocusedRowOf(focus);
    if (row >= 0) OnRowActivated(list, row);
  }
  if (layout().enterMovesFocus) SetFocus(GetNextDlgTabItem(handle_, focus, FALSE));
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returning 0 keeps DefWindowProc from destroying the window; Close decides what happens
    // instead.
    case WM_CLOSE:
      Close();
      return 0;
    case kReleaseListsMessage:
      ReleaseHeldLists();
      return 0;
    case WM_COMMAND:
      // The browse range is tested first because browse buttons send BN_CLICKED too. For example,
      // ID 4003 becomes OnBrowse(3). Every other click goes to OnButton, which checks the range
      // and kind.
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kFirstBrowseId) {
        OnBrowse(LOWORD(wParam) - kFirstBrowseId);
      } else if (HIWORD(wParam) == BN_CLICKED) {
        OnButton(LOWORD(wParam));
      }
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Up/down notifications are told apart by ID range. For example, ID 2005 steps control 5.
      if (header->code == UDN_DELTAPOS && header->idFrom >= kFirstUpDownId && header->idFrom < kFirstBrowseId) {
        OnUpDown(static_cast<int>(header->idFrom) - kFirstUpDownId, reinterpret_cast<NMUPDOWN*>(lParam)->iDelta);
        return TRUE;  // the text is stepped here, not by the control's own position
      }
      const int list = IndexOfHandle(header->hwndFrom);
      // List custom drawing is done by DrawListCell, and the callback gives the bar percentage of
      // each cell of this list.
      if (header->code == NM_CUSTOMDRAW && IsReportList(list)) {
        return DrawListCell(header->hwndFrom, *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam),
                            [this, list](int row, int column) { return BarPercentOf(list, row, column); });
      }
      // The row index reaches OnRowActivated unchanged, and it ignores -1.
      if (header->code == LVN_ITEMACTIVATE && IsReportList(list)) {
        OnRowActivated(list, reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
        return 0;
      }
      // Any other notification falls through to DefWindowProcW.
      break;
    }
    case WM_CONTEXTMENU:
      // Report lists always count as handled here, even when no row or handler applies, so the
      // default procedure does not pass the message up.
      if (OnContextMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
      break;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only owner-drawn controls send WM_DRAWITEM: wrapping labels and picture boxes.
      const int control = IndexOfHandle(draw->hwndItem);
      if (control >= 0) {
        DrawStatic(control, *draw);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

// The qualified name calls the namespace-level RowsOf on the list's HWND, not this member again.
int Win32Window::RowsOf(int list) { return zorvika::RowsOf(Control(list)); }

void Win32Window::AppendRow(int list) {
  // A list lays itself out again (its scroll bar, its header and every row)
  // for each row it takes, and a page's rows come all at once: so a shown
  // list is held undrawn (WM_SETREDRAW) until the message loop turns, and laid
  // out once then. A hidden one is not held: letting a window draw again
  // may show it.
  const HWND handle = Control(list);
  // Whether this list has already been held earlier in this turn of the message loop.
  bool held = std::find(listsHeld_.begin(), listsHeld_.end(), list) != listsHeld_.end();
  if (!held && IsWindowVisible(handle)) {
    SendMessageW(handle, WM_SETREDRAW, FALSE, 0);
    // An empty listsHeld_ means no release is pending, so only the first list held in a turn posts
    // the message. Every list held before it is handled is released together.
    if (listsHeld_.empty()) PostMessageW(handle_, kReleaseListsMessage, 0, 0);
    listsHeld_.push_back(list);
    held = true;
  }
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  // The new row's index is the current count, so it goes at the end with empty text; SetCell fills
  // its cells.
  item.iItem = RowsOf(list);
  item.pszText = const_cast<wchar_t*>(L"");
  SendMessageW(handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // A list that is not held, because it is hidden, has its columns fitted at once.
  if (!held) FitColumns(handle, ColumnsOf(list));
}

void Win32Window::ReleaseHeldLists() {
  for (int list : listsHeld_) {
    // Redraw is turned back on and the columns are fitted once for all the rows. The list is then
    // invalidated, because turning redraw back on does not repaint it.
    SendMessageW(Control(list), WM_SETREDRAW, TRUE, 0);
    FitColumns(Control(list), ColumnsOf(list));
    InvalidateRect(Control(list), nullptr, TRUE);
  }
  listsHeld_.clear();
}

void Win32Window::RemoveAllRows(int list) {
  // The columns keep their widths until rows come again (AppendRow fits
  // them): a list emptied for the next page would otherwise widen a column
  // for the scroll bar gone and narrow it again for the next page's rows,
  // and each width set lays out the whole list again.
  SendMessageW(Control(list), LVM_DELETEALLITEMS, 0, 0);
}

void Win32Window::SetCell(int list, int row, int column, const Text& text) {
  std::wstring wide = ToWide(text);
  LVITEMW item{};
  // The column is the subitem, 0 being the first. `wide` outlives the synchronous SendMessageW
  // that reads it.
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(Control(list), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

Text Win32Window::CellOf(int list, int row, int column) { return FromWide(CellTextOf(Control(list), row, column)); }

void Win32Window::RedrawCell(int list, int row, int /*column*/) {
  // The whole row is redrawn, so the column is not needed.
  SendMessageW(Control(list), LVM_REDRAWITEMS, row, row);
}

void Win32Window::AppendToEditBox(int editBox, const Text& text) {
  const HWND box = Control(editBox);
  const int end = GetWindowTextLengthW(box);
  // The caret is put at the end and the selection emptied there, so EM_REPLACESEL inserts after
  // the existing text. Scrolling before and after keeps the box following what is appended.
  SendMessageW(box, EM_SETSEL, end, end);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

void Win32Window::EnableControl(int control, bool enabled) {
  const HWND handle = Control(control);
  // Windows leaves the focus nowhere when the control that has it is disabled
  // (the start button, by its job), and Tab cannot bring it back: that control
  // takes it back once enabled again, unless another control took it
  // meanwhile or the window is not the active one.
  if (!enabled && GetFocus() == handle) focusLostBy_ = handle;
  EnableWindow(handle, enabled ? TRUE : FALSE);
  // An up/down or browse button is enabled and disabled with its edit box.
  if (const HWND extra = extras_[static_cast<std::size_t>(control)]) EnableWindow(extra, enabled ? TRUE : FALSE);
  if (enabled && focusLostBy_ == handle) {
    focusLostBy_ = nullptr;
    const HWND focus = GetFocus();
    // Focus is restored only if it went nowhere or to the window itself and the window is active,
    // so focus the user moved elsewhere is not taken back.
    if ((focus == nullptr || focus == handle_) && GetActiveWindow() == handle_) SetFocus(handle);
  }
}

Text Win32Window::TextOf(int control) {
  if (layout().controls[static_cast<std::size_t>(control)].kind == ControlKind::kCheckBox) {
    // A check box's text is its state, "true" or "false". The whole window text of any other
    // control is converted back to code page 936.
    return Text(SendMessageW(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false");
  }
  return FromWide(WindowTextOf(Control(control)));
}

void Win32Window::SetTextOf(int control, const Text& text) {
  if (layout().controls[static_cast<std::size_t>(control)].kind == ControlKind::kCheckBox) {
    // Any text other than exactly "true" unchecks the box.
    SendMessageW(Control(control), BM_SETCHECK, text == Text("true") ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  SetWindowTextW(Control(control), ToWide(text).c_str());
  // An owner-drawn label draws its text only when asked.
  InvalidateRect(Control(control), nullptr, TRUE);
}

void Win32Window::ShowNotice(const Text& message) {
  // The notice carries the window's own title as its caption.
  MessageBoxW(handle_, ToWide(message).c_str(), WindowTextOf(handle_).c_str(), MB_OK | MB_ICONWARNING);
}

void Win32Window::OnUpDown(int index, int steps) {
  // The index comes from the up/down's ID, and anything but a number box in range is ignored.
  if (index < 0 || index >= static_cast<int>(controls_.size())) return;
  const ControlLayout& box = layout().controls[static_cast<std::size_t>(index)];
  if (box.kind != ControlKind::kNumberBox) return;
  // The range is set lowest first, so the arrow pointing up gives a positive step.
  SetTextOf(index, SteppedNumber(TextOf(index), steps, box.minimum, box.maximum));
  // The stepped text is then selected entirely, so typing replaces it.
  SendMessageW(Control(index), EM_SETSEL, 0, -1);
}

void Win32Window::OnBrowse(int index) {
  if (index < 0 || index >= static_cast<int>(controls_.size())) return;
  const ControlLayout& box = layout().controls[static_cast<std::size_t>(index)];
  if (box.kind != ControlKind::kPathBox) return;
  // The picker starts from the path box's current text, and a cancelled pick leaves the box as it
  // is.
  const std::optional<std::wstring> chosen =
      PickPath(handle_, box.pick, ToWide(PickerTitle(box.pick)), WindowTextOf(Control(index)));
  if (!chosen) return;
  // On Windows, wchar_t holds UTF-16 units, so the picked path is viewed as char16_t without
  // conversion.
  TakePickedPath(index, std::u16string_view(reinterpret_cast<const char16_t*>(chosen->data()), chosen->size()));
}

void Win32Window::AddControl(const ControlLayout& layout) {
  // The ID comes from the number of controls made so far, which ties ID 100+i to layout index i.
  // Labels and picture boxes keep the STATIC class.
  const int id = kFirstControlId + static_cast<int>(controls_.size());
  const wchar_t* className = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE | (layout.enabled ? 0 : WS_DISABLED);
  DWORD exStyle = 0;
  switch (layout.kind) {
    case ControlKind::kReportList:
      className = WC_LISTVIEWW;
      style |= WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::kEditBox:
      className = L"EDIT";
      style |= WS_TABSTOP;
      style |= layout.multiLine ? (ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL) : ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::kLabel:
      // Labels that wrap from the top are owner-drawn so DrawStatic can wrap them. The others are
      // one line, centred vertically. SS_NOPREFIX shows & as itself.
      style |= SS_NOPREFIX | (layout.wrapAtTop ? SS_OWNERDRAW : (SS_LEFT | SS_CENTERIMAGE));
      break;
    case ControlKind::kButton:
      className = L"BUTTON";
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
    case ControlKind::kPictureBox:
      style |= SS_OWNERDRAW;
      break;
    case ControlKind::kCheckBox:
      className = L"BUTTON";
      style |= WS_TABSTOP | BS_AUTOCHECKBOX;
      break;
    case ControlKind::kNumberBox:
    case ControlKind::kPathBox:
      className = L"EDIT";
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
  }
  // A path box's edit box leaves room for its button.
  const int width = layout.kind == ControlKind::kPathBox ? layout.width - kBrowseButtonWidth - kBrowseButtonGap
                                                          : layout.width;
  const HWND child = CreateWindowExW(exStyle, className, ToWide(layout.caption).c_str(), style, Scaled(layout.left),
                                     Scaled(layout.top), Scaled(width), Scaled(layout.height), handle_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                     nullptr);
  // The font is set without redrawing, because the window is not yet shown.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentSession()->font), FALSE);
  if (layout.kind == ControlKind::kReportList) SetUpList(child, layout.columns);
  // A limit of 0 raises a multi-line box's text limit to the largest Windows allows, so long logs
  // fit.
  if (layout.kind == ControlKind::kEditBox && layout.multiLine) SendMessageW(child, EM_SETLIMITTEXT, 0, 0);
  if (layout.kind == ControlKind::kCheckBox && layout.checked) SendMessageW(child, BM_SETCHECK, BST_CHECKED, 0);
  controls_.push_back(child);
  extras_.push_back(nullptr);
  // The extras follow their edit box in the Tab order and the z-order, so that
  // the label made just before the box still names it for assistive technology.
  if (layout.kind == ControlKind::kNumberBox) AddUpDown(id - kFirstControlId, layout);
  if (layout.kind == ControlKind::kPathBox) AddBrowseButton(id - kFirstControlId, layout);
  // Only controls with help text get a tool; the window's tooltip control is made on the first
  // one.
  if (!layout.tooltip.empty()) AddTooltip(child, layout.tooltip);
}

void Win32Window::AddUpDown(int index, const ControlLayout& layout) {
  // Without UDS_SETBUDDYINT the control never rewrites the box's text: a
  // typed number outside the range stays as typed; UDN_DELTAPOS steps it.
  const HWND upDown = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                                      0, 0, 0, 0, handle_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstUpDownId + index)),
                                      GetModuleHandleW(nullptr), nullptr);
  // UDS_ALIGNRIGHT makes the up/down move itself to the buddy's right edge when the buddy is set,
  // so it is created with zero size.
  SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Control(index)), 0);
  // The low end goes in wParam and the high end in lParam, which is what makes the up arrow a
  // positive step.
  SendMessageW(upDown, UDM_SETRANGE32, layout.minimum, layout.maximum);
  // AddControl has already pushed a null for this index, which is overwritten here.
  extras_[static_cast<std::size_t>(index)] = upDown;
}

void Win32Window::AddBrowseButton(int index, const ControlLayout& layout) {
  const HWND button = CreateWindowExW(
      0, L"BUTTON", L"\x6D4F\x89C8...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,  // 浏览...
      Scaled(layout.left + layout.width - kBrowseButtonWidth), Scaled(layout.top), Scaled(kBrowseButtonWidth),
      Scaled(layout.height), handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstBrowseId + index)),
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentSession()->font), FALSE);
  // The button is created apart from its edit box, so it copies the layout's disabled state
  // itself.
  if (!layout.enabled) EnableWindow(button, FALSE);
  extras_[static_cast<std::size_t>(index)] = button;
}

void Win32Window::AddTooltip(HWND field, const Text& tooltip) {
  if (tooltip_ == nullptr) {
    // One tooltip control serves the whole window. It is owned by handle_ and made topmost so it
    // shows above the window.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(kTooltipWidth));  // several lines for long help
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentSession()->font), FALSE);
  }
  std::wstring text = ToWide(tooltip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // Each field is a tool identified by its HWND. TTF_SUBCLASS lets the tooltip watch the field's
  // mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = handle_;
  tool.uId = reinterpret_cast<UINT_PTR>(field);
  tool.lpszText = text.data();  // copied by the control
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Window::DrawStatic(int control, const DRAWITEMSTRUCT& draw) const {
  // The background is filled first because the owner draws everything, including what the label's
  // old text covered.
  FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const Session& session = *CurrentSession();
  if (layout().controls[static_cast<std::size_t>(control)].kind == ControlKind::kPictureBox) {
    // A picture box's icon is stretched to the control's whole rectangle.
    DrawIconEx(draw.hDC, draw.rcItem.left, draw.rcItem.top, session.pictureIcon, draw.rcItem.right - draw.rcItem.left,
               draw.rcItem.bottom - draw.rcItem.top, 0, nullptr, DI_NORMAL);
    return;
  }
  // The font, background mode and colour are swapped in and restored in reverse order, which
  // leaves the DC as it was given.
  const HGDIOBJ oldFont = SelectObject(draw.hDC, session.font);
  const int oldMode = SetBkMode(draw.hDC, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(draw.hDC, GetSysColor(COLOR_WINDOWTEXT));
  DrawWrappedText(draw.hDC, draw.rcItem, WindowTextOf(Control(control)), Scaled(kFontPixels));
  SetTextColor(draw.hDC, oldColour);
  SetBkMode(draw.hDC, oldMode);
  SelectObject(draw.hDC, oldFont);
}

void Win32Window::OnButton(int id) {
  const int index = id - kFirstControlId;
  // IDs outside the control range, such as those of system commands, are ignored, as are controls
  // that are not buttons or have no handler.
  if (index < 0 || index >= static_cast<int>(controls_.size())) return;
  const ControlLayout& control = layout().controls[static_cast<std::size_t>(index)];
  if (control.kind != ControlKind::kButton || !events_.clicked) return;
  const Text name = control.name;  // the handler may close the window
  events_.clicked(*this, name);
}

bool Win32Window::IsReportList(int control) const {
  // The bounds check makes the -1 from IndexOfHandle count as no list.
  return control >= 0 && control < static_cast<int>(controls_.size()) &&
         layout().controls[static_cast<std::size_t>(control)].kind == ControlKind::kReportList;
}

void Win32Window::OnRowActivated(int list, int row) {
  if (row < 0 || !events_.rowActivated) return;
  const Text name = layout().controls[static_cast<std::size_t>(list)].name;  // the handler may close the window
  events_.rowActivated(*this, name, row);
}

bool Win32Window::OnContextMenu(HWND source, LPARAM lParam) {
  const int list = IndexOfHandle(source);
  if (!IsReportList(list)) return false;
  const RowMenuRequest request = RowMenuRequestOf(source, lParam);
  // A click off any row, or no handler, is still reported as handled, so no default menu appears.
  if (request.row < 0 || !events_.rowMenu) return true;
  // The point is stored before the handler runs, so the handler finds it already set.
  menuPoint_ = request.point;
  const Text name = layout().controls[static_cast<std::size_t>(list)].name;
  events_.rowMenu(*this, name, request.row);
  return true;
}

// Only main control windows are searched; -1 when the handle is not one of them.
int Win32Window::IndexOfHandle(HWND handle) const {
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    if (controls_[index] == handle) return static_cast<int>(index);
  }
  return -1;
}

const std::vector<ListColumn>& Win32Window::ColumnsOf(int list) const {
  return layout().controls[static_cast<std::size_t>(list)].columns;
}

// Any window, a control included, is mapped to its top-level root. The class name is checked
// before the user data is read as a Win32Window, and the stored window must also own that root
// handle.
Win32Window* OwnWindowOf(HWND handle) {
  if (handle == nullptr) return nullptr;
  const HWND root = GetAncestor(handle, GA_ROOT);
  wchar_t className[64] = {};
  GetClassNameW(root, className, 64);
  if (std::wstring(className) != kWindowClass) return nullptr;
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(root, GWLP_USERDATA));
  return window != nullptr && window->handle() == root ? window : nullptr;
}

// The cast holds only for windows made by this backend.
HWND WindowHandleOf(ToolkitWindow& window) { return static_cast<Win32Window&>(window).handle(); }

ToolkitWindow* ToolkitWindowOf(HWND handle) {
  Win32Window* window = OwnWindowOf(handle);
  // OwnWindowOf also accepts controls, so this check limits the answer to the top-level handle
  // itself.
  return window != nullptr && window->handle() == handle ? window : nullptr;
}

HWND ControlHandleOf(ToolkitWindow& window, const Text& name) {
  return static_cast<Win32Window&>(window).ControlHandle(name);
}

Text ControlNameOf(ToolkitWindow& window, HWND control) {
  return static_cast<Win32Window&>(window).ControlName(control);
}

HWND TooltipHandleOf(ToolkitWindow& window) { return static_cast<Win32Window&>(window).tooltip(); }

HWND ExtraHandleOf(ToolkitWindow& window, const Text& name) {
  return static_cast<Win32Window&>(window).ExtraHandle(name);
}

void FocusControl(ToolkitWindow& window, const Text& name) {
  const HWND control = ControlHandleOf(window, name);
  if (control == nullptr) return;
  SetFocus(control);
  // As Tab does: the whole text selected, ready to be typed over.
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

}  // namespace zorvika
