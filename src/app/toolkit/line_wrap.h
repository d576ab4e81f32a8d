// Wrapping a label's text into rows that fit its width, for the labels whose
// text wraps (the About note). Plain C++ over UTF-16: each toolkit backend only
// says how wide a run of text is in its font (qt/wrapped_label_qt.h,
// win32/wrapped_label_win32.h) and draws the rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvika {

// The width in pixels of a run of text (no line break inside) in a label's font.
using TextWidthFunction = std::function<double(std::u16string_view text)>;

// The rows that `text` makes when wrapped at `width` pixels, `widthOf` telling
// how wide a run of text is. CR LF or LF ends a line; each line stays one row
// if it fits, and an empty line is an empty row. A line too wide breaks
// greedily: each row ends at the last break that fits, where a break may
// follow a space (U+0020 or U+3000) or lie before or after a CJK character,
// but never before a closing bracket or punctuation mark ("》", "，", "。",
// "！", ")", ">", ...) nor after an opening bracket ("《", "<", "(", ...).
// A break inside a bracketed name ("<...>", "《...》", "【...】", each opener
// paired with the next closer of its kind) is taken only when no break outside
// one fits. When no break fits at all, the row is cut where the room ends (at
// least one character a row). Spaces at a break end the row and are dropped,
// both there and at the start of the next row.
//
// In the windows' 12-pixel font at a width of 216:
//   "视频会下载在程序根目录下的<下载视频>文件里面"
//   gives {"视频会下载在程序根目录下的", "<下载视频>文件里面"};
// and at a width of 48, "一二三四。" gives {"一二三", "四。"}.
std::vector<std::u16string> WrapRows(std::u16string_view text, double width, const TextWidthFunction& widthOf);

}  // namespace zorvika
