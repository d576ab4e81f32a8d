// The Win32 backend of the window toolkit (toolkit.h): plain windows and the
// common controls of comctl32 version 6, every text through the wide (W)
// functions.
//
// Each window is a top-level window of one class, built from its WindowLayout;
// each control is a child window whose id leads back to its layout. Calls from
// a worker thread reach the controls through SendMessage to a message-only
// window of the session: the call runs on the window thread between two
// messages while the worker waits. The window thread itself never waits for a
// worker. Every message loop of the backend handles a message the same way
// (HandleMessage): Esc and Enter as the window's layout says, Tab between the
// controls, the rest to its window.

#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/progress_share.h"
#include "app/resources/resource_ids.h"
#include "app/toolkit/toolkit.h"
#include "app/toolkit/win32/toolkit_win32.h"
#include "app/toolkit/win32/wrapped_label_win32.h"
#include "extract/codepage.h"

namespace zorvika {

std::wstring ToWide(const Text& text) {
  const std::u16string utf16 = GbkToUtf16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

Text FromWide(std::wstring_view text) {
  const std::u16string utf16(text.begin(), text.end());
  return Utf16ToGbk(utf16);
}

namespace {

constexpr wchar_t kWindowClass[] = L"ZorvikaWindow";
constexpr wchar_t kCallClass[] = L"ZorvikaCalls";
// Sent to the session's call window: lParam points to a std::function<void()>.
constexpr UINT kRunCall = WM_APP + 1;
constexpr int kFirstControlId = 100;
constexpr int kFontPixels = 12;
constexpr int kListCellMargin = 6;    // the report list's own margin left and right of a cell's text
constexpr int kNarrowCellMargin = 2;  // ours, for a text that would not fit within those
const wchar_t kDownloadingText[] = L"\u4E0B\u8F7D\u4E2D";  // 下载中

// What the one live toolkit session holds.
struct Session {
  DWORD threadId = 0;
  HWND callWindow = nullptr;
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  HICON pictureIcon = nullptr;  // the full 128-pixel image, stretched into picture boxes
  int dpi = 96;
  int shownWindows = 0;  // windows of LoadWindow that are shown and not yet closed
};

Session* session = nullptr;

// Layout pixels at the screen's resolution (one to one at 96 dots per inch).
int Scaled(int pixels) { return MulDiv(pixels, session != nullptr ? session->dpi : 96, 96); }

// Runs `work` on the window thread and gives its result; a caller on another
// thread waits meanwhile.
template <typename Work>
auto OnWindowThread(Work work) -> decltype(work()) {
  using Result = decltype(work());
  if (session == nullptr || GetCurrentThreadId() == session->threadId) return work();
  if constexpr (std::is_void_v<Result>) {
    std::function<void()> call = work;
    SendMessageW(session->callWindow, kRunCall, 0, reinterpret_cast<LPARAM>(&call));
  } else {
    Result result{};
    std::function<void()> call = [&] { result = work(); };
    SendMessageW(session->callWindow, kRunCall, 0, reinterpret_cast<LPARAM>(&call));
    return result;
  }
}

LRESULT CALLBACK CallWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    (*reinterpret_cast<std::function<void()>*>(lParam))();
    return 0;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

// Download progress of one cell.
struct CellProgress {
  std::int64_t received = 0;
  std::int64_t expected = -1;
};

struct Control {
  ControlLayout layout;
  HWND handle = nullptr;
  std::map<std::pair<int, int>, CellProgress> progress;  // report lists: by row and column
};

std::wstring WindowTextOf(HWND handle) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The whole text of a list cell, however long.
std::wstring CellTextOf(HWND list, int row, int column) {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = static_cast<std::size_t>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

class Win32Window;
Win32Window* OwnWindowOf(HWND handle);

class Win32Window : public ToolkitWindow {
 public:
  Win32Window(const WindowLayout& layout, WindowEvents events, bool modal, HWND owner)
      : layout_(layout), events_(std::move(events)), modal_(modal) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (layout.minimizeBox) style |= WS_MINIMIZEBOX;
    if (layout.maximizeBox) style |= WS_MAXIMIZEBOX;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    RECT frame{0, 0, Scaled(layout.clientWidth), Scaled(layout.clientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int left = work.left + (work.right - work.left - width) / 2;
    const int top = work.top + (work.bottom - work.top - height) / 2;
    handle_ = CreateWindowExW(exStyle, kWindowClass, ToWide(layout.title).c_str(), style, left, top, width, height,
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    if (handle_ == nullptr) return;
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(session->bigIcon));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(session->smallIcon));
    controls_.reserve(layout.controls.size());
    for (const ControlLayout& control : layout.controls) AddControl(control);
  }

  ~Win32Window() override {
    if (shown_ && !modal_ && !closed_) --session->shownWindows;  // released while still shown
    if (handle_ != nullptr) {
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
      DestroyWindow(handle_);
    }
  }

  HWND handle() const { return handle_; }
  bool closed() const { return closed_; }

  HWND ControlHandle(const Text& name) const {
    const Control* control = Find(name);
    return control == nullptr ? nullptr : control->handle;
  }

  void Show() {
    shown_ = true;
    if (!modal_) ++session->shownWindows;
    ShowWindow(handle_, SW_SHOW);
    UpdateWindow(handle_);
    SetForegroundWindow(handle_);
    if (HWND first = GetNextDlgTabItem(handle_, nullptr, FALSE)) SetFocus(first);
  }

  // Closes the window on a request (close box, Esc, UnloadWindow): the owner
  // hears of it first. A modal window ends its loop; a modeless one is hidden.
  void Close() {
    if (closed_ || inClosing_) return;  // a second request while the owner still winds up
    inClosing_ = true;
    if (events_.closing) events_.closing(*this);
    inClosing_ = false;
    closed_ = true;
    if (!modal_) {
      ShowWindow(handle_, SW_HIDE);
      --session->shownWindows;
    }
    PostMessageW(session->callWindow, WM_NULL, 0, 0);  // wakes a loop that waits for messages
  }

  void OnEscape() {
    if (layout_.escapeCloses) Close();
  }

  void OnEnter(HWND focus) {
    if (layout_.enterMovesFocus) SetFocus(GetNextDlgTabItem(handle_, focus, FALSE));
  }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CLOSE:
        Close();
        return 0;
      case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) OnButton(LOWORD(wParam));
        return 0;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Control* list = FindByHandle(header->hwndFrom);
        if (header->code == NM_CUSTOMDRAW && list != nullptr && list->layout.kind == ControlKind::kReportList) {
          return DrawListCell(*list, reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
        }
        break;
      }
      case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Control* control = FindByHandle(draw->hwndItem)) {
          DrawStatic(*control, *draw);
          return TRUE;
        }
        break;
      }
      default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
  }

