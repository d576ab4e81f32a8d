// The rules of the actions on the main window's rows: which menu entries a
// row's state offers, what a double click does, and the commands that hand a
// saved video to the system.
#include "app/window/row_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/window/open_path.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// A menu as captions in UTF-8, "-" after a disabled one.
std::vector<std::string> Captions(const std::vector<MenuEntry>& menu) {
  // Captions are stored in GBK and converted to UTF-8, so the expected menus can be written as
  // UTF-8 literals. Adding "-" to a disabled entry lets one vector comparison check the text, the
  // order and the enabled state together.
  std::vector<std::string> captions;
  for (const MenuEntry& entry : menu) captions.push_back(GbkToUtf8(entry.caption) + (entry.enabled ? "" : "-"));
  return captions;
}

// Every row gets the same address, so only the outcome and the saved file vary between cases. The
// default empty savedFile is the case of a row with no file on disk.
WindowRow RowThat(std::optional<RowOutcome> outcome, const char* savedFile = "") {
  WindowRow row;
  row.listed.address = Text("http://127.0.0.1:1/v/1/0");
  row.outcome = outcome;
  row.savedFile = savedFile;
  return row;
}

// `what` labels each case through SCOPED_TRACE. A doubleClick of nullopt means a double click on
// that row does nothing.
struct MenuCase {
  const char* what;
  WindowRow row;
  RowMenuContext context;
  std::vector<std::string> menu;
  std::optional<RowAction> doubleClick;
};

TEST(RowActionsTest, MenuAndDoubleClickFollowTheRowAndTheJob) {
  // These are designated initializers. The last case's RowMenuContext{.jobRunning = true} leaves
  // anyFailedRow at its default.
  const RowMenuContext idle{.anyFailedRow = false, .jobRunning = false};
  const RowMenuContext idleWithFailures{.anyFailedRow = true, .jobRunning = false};
  const RowMenuContext runningWithFailures{.anyFailedRow = true, .jobRunning = true};
  // In these cases, the open entries come only with a saved or already-saved file, and the
  // retry-all entry appears whenever some row failed but is disabled while a job runs. The
  // copy-address entry is last in each case.
  const std::vector<MenuCase> cases = {
      {"saved", RowThat(RowOutcome::kSaved, "/v/1/a.mp4"), idle,
       {"打开视频", "打开所在文件夹", "复制视频地址"}, RowAction::kOpenVideo},
      {"already there", RowThat(RowOutcome::kAlreadySaved, "/v/1/a.mp4"), idle,
       {"打开视频", "打开所在文件夹", "复制视频地址"}, RowAction::kOpenVideo},
      {"saved, others failed", RowThat(RowOutcome::kSaved, "/v/1/a.mp4"), idleWithFailures,
       {"打开视频", "打开所在文件夹", "重试失败的视频", "复制视频地址"}, RowAction::kOpenVideo},
      {"in the archive, file gone", RowThat(RowOutcome::kInArchive), idle, {"复制视频地址"}, std::nullopt},
      {"download failed", RowThat(RowOutcome::kDownloadFailed), idleWithFailures,
       {"重试", "重试失败的视频", "复制视频地址"}, std::nullopt},
      {"save failed", RowThat(RowOutcome::kSaveFailed), idleWithFailures,
       {"重试", "重试失败的视频", "复制视频地址"}, std::nullopt},
      {"failed while a job runs", RowThat(RowOutcome::kDownloadFailed), runningWithFailures,
       {"重试-", "重试失败的视频-", "复制视频地址"}, std::nullopt},
      {"saved while a job runs", RowThat(RowOutcome::kSaved, "/v/1/a.mp4"), runningWithFailures,
       {"打开视频", "打开所在文件夹", "重试失败的视频-", "复制视频地址"}, RowAction::kOpenVideo},
      {"not ended yet", RowThat(std::nullopt), RowMenuContext{.jobRunning = true}, {"复制视频地址"}, std::nullopt},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The menu depends on both the row and the job context, while the double-click action is taken
    // from the row alone.
    EXPECT_EQ(Captions(RowMenu(c.row, c.context)), c.menu);
    EXPECT_EQ(RowActivation(c.row), c.doubleClick);
  }
}

TEST(RowActionsTest, MenuEntriesCarryTheirActions) {
  const std::vector<MenuEntry> menu =
      RowMenu(RowThat(RowOutcome::kDownloadFailed), RowMenuContext{.anyFailedRow = true});
  // Checking the size first stops the test before indexing past the end of a short menu.
  ASSERT_EQ(menu.size(), 3u);
  // Each entry's id is its RowAction cast to int, so a chosen menu command converts straight back
  // to its action.
  EXPECT_EQ(menu[0].id, static_cast<int>(RowAction::kRetry));
  EXPECT_EQ(menu[1].id, static_cast<int>(RowAction::kRetryAllFailed));
  EXPECT_EQ(menu[2].id, static_cast<int>(RowAction::kCopyAddress));
}

// Letters, digits, "-", ".", "_", "~" and "/" pass through unchanged. Every other byte, including
// each byte of a multibyte UTF-8 sequence and each shell character, becomes %XX in upper-case hex.
TEST(OpenPathRulesTest, FileUriEncodesEverythingButUnreservedBytesAndSlashes) {
  const struct {
    std::string path;
    std::string uri;
  } cases[] = {
      {"/v/a.mp4", "file:///v/a.mp4"},
      {"/v/a b,c.mp4", "file:///v/a%20b%2Cc.mp4"},  // a comma would split dbus-send's array
      {"/v/;$(x)`y`'\"&%.mp4", "file:///v/%3B%24%28x%29%60y%60%27%22%26%25.mp4"},
      {"/v/\xE9\x9B\xA8~_-.mp4", "file:///v/%E9%9B%A8~_-.mp4"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
}

// The command is an argument vector, not a shell line, and the one item travels as a
// percent-encoded URI. The final "string:" passes ShowItems its second argument empty.
TEST(OpenPathRulesTest, FileManagerIsAskedOverDBusForOneItem) {
  EXPECT_EQ(FileManagerShowItemsCommand("/v/a b.mp4"),
            (std::vector<std::string>{"dbus-send", "--session", "--print-reply",
                                      "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                      "org.freedesktop.FileManager1.ShowItems",
                                      "array:string:file:///v/a%20b.mp4", "string:"}));
}

// The path is copied verbatim inside the quotes: &, %, ^, ; and commas are not escaped, and a
// leading "\\\\" share prefix is kept.
TEST(OpenPathRulesTest, ExplorerSelectsThePathInQuotes) {
  const struct {
    std::string path;
    std::string arguments;
  } cases[] = {
      {"C:\\v\\a.mp4", "/select,\"C:\\v\\a.mp4\""},
      {"C:\\v\\a b,c.mp4", "/select,\"C:\\v\\a b,c.mp4\""},
      {"C:\\v\\a & b %PATH% ^;.mp4", "/select,\"C:\\v\\a & b %PATH% ^;.mp4\""},
      {"\\\\server\\share\\\xE9\x9B\xA8.mp4", "/select,\"\\\\server\\share\\\xE9\x9B\xA8.mp4\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExplorerSelectArguments(c.path), c.arguments) << c.path;
}

}  // namespace
}  // namespace zorvika
