// The report list of the Win32 backend (a list view of comctl32): its columns
// fitted to its width, its cells' text, and the custom drawing of its cells, a
// progress bar or a text too wide for the list's own margins.
#pragma once

#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/toolkit/backend_window.h"
#include "app/toolkit/window_layout.h"

namespace zorvika {

// Gives a new list view its grid lines, whole-row selection and `columns`.
void SetUpList(HWND list, const std::vector<ListColumn>& columns);

// Fits the columns to the list's width: the last column also takes the room the
// columns leave at the right edge, and while the vertical scroll bar shows, the
// column that gives way narrows by its width while the others keep theirs.
// Call whenever the number of rows changes.
void FitColumns(HWND list, const std::vector<ListColumn>& columns);

// The number of rows of the list.
int RowsOf(HWND list);

// The whole text of a cell, however long.
std::wstring CellTextOf(HWND list, int row, int column);

// Answers one stage of the list's custom drawing (NM_CUSTOMDRAW): a cell with a
// bar is drawn as a bar filled to its share holding the cell's text; a text the
// list would cut short with its wide margins is drawn with narrow ones; every
// other cell is left to the list.
LRESULT DrawListCell(HWND list, NMLVCUSTOMDRAW& draw, const BarPercentFunction& barPercentOf);

}  // namespace zorvika
