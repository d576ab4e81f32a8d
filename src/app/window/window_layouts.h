// The layouts of the program's windows, the main window, the About window and
// the settings window, with the names of their controls.
#pragma once

#include <string>
#include <vector>

#include "app/job_view/main_window_controls.h"
#include "app/settings/settings_form.h"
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
inline const Text kSettingsButton("\xB0\xB4\xC5\xA5" "2");          // 按钮2, 设置..., of the main window
inline const Text kOkButton("\xC8\xB7\xB6\xA8");                    // 确定 of the settings window
inline const Text kCancelButton("\xC8\xA1\xCF\xFB");                // 取消 of the settings window
inline const Text kProblemLabel("problem");                          // the settings window's message line

// The settings window's control of a field: named by the field's key
// ("parallel"); its label is named "label:" and the key.
Text FieldControlName(const std::string& key);
Text FieldLabelName(const std::string& key);

// The main window. Its label 标签1 shows "视频网址 " and the listing address of
// page 1 on `siteHost`. The bottom row holds 关于... at its left, then, at its
// right, 停止 (disabled until a job runs) beside 解析并下载; between 关于...
// and 停止 stands 设置..., which opens the settings window. MainWindowLayout("h").title == "Zorvika   【Tembrel】".
WindowLayout MainWindowLayout(const Text& siteHost);

// The About window: the icon, the seven-line note (lines joined by CR LF) and
// the close button "关  闭".
WindowLayout AboutWindowLayout();

// The note of the About window's label, lines joined by CR LF.
Text AboutNote();

// The settings window, about 480 pixels wide: a wrapping message line at the
// top (empty until there is something wrong to show), then one row per field
// in the fields' order (a label and its box; a check box carries its label as
// its own text), each box with the option's help as its tooltip, and 确定 and
// 取消 at the bottom right. The boxes are empty and the check boxes clear.
WindowLayout SettingsWindowLayout(const std::vector<SettingField>& fields);

}  // namespace zorvika
