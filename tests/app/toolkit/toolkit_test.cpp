// The toolkit operations on the real windows of the backend this program is
// built with (Qt offscreen on Linux, Win32 under Wine): the layouts, calls from
// a worker thread, text in code page 936, the log box's wrapping and scrolling,
// the progress bar of a list cell, Esc and Enter, the modal window and the
// fatal message box. The same tests run on every backend, through
// toolkit_probe.h.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/toolkit/toolkit.h"
#include "app/window/window_layouts.h"
#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"
#include "extract/codepage.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika {
namespace {

using testing::Key;
using testing::Place;
using testing::WaitUntil;

Text Gbk(const char* utf8) { return Utf8ToGbkText(utf8); }

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureToolkit();
    window_ = LoadWindow(MainWindowLayout(Text("h")), WindowEvents());
  }

  // Runs `work` on a new thread while this (the window) thread handles events.
  static void OnWorker(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    const bool finished = WaitUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
  }

  std::unique_ptr<ToolkitWindow> window_;
};

TEST_F(ToolkitTest, MainWindowShowsEveryControlAtItsPlaceCentred) {
  const WindowLayout layout = MainWindowLayout(Text("h"));
  const Place client = testing::ClientArea(*window_);
  EXPECT_EQ(client.width, 632);
  EXPECT_EQ(client.height, 312);
  EXPECT_TRUE(testing::IsShown(*window_));
  EXPECT_EQ(testing::FrameOf(*window_), (testing::Frame{.minimizeBox = true, .maximizeBox = false, .resizable = false, .icon = true}));
  const Place screen = testing::ScreenArea();
  // Centred: the frame adds the same on the left and the right.
  EXPECT_NEAR(client.left + client.width / 2, screen.left + screen.width / 2, 8);
  for (const ControlLayout& control : layout.controls) {
    SCOPED_TRACE(GbkToUtf8(control.name));
    EXPECT_EQ(testing::PlaceOf(*window_, control.name),
              (Place{control.left, control.top, control.width, control.height}));
    EXPECT_EQ(testing::IsControlEnabled(*window_, control.name), control.enabled);
  }
  // 停止 is there for a running job only.
  EXPECT_EQ(testing::ShownText(*window_, kStopButton), "停止");
  EXPECT_FALSE(testing::IsControlEnabled(*window_, kStopButton));
  EXPECT_EQ(testing::ShownText(*window_, kAddressLabel), "视频网址 http://h/video/1");
  EXPECT_EQ(testing::ShownText(*window_, kPageLabel), "页码 从");
  EXPECT_EQ(testing::ShownText(*window_, kFirstPageBox), "1");
  EXPECT_EQ(testing::ShownText(*window_, kLastPageBox), "3");
  EXPECT_EQ(testing::ShownText(*window_, kStartButton), "解析并下载");
  EXPECT_EQ(testing::ShownText(*window_, kAboutButton), "关于...");
  EXPECT_EQ(window_->RowCount(kResultList), 0);
  EXPECT_EQ(window_->GetText(kLogBox), Text());
}

TEST_F(ToolkitTest, WorkerCallsTakeEffectInOrderAndReadBackInCodePage936) {
  const Text kTitle = Gbk("吉他弹唱《晴天》");
  int firstRow = -1;
  int secondRow = -1;
  Text title;
  int rows = 0;
  Text log;
  OnWorker([&] {
    firstRow = window_->InsertRow(kResultList);
    secondRow = window_->InsertRow(kResultList);
    window_->SetCellText(kResultList, secondRow, 1, kTitle);
    title = window_->GetCellText(kResultList, secondRow, 1);
    rows = window_->RowCount(kResultList);
    window_->AppendText(kLogBox, Gbk("09:05:03 批量下载开始处理\r\n"));
    window_->AppendText(kLogBox, Text("second\r\n"));
    log = window_->GetText(kLogBox);
    window_->SetEnabled(kStartButton, false);
  });
  EXPECT_EQ(firstRow, 0);
  EXPECT_EQ(secondRow, 1);
  EXPECT_EQ(title, kTitle);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(log, Gbk("09:05:03 批量下载开始处理\r\nsecond\r\n"));

  // On the controls: Unicode, CR LF as line breaks.
  EXPECT_EQ(testing::ShownCell(*window_, kResultList, 1, 1), "吉他弹唱《晴天》");
  EXPECT_EQ(testing::ShownCell(*window_, kResultList, 0, 1), "");
  EXPECT_EQ(testing::ShownText(*window_, kLogBox), "09:05:03 批量下载开始处理\nsecond\n");
  EXPECT_FALSE(testing::IsControlEnabled(*window_, kStartButton));

  OnWorker([&] {
    window_->DeleteAllRows(kResultList);
    rows = window_->RowCount(kResultList);
  });
  EXPECT_EQ(rows, 0);
}

