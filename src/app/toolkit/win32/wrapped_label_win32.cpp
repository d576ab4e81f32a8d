#include "app/toolkit/win32/wrapped_label_win32.h"


namespace zorvika {

namespace {

// Width in pixels of `text` in the font selected into `dc`.
int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

bool OpensName(wchar_t c) { return c == L'<' || c == L'\u300A' || c == L'\u3010'; }   // < 《 【
bool ClosesName(wchar_t c) { return c == L'>' || c == L'\u300B' || c == L'\u3011'; }  // > 》 】

// Punctuation that must not start a row.
bool StaysWithWhatPrecedes(wchar_t c) {
  return ClosesName(c) || c == L'\uFF0C' || c == L'\u3002' || c == L'\uFF01' || c == L'\uFF1F' ||
         c == L'\u3001' || c == L'\uFF1B' || c == L'\uFF1A' || c == L',' || c == L'.' || c == L'!' || c == L'?';
}

bool IsWide(wchar_t c) { return c >= 0x2E80; }

// Whether a row may end before position `at` of `line` (0 < at < size).
bool MayBreakBefore(const std::wstring& line, std::size_t at) {
  const wchar_t before = line[at - 1];
  const wchar_t after = line[at];
  if (StaysWithWhatPrecedes(after)) return false;
  if (OpensName(before)) return false;
  if (before == L' ' || after == L' ') return true;
  return IsWide(before) || IsWide(after);
}

// Whether position `at` lies inside a bracketed name of `line`.
bool InsideName(const std::wstring& line, std::size_t at) {
  int depth = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (OpensName(line[i])) ++depth;
    if (ClosesName(line[i]) && depth > 0) --depth;
  }
  return depth > 0;
}

// Appends the rows of one line (no line break inside) to `rows`.
void WrapLine(HDC dc, std::wstring line, int width, std::vector<std::wstring>& rows) {
  while (TextWidth(dc, line) > width) {
    // The longest start of the line that fits, then the last allowed break in it.
    std::size_t fits = 0;
    while (fits < line.size() && TextWidth(dc, line.substr(0, fits + 1)) <= width) ++fits;
    std::size_t breakAt = 0;
    for (std::size_t at = fits; at > 0; --at) {
      if (at < line.size() && MayBreakBefore(line, at) && !InsideName(line, at)) {
        breakAt = at;
        break;
      }
    }
    if (breakAt == 0) {  // nothing allowed: break where the room ends, names included
      for (std::size_t at = fits; at > 0 && breakAt == 0; --at) {
        if (at < line.size() && MayBreakBefore(line, at)) breakAt = at;
      }
    }
    if (breakAt == 0) breakAt = fits > 0 ? fits : 1;
    std::wstring row = line.substr(0, breakAt);
    while (!row.empty() && row.back() == L' ') row.pop_back();
    rows.push_back(row);
    line.erase(0, breakAt);
    while (!line.empty() && line.front() == L' ') line.erase(0, 1);
  }
  rows.push_back(line);
}

}  // namespace

std::vector<std::wstring> WrapRows(HDC dc, const std::wstring& text, int width) {
  std::vector<std::wstring> rows;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    WrapLine(dc, line, width, rows);
    start = end + 1;
  }
  return rows;
}

void DrawWrappedText(HDC dc, const RECT& area, const std::wstring& text, int rowHeight) {
  const std::vector<std::wstring> rows = WrapRows(dc, text, area.right - area.left);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);  // a row's glyphs may reach below its slot, into the next one's leading
  int top = area.top;
  for (const std::wstring& row : rows) {
    RECT line{area.left, top, area.right, top + metrics.tmHeight};
    DrawTextW(dc, row.c_str(), static_cast<int>(row.size()), &line, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
    top += rowHeight;
  }
}

}  // namespace zorvika
