// The wrapping label on Win32 (the About note): text that wraps at the label's
// width into rows as tall as the font's pixel size, as the layouts were drawn
// for (the system's own static control spaces rows by the font's full height,
// taller). Where lines break is line_wrap.h's rule; GDI supplies the widths.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorvika {

// The rows that `text` makes when wrapped at `width` pixels in the font
// selected into `dc`, by WrapRows of line_wrap.h. With 12-pixel CJK text and a
// width of 216: "视频会下载在程序根目录下的<下载视频>文件里面" gives
// {"视频会下载在程序根目录下的", "<下载视频>文件里面"}.
std::vector<std::wstring> WrapRows(HDC dc, const std::wstring& text, int width);

// Draws `text` as WrapRows at the width of `area`, from its top-left corner,
// one row every `rowHeight` pixels, in the colours already set on `dc`.
void DrawWrappedText(HDC dc, const RECT& area, const std::wstring& text, int rowHeight);

}  // namespace zorvika