TEST_F(ToolkitTest, WorkerWaitsUntilTheWindowThreadHasCarriedOutItsCall) {
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    window_->InsertRow(kResultList);
    returned = true;
  });
  // The window thread handles no event for a while: the call cannot be made.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(returned.load());
  EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(window_->RowCount(kResultList), 1);
}

TEST_F(ToolkitTest, CallsFromTheWindowThreadRunAtOnce) {
  const int row = window_->InsertRow(kResultList);
  window_->SetCellText(kResultList, row, 3, Gbk("下载完"));
  EXPECT_EQ(testing::ShownCell(*window_, kResultList, row, 3), "下载完");
  EXPECT_EQ(window_->GetText(kFirstPageBox), Text("1"));
}

TEST_F(ToolkitTest, CellTextOfAnyLengthReadsBackWhole) {
  const int row = window_->InsertRow(kResultList);
  std::string utf8;
  for (int i = 0; i < 300; ++i) utf8 += "长";
  window_->SetCellText(kResultList, row, 2, Gbk(utf8.c_str()));
  EXPECT_EQ(window_->GetCellText(kResultList, row, 2), Gbk(utf8.c_str()));
}

TEST_F(ToolkitTest, UnknownControlsAndCellsOutsideTheListDoNothing) {
  const Text unknown("nothing");
  window_->InsertRow(kResultList);
  EXPECT_EQ(window_->InsertRow(unknown), -1);
  EXPECT_EQ(window_->RowCount(unknown), 0);
  EXPECT_EQ(window_->GetText(unknown), Text());
  struct Cell {
    int row;
    int column;
  };
  for (const Cell cell : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 4}}) {
    window_->SetCellText(kResultList, cell.row, cell.column, Text("x"));
    window_->SetCellProgress(kResultList, cell.row, cell.column, 1, 2);
    EXPECT_EQ(window_->GetCellText(kResultList, cell.row, cell.column), Text());
  }
  window_->SetCellText(unknown, 0, 0, Text("x"));
  window_->AppendText(unknown, Text("x"));
  window_->SetEnabled(unknown, false);
  ASSERT_EQ(window_->RowCount(kResultList), 1);
  for (int column = 0; column < 4; ++column) EXPECT_EQ(testing::ShownCell(*window_, kResultList, 0, column), "");
}

TEST_F(ToolkitTest, LogWrapsAtTheBoxWidthAndKeepsItsEndInView) {
  OnWorker([&] {
    for (int line = 0; line < 100; ++line) {
      window_->AppendText(kLogBox, Text("a line that is far too long for two hundred pixels of width\r\n"));
    }
  });
  WaitUntil([] { return false; }, std::chrono::milliseconds(50));
  const testing::LogView view = testing::ViewOfLog(*window_, kLogBox);
  EXPECT_FALSE(view.scrollsSideways);
  EXPECT_TRUE(view.scrollsDown);
  EXPECT_TRUE(view.showsEnd);
  EXPECT_GE(view.firstLineRows, 2);  // wrapped: a line takes more than one row of the box
}

TEST_F(ToolkitTest, StatusCellShowsABarOnlyWhileDownloading) {
  const Text downloading = Gbk("下载中");
  const Text done = Gbk("下载完");
  window_->InsertRow(kResultList);

  window_->SetCellText(kResultList, 0, 3, downloading);
  window_->SetCellProgress(kResultList, 0, 3, 0, 1000);
  const auto empty = testing::CellPicture(*window_, kResultList, 0, 3);
  window_->SetCellProgress(kResultList, 0, 3, 1000, 1000);
  const auto full = testing::CellPicture(*window_, kResultList, 0, 3);
  ASSERT_FALSE(empty.empty());
  EXPECT_NE(empty, full);
  EXPECT_EQ(window_->GetCellText(kResultList, 0, 3), downloading);  // progress leaves the text alone

  window_->SetCellText(kResultList, 0, 3, done);
  const auto doneWithProgress = testing::CellPicture(*window_, kResultList, 0, 3);
  window_->DeleteAllRows(kResultList);
  window_->InsertRow(kResultList);
  window_->SetCellText(kResultList, 0, 3, done);
  EXPECT_EQ(testing::CellPicture(*window_, kResultList, 0, 3), doneWithProgress);
}