  int InsertRow(const Text& list) override {
    return OnWindowThread([&]() -> int {
      Control* control = FindList(list);
      if (control == nullptr) return -1;
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = RowsOf(*control);
      item.pszText = const_cast<wchar_t*>(L"");
      const int row = static_cast<int>(SendMessageW(control->handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
      FitColumns(*control);
      return row;
    });
  }

  void SetCellText(const Text& list, int row, int column, const Text& text) override {
    OnWindowThread([&] {
      Control* control = FindList(list);
      if (control == nullptr || !HasCell(*control, row, column)) return;
      std::wstring wide = ToWide(text);
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = wide.data();
      SendMessageW(control->handle, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    });
  }

  Text GetCellText(const Text& list, int row, int column) override {
    return OnWindowThread([&]() -> Text {
      Control* control = FindList(list);
      if (control == nullptr || !HasCell(*control, row, column)) return Text();
      return FromWide(CellTextOf(control->handle, row, column));
    });
  }

  int RowCount(const Text& list) override {
    return OnWindowThread([&]() -> int {
      Control* control = FindList(list);
      return control == nullptr ? 0 : RowsOf(*control);
    });
  }

  void DeleteAllRows(const Text& list) override {
    OnWindowThread([&] {
      Control* control = FindList(list);
      if (control == nullptr) return;
      SendMessageW(control->handle, LVM_DELETEALLITEMS, 0, 0);
      control->progress.clear();
      FitColumns(*control);
    });
  }

  void AppendText(const Text& editBox, const Text& text) override {
    OnWindowThread([&] {
      Control* control = Find(editBox);
      if (control == nullptr || control->layout.kind != ControlKind::kEditBox) return;
      const HWND box = control->handle;
      const int end = GetWindowTextLengthW(box);
      SendMessageW(box, EM_SETSEL, end, end);
      SendMessageW(box, EM_SCROLLCARET, 0, 0);
      SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
      SendMessageW(box, EM_SCROLLCARET, 0, 0);
    });
  }

  void SetEnabled(const Text& name, bool enabled) override {
    OnWindowThread([&] {
      if (Control* control = Find(name)) EnableWindow(control->handle, enabled ? TRUE : FALSE);
    });
  }

  Text GetText(const Text& name) override {
    return OnWindowThread([&]() -> Text {
      Control* control = Find(name);
      if (control == nullptr || control->layout.kind == ControlKind::kReportList) return Text();
      return FromWide(WindowTextOf(control->handle));
    });
  }

  void SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                       std::int64_t expected) override {
    OnWindowThread([&] {
      Control* control = FindList(list);
      if (control == nullptr || !HasCell(*control, row, column)) return;
      control->progress[{row, column}] = CellProgress{received, expected};
      SendMessageW(control->handle, LVM_REDRAWITEMS, row, row);
    });
  }

 private:
  void AddControl(const ControlLayout& layout) {
    const int id = kFirstControlId + static_cast<int>(controls_.size());
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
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
        style |= SS_NOPREFIX | (layout.wrapAtTop ? SS_OWNERDRAW : (SS_LEFT | SS_CENTERIMAGE));
        break;
      case ControlKind::kButton:
        className = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case ControlKind::kPictureBox:
        style |= SS_OWNERDRAW;
        break;
    }
    Control control;
    control.layout = layout;
    control.handle = CreateWindowExW(exStyle, className, ToWide(layout.caption).c_str(), style, Scaled(layout.left),
                                     Scaled(layout.top), Scaled(layout.width), Scaled(layout.height), handle_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                     nullptr);
    SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(session->font), FALSE);
    if (layout.kind == ControlKind::kReportList) SetUpList(control);
    if (layout.kind == ControlKind::kEditBox && layout.multiLine) SendMessageW(control.handle, EM_SETLIMITTEXT, 0, 0);
    controls_.push_back(std::move(control));
  }

