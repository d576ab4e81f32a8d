// The layouts of the program's two windows, the main window and the About
// window, with the names of their controls.
#pragma once

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_layout.h"
#include "core/text.h"

namespace zorvika {

// Control names of both windows, in code page 936. The main window's list, edit
// boxes and start button are named in app/job_view/main_window_controls.h.
inline const Text kAboutButton("\xB0\xB4\xC5\xA5" "1");              // 按钮1 (both windows)
inline const Text kAddressLabel("\xB1\xEA\xC7\xA9" "1");             // 标签1 (both windows)
inline const Text kPageLabel("\xB1\xEA\xC7\xA9" "2");                // 标签2
inline const Text kToLabel("\xB1\xEA\xC7\xA9" "3");                  // 标签3
inline const Text kPictureBox("\xCD\xBC\xC6\xAC\xBF\xF2" "1");       // 图片框1
inline const Text kCloseButton("\xB0\xB4\xC5\xA5" "1");              // 按钮1 of the About window
inline const Text kStopButton("\xB0\xB4\xC5\xA5" "4");              // 按钮4, 停止, of the main window
inline const Text kNoteLabel("\xB1\xEA\xC7\xA9" "1");               // 标签1 of the About window

// The main window. Its label 标签1 shows "视频网址 " and the listing address of
// page 1 on `siteHost`. The bottom row holds 关于... at its left, then, at its
// right, 停止 (disabled until a job runs) beside 解析并下载; the room between
// 关于... and 停止 (96 to 216) is kept free. MainWindowLayout("h").title == "Zorvika   【Tembrel】".
WindowLayout MainWindowLayout(const Text& siteHost);

// The About window: the icon, the seven-line note (lines joined by CR LF) and
// the close button "关  闭".
WindowLayout AboutWindowLayout();

// The note of the About window's label, lines joined by CR LF.
Text AboutNote();

}  // namespace zorvika
