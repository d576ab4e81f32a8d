/*
 * Converts code page 936 text to and from the wide strings of the W functions, one UTF-16 unit per
 * wchar_t, and reads a window's whole text.
 */
#include "app/toolkit/win32/wide_text_win32.h"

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

std::wstring WindowTextOf(HWND handle) {
  // The extra element leaves room for the terminating null that GetWindowTextW writes; the resize
  // then drops it.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace zorvika