  static void SetUpList(Control& list) {
    SendMessageW(list.handle, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const ListColumn& column : list.layout.columns) {
      std::wstring header = ToWide(column.header);
      LVCOLUMNW item{};
      item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
      item.fmt = LVCFMT_LEFT;
      item.cx = Scaled(column.width);
      item.pszText = header.data();
      SendMessageW(list.handle, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&item));
    }
    FitColumns(list);
  }

  // The header reaches the list's right edge: the last column also takes the
  // room the columns leave there. When the vertical scroll bar shows, the
  // column that gives way narrows by its width, and the others keep theirs.
  static void FitColumns(Control& list) {
    const std::vector<ListColumn>& columns = list.layout.columns;
    if (columns.empty()) return;
    RECT client{};
    GetClientRect(list.handle, &client);
    int roomLeft = client.right - client.left;
    for (const ListColumn& column : columns) roomLeft -= Scaled(column.width);
    int index = 0;
    for (const ListColumn& column : columns) {
      int width = Scaled(column.width);
      const bool last = index + 1 == static_cast<int>(columns.size());
      if (last && roomLeft > 0) width += roomLeft;
      if (column.givesWayToScrollBar && roomLeft < 0) width = std::max(width + roomLeft, 0);
      SendMessageW(list.handle, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(width, 0));
      ++index;
    }
  }

  // Custom draw of the report list: a cell whose text reads "下载中" is drawn
  // as a progress bar holding that text; every other cell as usual.
  LRESULT DrawListCell(Control& list, NMLVCUSTOMDRAW* draw) {
    switch (draw->nmcd.dwDrawStage) {
      case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        const int column = draw->iSubItem;
        const std::wstring text = CellTextOf(list.handle, row, column);
        if (text == kDownloadingText) {
          DrawProgressCell(list, row, column, draw->nmcd.hdc);
          return CDRF_SKIPDEFAULT;
        }
        return DrawNarrowCell(list, row, column, text, draw->nmcd.hdc) ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
      }
      default:
        return CDRF_DODEFAULT;
    }
  }

  // A text that the list would cut short with its wide cell margins (6 pixels
  // a side), such as "下载失败" in the 57 pixels of the status column, is drawn
  // with narrow ones; gives whether it drew the cell.
  static bool DrawNarrowCell(const Control& list, int row, int column, const std::wstring& text, HDC dc) {
    RECT cell = CellRect(list, row, column);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (size.cx + 2 * kListCellMargin <= cell.right - cell.left) return false;
    const bool selected = SendMessageW(list.handle, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0;
    FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    InflateRect(&cell, -kNarrowCellMargin, 0);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return true;
  }

  static RECT CellRect(const Control& list, int row, int column) {
    RECT cell{};
    cell.top = column;
    cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    SendMessageW(list.handle, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    return cell;
  }

  static void DrawProgressCell(const Control& list, int row, int column, HDC dc) {
    const RECT cell = CellRect(list, row, column);
    const bool selected = SendMessageW(list.handle, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0;
    FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const auto found = list.progress.find({row, column});
    const int percent = found == list.progress.end() ? 0 : ProgressPercent(found->second.received, found->second.expected);
    RECT bar = cell;
    InflateRect(&bar, -2, -2);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
    if (percent > 0) {
      RECT fill = bar;
      InflateRect(&fill, -1, -1);
      fill.right = fill.left + (fill.right - fill.left) * percent / 100;
      FillRect(dc, &fill, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, kDownloadingText, -1, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
  }

  // Owner-drawn statics: the picture box's icon, stretched, and a wrapping
  // label's rows.
  static void DrawStatic(const Control& control, const DRAWITEMSTRUCT& draw) {
    FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (control.layout.kind == ControlKind::kPictureBox) {
      DrawIconEx(draw.hDC, draw.rcItem.left, draw.rcItem.top, session->pictureIcon, draw.rcItem.right - draw.rcItem.left,
                 draw.rcItem.bottom - draw.rcItem.top, 0, nullptr, DI_NORMAL);
      return;
    }
    const HGDIOBJ oldFont = SelectObject(draw.hDC, session->font);
    const int oldMode = SetBkMode(draw.hDC, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(draw.hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawWrappedText(draw.hDC, draw.rcItem, WindowTextOf(control.handle), Scaled(kFontPixels));
    SetTextColor(draw.hDC, oldColour);
    SetBkMode(draw.hDC, oldMode);
    SelectObject(draw.hDC, oldFont);
  }

  void OnButton(int id) {
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(controls_.size())) return;
    const Control& control = controls_[static_cast<std::size_t>(index)];
    if (control.layout.kind != ControlKind::kButton || !events_.clicked) return;
    const Text name = control.layout.name;  // the handler may close the window
    events_.clicked(*this, name);
  }

  Control* Find(const Text& name) {
    for (Control& control : controls_) {
      if (control.layout.name == name) return &control;
    }
    return nullptr;
  }
  const Control* Find(const Text& name) const { return const_cast<Win32Window*>(this)->Find(name); }

  Control* FindList(const Text& name) {
    Control* control = Find(name);
    return control != nullptr && control->layout.kind == ControlKind::kReportList ? control : nullptr;
  }

  Control* FindByHandle(HWND handle) {
    for (Control& control : controls_) {
      if (control.handle == handle) return &control;
    }
    return nullptr;
  }

  static int RowsOf(const Control& list) { return static_cast<int>(SendMessageW(list.handle, LVM_GETITEMCOUNT, 0, 0)); }

  static bool HasCell(const Control& list, int row, int column) {
    return row >= 0 && row < RowsOf(list) && column >= 0 && column < static_cast<int>(list.layout.columns.size());
  }

  WindowLayout layout_;
  WindowEvents events_;
  bool modal_ = false;
  HWND handle_ = nullptr;
  std::vector<Control> controls_;  // in layout order; a control's id is kFirstControlId + its index
  bool shown_ = false;
  bool closed_ = false;
  bool inClosing_ = false;
};

LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  // Messages before the constructor has stored the handle go to the default.
  if (window == nullptr || window->handle() != handle) return DefWindowProcW(handle, message, wParam, lParam);
  return window->HandleMessage(message, wParam, lParam);
}

// The window of this backend that `handle` (a window or one of its controls) belongs to, or null.
Win32Window* OwnWindowOf(HWND handle) {
  if (handle == nullptr) return nullptr;
  const HWND root = GetAncestor(handle, GA_ROOT);
  wchar_t className[64] = {};
  GetClassNameW(root, className, 64);
  if (std::wstring(className) != kWindowClass) return nullptr;
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(root, GWLP_USERDATA));
  return window != nullptr && window->handle() == root ? window : nullptr;
}

bool IsMultiLineEdit(HWND handle) {
  wchar_t className[16] = {};
  GetClassNameW(handle, className, 16);
  return _wcsicmp(className, L"EDIT") == 0 && (GetWindowLongPtrW(handle, GWL_STYLE) & ES_MULTILINE) != 0;
}

// One message of any loop of this backend. Esc closes the window it is typed
// in, on a fresh press only: while Esc is held down its repeats reach whatever
// window has the focus after the first press closed another one. Enter never
// presses a button and moves the focus only where the layout says (a
// multi-line edit box takes it as a line break).
void HandleMessage(MSG& message) {
  Win32Window* window = OwnWindowOf(message.hwnd);
  if (window != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
    const bool repeat = (message.lParam & (1 << 30)) != 0;  // the key was down already
    if (!repeat) window->OnEscape();
    return;
  }
  if (window != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    if (IsMultiLineEdit(message.hwnd)) {  // past the dialog manager, which would look for a default button
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      window->OnEnter(message.hwnd);
    }
    return;
  }
  if (window != nullptr && IsDialogMessageW(window->handle(), &message)) return;  // Tab and the arrow keys
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int CALLBACK MarkFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FontInstalled(HDC screen, const wchar_t* face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(screen, &query, MarkFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

HFONT MakeWindowFont(HDC screen) {
  const wchar_t* face = L"SimSun";
  for (const wchar_t* candidate : {L"WenQuanYi Micro Hei", L"Microsoft YaHei", L"SimSun"}) {
    if (FontInstalled(screen, candidate)) {
      face = candidate;
      break;
    }
  }
  return CreateFontW(-Scaled(kFontPixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HICON LoadAppIcon(int size) {
  auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZORVIKA_ICON_ID), IMAGE_ICON,
                                             size, size, LR_DEFAULTCOLOR));
  // A program built without the resource: a copy of the system's own (ours to destroy).
  return icon != nullptr ? icon : CopyIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
}

// Disables every shown, enabled top-level window of this thread but `except`;
// gives the windows disabled.
std::vector<HWND> DisableOtherWindows(HWND except) {
  struct Walk {
    HWND except;
    std::vector<HWND> disabled;
  } walk{except, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND handle, LPARAM state) -> BOOL {
        auto* walk = reinterpret_cast<Walk*>(state);
        if (handle != walk->except && IsWindowVisible(handle) && IsWindowEnabled(handle)) walk->disabled.push_back(handle);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  for (HWND handle : walk.disabled) EnableWindow(handle, FALSE);
  return walk.disabled;
}

}  // namespace

HFONT WindowFont() { return session != nullptr ? session->font : nullptr; }

HWND WindowHandleOf(ToolkitWindow& window) { return static_cast<Win32Window&>(window).handle(); }

ToolkitWindow* ToolkitWindowOf(HWND handle) {
  Win32Window* window = OwnWindowOf(handle);
  return window != nullptr && window->handle() == handle ? window : nullptr;
}

HWND ControlHandleOf(ToolkitWindow& window, const Text& name) {
  return static_cast<Win32Window&>(window).ControlHandle(name);
}

struct ToolkitSession::State {
  Session values;
};

ToolkitSession::ToolkitSession(int& /*argc*/, char** /*argv*/) : state_(std::make_unique<State>()) {
  Session& values = state_->values;
  values.threadId = GetCurrentThreadId();
  session = &values;

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  const HDC screen = GetDC(nullptr);
  values.dpi = GetDeviceCaps(screen, LOGPIXELSY);
  values.font = MakeWindowFont(screen);
  ReleaseDC(nullptr, screen);
  values.bigIcon = LoadAppIcon(GetSystemMetrics(SM_CXICON));
  values.smallIcon = LoadAppIcon(GetSystemMetrics(SM_CXSMICON));
  values.pictureIcon = LoadAppIcon(128);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = values.bigIcon;
  windowClass.hIconSm = values.smallIcon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  WNDCLASSEXW callClass{};
  callClass.cbSize = sizeof(callClass);
  callClass.lpfnWndProc = CallWindowProc;
  callClass.hInstance = instance;
  callClass.lpszClassName = kCallClass;
  RegisterClassExW(&callClass);
  values.callWindow = CreateWindowExW(0, kCallClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

ToolkitSession::~ToolkitSession() {
  Session& values = state_->values;
  DestroyWindow(values.callWindow);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  UnregisterClassW(kCallClass, instance);
  UnregisterClassW(kWindowClass, instance);
  DeleteObject(values.font);
  DestroyIcon(values.bigIcon);
  DestroyIcon(values.smallIcon);
  DestroyIcon(values.pictureIcon);
  session = nullptr;
}

int ToolkitSession::RunEventLoop() {
  MSG message;
  while (state_->values.shownWindows > 0) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    HandleMessage(message);
  }
  return 0;
}

std::unique_ptr<ToolkitWindow> LoadWindow(const WindowLayout& layout, WindowEvents events) {
  auto window = std::make_unique<Win32Window>(layout, std::move(events), false, nullptr);
  window->Show();
  return window;
}

void LoadModalWindow(const WindowLayout& layout, WindowEvents events) {
  const HWND active = GetActiveWindow();
  const HWND owner = OwnWindowOf(active) != nullptr ? active : nullptr;
  Win32Window window(layout, std::move(events), true, owner);
  const std::vector<HWND> disabled = DisableOtherWindows(window.handle());
  window.Show();
  MSG message;
  while (!window.closed()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      break;
    }
    HandleMessage(message);
  }
  // The others are enabled before this window goes, so that its owner takes
  // the activation back.
  for (HWND other : disabled) EnableWindow(other, TRUE);
}

void UnloadWindow(ToolkitWindow& window) { static_cast<Win32Window&>(window).Close(); }

void ProcessEventsUntil(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) HandleMessage(message);
      continue;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

void ShowFatalMessage(const Text& message) {
  if (session == nullptr) return;  // no toolkit: the message goes to standard error only
  const std::wstring text = ToWide(message);
  OnWindowThread([&] {
    const HWND active = GetActiveWindow();
    const UINT flags = MB_OK | MB_ICONERROR | (active == nullptr ? MB_TASKMODAL : 0u);
    MessageBoxW(active, text.c_str(), L"Zorvika", flags);
  });
}

}  // namespace zorvika
