/*
 * Wraps a label's text into rows by lending line_wrap.h's WrapRows a width measure taken from the
 * font selected into the device context, then draws those rows one per slot of a given height.
 */
#include "app/toolkit/win32/wrapped_label_win32.h"

#include <string_view>

#include "app/toolkit/line_wrap.h"

namespace zorvika {

std::vector<std::wstring> WrapRows(HDC dc, const std::wstring& text, int width) {
  const auto widthOf = [dc](std::u16string_view run) {
    SIZE size{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(run.data()), static_cast<int>(run.size()), &size);
    return static_cast<double>(size.cx);
  };
  // Windows' wchar_t is 16 bits, so the same UTF-16 units are read as char16_t in place; each
  // returned row is widened back unit by unit.
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(text.data()), text.size());
  std::vector<std::wstring> rows;
  for (const std::u16string& row : WrapRows(utf16, width, widthOf)) rows.emplace_back(row.begin(), row.end());
  return rows;
}

void DrawWrappedText(HDC dc, const RECT& area, const std::wstring& text, int rowHeight) {
  const std::vector<std::wstring> rows = WrapRows(dc, text, area.right - area.left);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);  // a row's glyphs may reach below its slot, into the next one's leading
  int top = area.top;
  for (const std::wstring& row : rows) {
    // The rectangle is tmHeight tall, not rowHeight, and DT_SINGLELINE stops DrawTextW wrapping a
    // row that WrapRows already fitted.
    RECT line{area.left, top, area.right, top + metrics.tmHeight};
    DrawTextW(dc, row.c_str(), static_cast<int>(row.size()), &line, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
    top += rowHeight;
  }
}

}  // namespace zorvika