// The bar belongs to the cell, not to a word in it: any cell shows one from
// SetCellProgress on, around the cell's own text, until its text is set again.
TEST_F(ToolkitTest, AnyCellShowsABarFromItsProgressUntilItsTextIsSetAgain) {
  const Text title = Gbk("海边日落");
  window_->InsertRow(kResultList);
  window_->InsertRow(kResultList);
  window_->SetCellText(kResultList, 0, 1, title);
  window_->SetCellText(kResultList, 1, 1, Gbk("猫咪"));
  const auto plain = testing::CellPicture(*window_, kResultList, 0, 1);
  ASSERT_FALSE(plain.empty());

  window_->SetCellProgress(kResultList, 0, 1, 500, 1000);
  window_->SetCellProgress(kResultList, 1, 1, 500, 1000);
  const auto bar = testing::CellPicture(*window_, kResultList, 0, 1);
  EXPECT_NE(bar, plain);
  // The same share around another text: the bar holds each cell's own text.
  EXPECT_NE(testing::CellPicture(*window_, kResultList, 1, 1), bar);
  EXPECT_EQ(window_->GetCellText(kResultList, 0, 1), title);

  window_->SetCellText(kResultList, 0, 1, title);
  EXPECT_EQ(testing::CellPicture(*window_, kResultList, 0, 1), plain);
}

TEST_F(ToolkitTest, EscClosesTheWindowFromAnyControlButItsRepeatsDoNot) {
  for (const Text& focused : {kResultList, kLogBox, kFirstPageBox, kStartButton}) {
    SCOPED_TRACE(GbkToUtf8(focused));
    int closings = 0;
    WindowEvents events;
    events.closing = [&](ToolkitWindow&) { ++closings; };
    auto window = LoadWindow(MainWindowLayout(Text("h")), events);
    testing::PressKey(*window, focused, Key::kEscape, /*repeat=*/true);
    EXPECT_TRUE(testing::IsShown(*window));
    testing::PressKey(*window, focused, Key::kEscape);
    EXPECT_FALSE(testing::IsShown(*window));
    EXPECT_EQ(closings, 1);
  }
}

// The start button as its job leaves it at the end: focused, disabled, then
// enabled again. A control has the focus then (Qt moved it on as the button
// was disabled; on Win32 the button takes it back), so Tab goes on from there.
TEST_F(ToolkitTest, FocusIsOnAControlAgainOnceTheFocusedButtonIsEnabledAgain) {
  auto window = LoadWindow(MainWindowLayout(Text("h")), WindowEvents{});
  testing::Focus(*window, kStartButton);
  ASSERT_EQ(testing::FocusedControl(*window), kStartButton);
  window->SetEnabled(kStartButton, false);
  window->SetEnabled(kStartButton, true);
#ifdef _WIN32
  EXPECT_EQ(testing::FocusedControl(*window), kStartButton);
#else
  EXPECT_NE(testing::FocusedControl(*window), Text());
#endif
}

// The start button as its job leaves it: clicked, so it had the focus, then
// disabled. The window may be left with no focused control (Win32), yet Esc
// still closes it.
TEST_F(ToolkitTest, EscClosesTheWindowAfterItsFocusedControlIsDisabled) {
  int closings = 0;
  WindowEvents events;
  events.closing = [&](ToolkitWindow&) { ++closings; };
  auto window = LoadWindow(MainWindowLayout(Text("h")), events);
  testing::Focus(*window, kStartButton);
  ASSERT_EQ(testing::FocusedControl(*window), kStartButton);
  window->SetEnabled(kStartButton, false);
  testing::PressKeyWhereTheFocusIs(*window, Key::kEscape);
  EXPECT_FALSE(testing::IsShown(*window));
  EXPECT_EQ(closings, 1);
}

