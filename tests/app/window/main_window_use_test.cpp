// The main window as the user meets it, on the real windows of this build's
// toolkit backend (through toolkit_probe.h): its state at start, Esc, and the
// About window its button opens over it, also while a job runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/window/main_window.h"
#include "app/window/window_layouts.h"
#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"
#include "demo/demo_site.h"
#include "extract/codepage.h"
#include "app/window/main_window_fixture.h"
#include "app/toolkit/scratch_folder.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika {
namespace {

using testing::Key;
using testing::WaitUntil;

class MainWindowUseTest : public testing::MainWindowFixture {};

TEST_F(MainWindowUseTest, StartsWithPagesOneToThreeAnEmptyListAndLogAndBothButtonsEnabled) {
  MainWindow main(JobContext("demo.example:8080"));
  ToolkitWindow& window = main.window();

  EXPECT_TRUE(testing::IsShown(window));
  EXPECT_EQ(testing::TitleOf(window), "Zorvika   【Tembrel】");
  EXPECT_EQ(testing::ShownText(window, kAddressLabel), "视频网址 http://demo.example:8080/video/1");
  EXPECT_EQ(testing::ShownText(window, kFirstPageBox), "1");
  EXPECT_EQ(testing::ShownText(window, kLastPageBox), "3");
  EXPECT_EQ(window.RowCount(kResultList), 0);
  EXPECT_EQ(testing::ShownText(window, kLogBox), "");
  EXPECT_TRUE(testing::IsControlEnabled(window, kStartButton));
  EXPECT_TRUE(testing::IsControlEnabled(window, kAboutButton));
  EXPECT_FALSE(main.JobRunning());
}

TEST_F(MainWindowUseTest, EscClosesTheWindowFromAnyControl) {
  for (const Text& focused : {kResultList, kLogBox, kFirstPageBox, kLastPageBox, kAboutButton, kStartButton}) {
    SCOPED_TRACE(GbkToUtf8(focused));
    MainWindow main(JobContext("127.0.0.1:9"));
    testing::PressKey(main.window(), focused, Key::kEscape);
    EXPECT_FALSE(testing::IsShown(main.window()));
    EXPECT_FALSE(main.JobRunning());
  }
}

// Each click on 关于... builds the About window afresh over the disabled main
// window; its own button and Esc close it, and the main window takes input
// again.
TEST_F(MainWindowUseTest, AboutButtonOpensTheAboutWindowModalUntilItsButtonOrEscClosesIt) {
  MainWindow main(JobContext("127.0.0.1:9"));
  ToolkitWindow& window = main.window();
  std::string firstNote;
  for (const bool byEsc : {false, true, false}) {
    SCOPED_TRACE(byEsc ? "Esc" : "button");
    bool opened = false;
    bool mainEnabledWhileOpen = true;
    std::string title, note, button;
    testing::WhenModalOpens([&] {
      opened = true;
      mainEnabledWhileOpen = testing::IsEnabled(window);
      title = testing::ModalTitle();
      note = testing::ShownTextInModal(kNoteLabel);
      button = testing::ShownTextInModal(kCloseButton);
      if (byEsc) {
        testing::PressKeyInModal(Key::kEscape);
      } else {
        testing::ClickInModal(kCloseButton);
      }
    });
    testing::Click(window, kAboutButton);
    ASSERT_TRUE(WaitUntil([&] { return opened && testing::IsEnabled(window); }));

    EXPECT_FALSE(mainEnabledWhileOpen);
    EXPECT_EQ(title, "关于...");
    EXPECT_EQ(button, "关  闭");
    EXPECT_TRUE(note.starts_with("Zorvika\n【Tembrel】\n")) << note;
    if (firstNote.empty()) firstNote = note;
    EXPECT_EQ(note, firstNote);  // the same content on every opening
    EXPECT_TRUE(testing::IsShown(window));
  }
}

// While the About window is open the main window takes no input, yet the job
// still fills its list and log and, at its end, enables 解析并下载 again.
TEST_F(MainWindowUseTest, JobKeepsUpdatingTheMainWindowWhileTheAboutWindowIsOpen) {
  demo::SiteVideo video{"海边日落", 200000};
  video.bytesPerSecond = 400000;  // about half a second
  demo::DemoSite site({{1, {video}}});
  MainWindow main(JobContext(site.HostPort()));
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  bool finishedWhileOpen = false;
  bool mainDisabledWhileOpen = false;
  testing::WhenModalOpens([&] {
    finishedWhileOpen = WaitUntil([&] { return !main.JobRunning(); });
    mainDisabledWhileOpen = !testing::IsEnabled(window);
    testing::ClickInModal(kCloseButton);
  });
  testing::Click(window, kStartButton);
  testing::Click(window, kAboutButton);
  ASSERT_TRUE(WaitUntil([&] { return testing::IsEnabled(window); }));

  EXPECT_TRUE(finishedWhileOpen);
  EXPECT_TRUE(mainDisabledWhileOpen);
  ASSERT_EQ(window.RowCount(kResultList), 1);
  EXPECT_EQ(testing::ShownCell(window, kResultList, 0, 3), "下载完");
  EXPECT_NE(testing::ShownText(window, kLogBox).find("第1页下载完"), std::string::npos);
  // The job enabled its button while the window was disabled; it counts now.
  EXPECT_TRUE(testing::IsControlEnabled(window, kStartButton));
}

}  // namespace
}  // namespace zorvika
