// The main window under real input, as a user meets it: under Wine each window
// is an X window that a window manager manages (openbox in the Windows test
// stage), and xdotool moves the pointer, clicks and types through the X server
// as a mouse and a keyboard do. Wine starts xdotool, a Linux program, from its
// Unix path; it hands back no process to wait on, so each step waits for its
// effect on the window, with a deadline.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/main_window.h"
#include "app/window/main_window_fixture.h"
#include "demo/demo_site.h"

namespace zorvika {
namespace {

using testing::WaitUntil;

// Starts xdotool with `arguments`; gives whether it started.
bool StartXdotool(const std::string& arguments) {
  std::string command = "/usr/bin/xdotool " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  return true;
}

class MainWindowRealInputTest : public testing::MainWindowFixture {};

// A click on 解析并下载 gives the button the focus, and the job disables it at
// once: no control of the window has the focus then. Esc must close the window
// all the same, and closing stops the job.
TEST_F(MainWindowRealInputTest, EscClosesTheWindowAfterAMouseClickOnTheStartButton) {
  demo::SiteVideo slow{"慢慢下载的视频", 400000};
  slow.bytesPerSecond = 50000;  // about eight seconds: the job outlasts the test's steps
  demo::DemoSite site({{1, {slow}}});
  MainWindow main(JobContext(site.HostPort()));
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  // The X window of a managed Wine window is its client area: the button's
  // middle in client pixels is where the pointer goes.
  const testing::Place button = testing::PlaceOf(window, kStartButton);
  const std::string click = "search --sync --onlyvisible --name \"^Zorvika \" mousemove --sync --window %1 " +
                            std::to_string(button.left + button.width / 2) + " " +
                            std::to_string(button.top + button.height / 2) + " click 1";
  ASSERT_TRUE(StartXdotool(click));
  ASSERT_TRUE(WaitUntil([&] { return main.JobRunning() && !testing::IsControlEnabled(window, kStartButton); }))
      << "the click did not start the job";
  EXPECT_EQ(testing::FocusedControl(window), Text());  // the state the key must be read in

  const auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(StartXdotool("key Escape"));
  EXPECT_TRUE(WaitUntil([&] { return !testing::IsShown(window); }, std::chrono::seconds(5)))
      << "Esc did not close the window";
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
  EXPECT_FALSE(main.JobRunning());
}

// The job's end enables 解析并下载 again: the button clicked with the mouse
// has the focus back, and Tab moves it on from there.
TEST_F(MainWindowRealInputTest, StartButtonHasTheFocusAgainWhenItsJobEnds) {
  demo::DemoSite site({{1, {demo::SiteVideo{"a", 200000}}}});
  MainWindow main(JobContext(site.HostPort()));
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  const testing::Place button = testing::PlaceOf(window, kStartButton);
  const std::string click = "search --sync --onlyvisible --name \"^Zorvika \" mousemove --sync --window %1 " +
                            std::to_string(button.left + button.width / 2) + " " +
                            std::to_string(button.top + button.height / 2) + " click 1";
  ASSERT_TRUE(StartXdotool(click));
  ASSERT_TRUE(WaitUntil([&] { return window.RowCount(kResultList) == 1; })) << "the click did not start the job";
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && testing::IsControlEnabled(window, kStartButton); }));
  EXPECT_EQ(testing::FocusedControl(window), kStartButton);

  ASSERT_TRUE(StartXdotool("key Tab"));
  EXPECT_TRUE(WaitUntil([&] {
    const Text focused = testing::FocusedControl(window);
    return !focused.empty() && focused != kStartButton;
  }, std::chrono::seconds(5))) << "Tab did not move the focus on";
}

}  // namespace
}  // namespace zorvika
