/*
 * Turns a row's state into its menu entries and its double-click action. Both decisions test for a
 * file on disk through VideoOnDisk, which only checks that savedFile is non-empty.
 */
#include "app/window/row_actions.h"

namespace zorvika {
namespace {

bool VideoOnDisk(const WindowRow& row) { return !row.savedFile.empty(); }

// Entries are enabled by default; the action's enum value becomes the entry id, which MainWindow
// casts back.
MenuEntry Entry(RowAction action, const char* caption, bool enabled = true) {
  return MenuEntry{static_cast<int>(action), Text(caption), enabled};
}

}  // namespace

std::vector<MenuEntry> RowMenu(const WindowRow& row, const RowMenuContext& context) {
  std::vector<MenuEntry> menu;
  if (VideoOnDisk(row)) {
    menu.push_back(Entry(RowAction::kOpenVideo, "\xB4\xF2\xBF\xAA\xCA\xD3\xC6\xB5"));  // 打开视频
    menu.push_back(Entry(RowAction::kOpenFolder, "\xB4\xF2\xBF\xAA\xCB\xF9\xD4\xDA\xCE\xC4\xBC\xFE\xBC\xD0"));  // 打开所在文件夹
  }
  // Retries are still listed while a job runs, but disabled.
  if (row.Failed()) menu.push_back(Entry(RowAction::kRetry, "\xD6\xD8\xCA\xD4", !context.jobRunning));  // 重试
  if (context.anyFailedRow) {
    menu.push_back(Entry(RowAction::kRetryAllFailed, "\xD6\xD8\xCA\xD4\xCA\xA7\xB0\xDC\xB5\xC4\xCA\xD3\xC6\xB5",  // 重试失败的视频
                         !context.jobRunning));
  }
  menu.push_back(Entry(RowAction::kCopyAddress, "\xB8\xB4\xD6\xC6\xCA\xD3\xC6\xB5\xB5\xD8\xD6\xB7"));  // 复制视频地址
  return menu;
}

std::optional<RowAction> RowActivation(const WindowRow& row) {
  if (VideoOnDisk(row)) return RowAction::kOpenVideo;
  return std::nullopt;
}

}  // namespace zorvika
