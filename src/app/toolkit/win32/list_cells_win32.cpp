#include "app/toolkit/win32/list_cells_win32.h"

#include <algorithm>

#include "app/toolkit/win32/session_win32.h"
#include "app/toolkit/win32/wide_text_win32.h"

namespace zorvika {

namespace {

constexpr int kListCellMargin = 6;    // the list's own margin left and right of a cell's text
constexpr int kNarrowCellMargin = 2;  // ours, for a text that would not fit within those

RECT CellRect(HWND list, int row, int column) {
  RECT cell{};
  cell.top = column;
  cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
  return cell;
}

bool IsSelected(HWND list, int row) { return SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0; }

// Draws the cell as a bar filled to `percent` (none for -1) holding `text`.
void DrawBarCell(HWND list, int row, int column, const std::wstring& text, int percent, HDC dc) {
  const RECT cell = CellRect(list, row, column);
  FillRect(dc, &cell, GetSysColorBrush(IsSelected(list, row) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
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
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// A text that the list would cut short with its wide cell margins (6 pixels a
// side), such as four CJK characters in a column 57 pixels wide, is drawn with
// narrow ones; gives whether it drew the cell.
bool DrawNarrowCell(HWND list, int row, int column, const std::wstring& text, HDC dc) {
  RECT cell = CellRect(list, row, column);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (size.cx + 2 * kListCellMargin <= cell.right - cell.left) return false;
  const bool selected = IsSelected(list, row);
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

}  // namespace

void SetUpList(HWND list, const std::vector<ListColumn>& columns) {
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  int index = 0;
  for (const ListColumn& column : columns) {
    std::wstring header = ToWide(column.header);
    LVCOLUMNW item{};
    item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    item.fmt = LVCFMT_LEFT;
    item.cx = Scaled(column.width);
    item.pszText = header.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&item));
  }
  FitColumns(list, columns);
}

void FitColumns(HWND list, const std::vector<ListColumn>& columns) {
  if (columns.empty()) return;
  RECT client{};
  GetClientRect(list, &client);
  int roomLeft = client.right - client.left;
  for (const ListColumn& column : columns) roomLeft -= Scaled(column.width);
  int index = 0;
  for (const ListColumn& column : columns) {
    int width = Scaled(column.width);
    const bool last = index + 1 == static_cast<int>(columns.size());
    if (last && roomLeft > 0) width += roomLeft;
    if (column.givesWayToScrollBar && roomLeft < 0) width = std::max(width + roomLeft, 0);
    // Setting a width, even the same one, makes the list lay out its header
    // and repaint every row: a row added to a list whose scroll bar stays
    // as it was changes nothing here.
    if (SendMessageW(list, LVM_GETCOLUMNWIDTH, index, 0) != width) {
      SendMessageW(list, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(width, 0));
    }
    ++index;
  }
}

int RowsOf(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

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

LRESULT DrawListCell(HWND list, NMLVCUSTOMDRAW& draw, const BarPercentFunction& barPercentOf) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = static_cast<int>(draw.nmcd.dwItemSpec);
      const int column = draw.iSubItem;
      const std::wstring text = CellTextOf(list, row, column);
      if (const std::optional<int> percent = barPercentOf(row, column)) {
        DrawBarCell(list, row, column, text, *percent, draw.nmcd.hdc);
        return CDRF_SKIPDEFAULT;
      }
      return DrawNarrowCell(list, row, column, text, draw.nmcd.hdc) ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

}  // namespace zorvika
