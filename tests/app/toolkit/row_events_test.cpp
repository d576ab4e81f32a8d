// A list's rows acted on through the real widget, on this build's toolkit: a
// double click and Enter reach the owner as the row's activation, a right
// click as the row's menu, whose entries ChooseFromMenu shows as given and
// whose choice it gives back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/window_layouts.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

using testing::ShownMenuEntry;

class RowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureToolkit();
    WindowEvents events;
    events.rowActivated = [this](ToolkitWindow&, const Text& list, int row) {
      if (list == kResultList) activated_.push_back(row);
    };
    events.rowMenu = [this](ToolkitWindow& window, const Text& list, int row) {
      if (list != kResultList) return;
      menuRows_.push_back(row);
      chosen_ = ChooseFromMenu(window, {{7, Utf8ToGbkText("打开"), true},
                                        {8, Utf8ToGbkText("重试"), false},
                                        {9, Utf8ToGbkText("复制 & \"地址\""), true}});
    };
    window_ = LoadWindow(MainWindowLayout(Text("h")), std::move(events));
    for (int row = 0; row < 3; ++row) {
      window_->InsertRow(kResultList);
      window_->SetCellText(kResultList, row, kTitleColumn, Text("title"));
    }
    testing::HandlePendingEvents();
  }

  std::unique_ptr<ToolkitWindow> window_;
  std::vector<int> activated_;
  std::vector<int> menuRows_;
  std::optional<int> chosen_;
};

TEST_F(RowEventsTest, DoubleClickAndEnterActivateTheRow) {
  testing::DoubleClickRow(*window_, kResultList, 2);
  EXPECT_EQ(activated_, std::vector<int>{2});

  // The menu makes its row the current one; Enter then activates that row.
  testing::RightClickRow(*window_, kResultList, 1, "");
  testing::PressKey(*window_, kResultList, testing::Key::kEnter);
  EXPECT_EQ(activated_, (std::vector<int>{2, 1}));
}

TEST_F(RowEventsTest, RightClickShowsTheOwnersMenuAndGivesBackTheChoice) {
  const std::vector<ShownMenuEntry> shown = testing::RightClickRow(*window_, kResultList, 1, "复制 & \"地址\"");
  EXPECT_EQ(shown, (std::vector<ShownMenuEntry>{{"打开", true}, {"重试", false}, {"复制 & \"地址\"", true}}));
  EXPECT_EQ(menuRows_, std::vector<int>{1});
  EXPECT_EQ(chosen_, 9);

  // Dismissed: no choice.
  testing::RightClickRow(*window_, kResultList, 0, "");
  EXPECT_EQ(menuRows_, (std::vector<int>{1, 0}));
  EXPECT_EQ(chosen_, std::nullopt);
  EXPECT_TRUE(activated_.empty());
}

TEST_F(RowEventsTest, ClipboardTakesTheTextAsShown) {
  ASSERT_TRUE(CopyToClipboard(Utf8ToGbkText("http://127.0.0.1:8080/v/1/0?标题=雨")));
  EXPECT_EQ(testing::ClipboardText(), "http://127.0.0.1:8080/v/1/0?标题=雨");
}

}  // namespace
}  // namespace zorvika
