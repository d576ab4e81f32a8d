// What the user can do with a row of the main window's result list: which
// actions its pop-up menu offers for the row's state, and what a double click
// does. Rules only; MainWindow carries the actions out.
#pragma once

#include <optional>
#include <vector>

#include "app/job_view/window_rows.h"
#include "app/toolkit/menu_entry.h"

namespace zorvika {

// The actions, as the ids of their menu entries.
enum class RowAction {
  kOpenVideo = 1,       // 打开视频: the video's file, with the system's player
  kOpenFolder,          // 打开所在文件夹: its folder, the file selected where the platform can
  kRetry,               // 重试: this failed row again
  kRetryAllFailed,      // 重试失败的视频: every failed row of the list again
  kCopyAddress,         // 复制视频地址: the video's address to the clipboard
};

// The state the menu depends on besides the row itself.
struct RowMenuContext {
  bool anyFailedRow = false;  // some row of the list failed
  bool jobRunning = false;    // a job (or a retry) runs now
};

// The menu of `row`, in this order: 打开视频 and 打开所在文件夹 for a row whose
// video is on disk (saved, or already there); 重试 for a failed row; 重试失败的视频
// when any row failed; 复制视频地址 for every row. The retries are disabled while
// a job runs; the others stay enabled.
std::vector<MenuEntry> RowMenu(const WindowRow& row, const RowMenuContext& context);

// What a double click (or Enter) on `row` does: 打开视频 for a row whose video
// is on disk, nothing otherwise.
std::optional<RowAction> RowActivation(const WindowRow& row);

}  // namespace zorvika