TEST_F(ToolkitTest, EnterNeitherMovesTheFocusNorPressesAButton) {
  int clicks = 0;
  WindowEvents events;
  events.clicked = [&](ToolkitWindow&, const Text&) { ++clicks; };
  auto window = LoadWindow(MainWindowLayout(Text("h")), events);
  for (const Text& focused : {kFirstPageBox, kLastPageBox, kAboutButton, kStartButton}) {
    SCOPED_TRACE(GbkToUtf8(focused));
    testing::Focus(*window, focused);
    ASSERT_EQ(testing::FocusedControl(*window), focused);
    testing::PressKey(*window, focused, Key::kEnter);
    EXPECT_EQ(testing::FocusedControl(*window), focused);
    EXPECT_TRUE(testing::IsShown(*window));
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(window->GetText(kFirstPageBox), Text("1"));
}

// The About window as a modal window over the main one: its frame, layout and
// texts, the main window disabled while it is open, closed by its button and
// by Esc.
TEST_F(ToolkitTest, ModalWindowDisablesTheOthersUntilItClosesByButtonOrEsc) {
  for (const bool byEsc : {false, true}) {
    SCOPED_TRACE(byEsc ? "Esc" : "button");
    std::string title;
    Place client;
    testing::Frame frame;
    Place picture, note, button;
    std::string noteText, buttonText;
    bool mainEnabledWhileOpen = true;
    int closings = 0;
    WindowEvents events;
    events.clicked = [](ToolkitWindow& about, const Text& button) {
      if (button == kCloseButton) UnloadWindow(about);
    };
    events.closing = [&](ToolkitWindow&) { ++closings; };
    testing::WhenModalOpens([&] {
      title = testing::ModalTitle();
      client = testing::ModalClientArea();
      frame = testing::ModalFrame();
      picture = testing::PlaceInModal(kPictureBox);
      note = testing::PlaceInModal(kNoteLabel);
      button = testing::PlaceInModal(kCloseButton);
      noteText = testing::ShownTextInModal(kNoteLabel);
      buttonText = testing::ShownTextInModal(kCloseButton);
      mainEnabledWhileOpen = testing::IsEnabled(*window_);
      if (byEsc) {
        testing::PressKeyInModal(Key::kEscape);
      } else {
        testing::ClickInModal(kCloseButton);
      }
    });
    LoadModalWindow(AboutWindowLayout(), events);
    EXPECT_EQ(title, "关于...");
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 154);
    const Place screen = testing::ScreenArea();
    EXPECT_NEAR(client.left + client.width / 2, screen.left + screen.width / 2, 8);  // centred
    EXPECT_EQ(frame, (testing::Frame{.minimizeBox = false, .maximizeBox = false, .resizable = false, .icon = true}));
    EXPECT_EQ(picture, (Place{16, 16, 64, 64}));
    EXPECT_EQ(note, (Place{88, 16, 216, 96}));
    EXPECT_EQ(button, (Place{232, 112, 80, 32}));
    EXPECT_EQ(noteText, "Zorvika\n【Tembrel】\n页码填上，每页有20个视频。\n视频会下载在程序根目录下的<下载视频>文件里面\n"
                        "有些大视频下载会慢一些哦！！\n\nmail:support@zorvika.example");
    EXPECT_EQ(buttonText, "关  闭");
    EXPECT_FALSE(mainEnabledWhileOpen);
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(testing::IsEnabled(*window_));
    EXPECT_TRUE(testing::IsShown(*window_));
    // Esc still held down: its repeats now reach the main window, which stays.
    testing::PressKey(*window_, kResultList, Key::kEscape, /*repeat=*/true);
    EXPECT_TRUE(testing::IsShown(*window_));
  }
}

TEST_F(ToolkitTest, FatalMessageFromAWorkerShowsOnTheWindowThreadAndHoldsTheWorker) {
  std::atomic<bool> returned{false};
  std::string shown;
  bool returnedWhileShown = true;
  testing::WhenMessageBoxShown([&](const std::string& text) {
    shown = text;
    // The worker still waits, however long the box stays open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    returnedWhileShown = returned.load();
  });
  std::thread worker([&] {
    ShowFatalMessage(Text("Zorvika run-time error 1 (array index above the number of elements): test"));
    returned = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_THAT(shown, ::testing::HasSubstr("run-time error 1 (array index above"));
  EXPECT_FALSE(returnedWhileShown);
}

}  // namespace
}  // namespace zorvika
