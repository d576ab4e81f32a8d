// The Win32 result list as a page's rows come: they are added in one turn of
// the message loop and the list is laid out once after it, with its columns
// fitted to the vertical scroll bar that the rows bring or take away.
#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/toolkit/win32/toolkit_win32.h"
#include "app/window/window_layouts.h"

namespace zorvika {
namespace {

bool HasStyle(HWND handle, LONG style) { return (GetWindowLongW(handle, GWL_STYLE) & style) != 0; }

int ColumnsWidth(HWND list) {
  int width = 0;
  for (int column = 0; column <= kStatusColumn; ++column) {
    width += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
  }
  return width;
}

int ClientWidth(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  return client.right;
}

TEST(ResultListWin32Test, RowsAddedAtOnceAreShownWithTheColumnsFittedToTheScrollBar) {
  testing::EnsureToolkit();
  std::unique_ptr<ToolkitWindow> window = LoadWindow(MainWindowLayout(Text("h")), WindowEvents());
  const HWND list = ControlHandleOf(*window, kResultList);
  // A page that fills more than the list, then one that does not.
  for (int rows : {30, 3}) {
    SCOPED_TRACE(rows);
    window->DeleteAllRows(kResultList);
    for (int row = 0; row < rows; ++row) window->InsertRow(kResultList);
    EXPECT_EQ(window->RowCount(kResultList), rows);
    // The header reaches the right edge, beside the scroll bar or without it.
    const bool scrolls = rows > 10;
    EXPECT_TRUE(testing::WaitUntil(
        [&] { return HasStyle(list, WS_VSCROLL) == scrolls && ColumnsWidth(list) == ClientWidth(list); },
        std::chrono::seconds(2)))
        << "scroll bar " << HasStyle(list, WS_VSCROLL) << ", columns " << ColumnsWidth(list) << " wide in "
        << ClientWidth(list);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_FALSE(HasStyle(list, WS_HSCROLL));
  }
}

}  // namespace
}  // namespace zorvika
