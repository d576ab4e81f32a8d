// The Win32 windows' text: the 12-pixel CJK font, captions that fit their
// controls, and the About note wrapped into rows that fit its label.
#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/win32/toolkit_win32.h"
#include "app/toolkit/win32/wide_text_win32.h"
#include "app/window/window_layouts.h"
#include "app/toolkit/win32/wrapped_label_win32.h"
#include "app/job_view/main_window_controls.h"
#include "extract/codepage.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika {
namespace {

std::wstring Wide(const char* utf8) { return ToWide(Utf8ToGbkText(utf8)); }

// A screen device context with the window font selected.
class FontContext {
 public:
  FontContext() : dc_(GetDC(nullptr)), old_(SelectObject(dc_, WindowFont())) {}
  ~FontContext() {
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  HDC dc() const { return dc_; }
  int Width(const std::wstring& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

TEST(WindowFontWin32Test, IsWenQuanYiMicroHeiAt12Pixels) {
  testing::EnsureToolkit();
  LOGFONTW font{};
  ASSERT_NE(GetObjectW(WindowFont(), sizeof(font), &font), 0);
  EXPECT_EQ(font.lfHeight, -12);
  FontContext context;
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(context.dc(), LF_FACESIZE, face);
  EXPECT_EQ(std::wstring(face), L"WenQuanYi Micro Hei");  // installed, not a substitute
}

TEST(WindowFontWin32Test, CaptionsAndStatusesFitTheirControls) {
  testing::EnsureToolkit();
  FontContext context;
  for (const WindowLayout& layout : {MainWindowLayout(Text("127.0.0.1:65535")), AboutWindowLayout()}) {
    for (const ControlLayout& control : layout.controls) {
      if (control.caption.empty() || control.wrapAtTop) continue;
      SCOPED_TRACE(GbkToUtf8(control.caption));
      EXPECT_LE(context.Width(ToWide(control.caption)), control.width - 4);
    }
  }
  // The status column: 50 pixels and the room the columns leave, less the
  // narrow margins a status is drawn with when the list's own are too wide.
  auto window = LoadWindow(MainWindowLayout(Text("h")), WindowEvents());
  const HWND list = ControlHandleOf(*window, kResultList);
  const int statusWidth = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, kStatusColumn, 0));
  EXPECT_GE(statusWidth, 50);
  for (const char* status : {"下载中", "下载完", "下载失败", "保存失败"}) {
    SCOPED_TRACE(status);
    EXPECT_LE(context.Width(Wide(status)) + 4, statusWidth);
  }
}

TEST(WindowFontWin32Test, AboutNoteWrapsIntoRowsThatFitItsLabel) {
  testing::EnsureToolkit();
  FontContext context;
  const std::vector<std::wstring> rows = WrapRows(context.dc(), ToWide(AboutNote()), 216);
  const std::vector<std::wstring> expected = {
      L"Zorvika",
      Wide("【Tembrel】"),
      Wide("页码填上，每页有20个视频。"),
      Wide("视频会下载在程序根目录下的"),
      Wide("<下载视频>文件里面"),
      Wide("有些大视频下载会慢一些哦！！"),
      L"",
      L"mail:support@zorvika.example",
  };
  EXPECT_EQ(rows, expected);
  for (const std::wstring& row : rows) EXPECT_LE(context.Width(row), 216);
  EXPECT_LE(static_cast<int>(rows.size()) * 12, 96);
}

TEST(WrapRowsWin32Test, BreaksAtSpacesAndKeepsPunctuationWithItsWord) {
  testing::EnsureToolkit();
  FontContext context;
  const int width = context.Width(L"aaaa bbbb");
  EXPECT_EQ(WrapRows(context.dc(), L"aaaa bbbb cccc", width), (std::vector<std::wstring>{L"aaaa bbbb", L"cccc"}));
  // A full stop never starts a row: the character before it goes along.
  const std::wstring text = Wide("一二三四。");
  const int fourWide = context.Width(Wide("一二三四"));
  EXPECT_EQ(WrapRows(context.dc(), text, fourWide), (std::vector<std::wstring>{Wide("一二三"), Wide("四。")}));
  // CR LF and LF both end a line; an empty line stays an empty row.
  EXPECT_EQ(WrapRows(context.dc(), L"a\r\n\nb", 200), (std::vector<std::wstring>{L"a", L"", L"b"}));
}

}  // namespace
}  // namespace zorvika
