// What the main window remembers between starts: the state file read and
// written, and the window opened twice on the real toolkit.
#include "app/window/window_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/scratch_folder.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/main_window.h"
#include "app/window/main_window_fixture.h"

namespace zorvika {
namespace {

// The file is written in binary mode, so the "\r\n" case reaches the reader unchanged.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The extra parentheses around the first iterator keep this from being parsed as a function
// declaration.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An empty firstPage or lastPage means that box falls back to its default. A place of nullopt
// means no remembered position.
struct StateCase {
  std::string what;
  std::string text;
  std::string firstPage;
  std::string lastPage;
  std::optional<WindowPlace> place;
};

TEST(WindowStateTest, ReadsWhatItCanAndLeavesTheRestToTheDefaults) {
  // Traced through these cases: a page is kept only if it is all digits and ten digits or fewer,
  // so "3 4" and eleven digits are dropped. left and top are kept only as a pair of whole numbers
  // within range. Unknown keys, a lone "=" and invalid bytes are skipped without ending the read,
  // which is why "first-page = 2" after them still counts.
  const std::vector<StateCase> cases = {
      {"a whole state", "# c\nfirst-page = 5\nlast-page = 12\nleft = -20\ntop = 40\n", "5", "12", WindowPlace{-20, 40}},
      {"Windows line ends, no spaces", "first-page=7\r\nlast-page=8\r\n", "7", "8", std::nullopt},
      {"a page that is not digits", "first-page = x\nlast-page = 3 4\n", "", "", std::nullopt},
      {"eleven digits", "first-page = 12345678901\n", "", "", std::nullopt},
      {"left without top", "left = 10\n", "", "", std::nullopt},
      {"a coordinate that is not a number", "left = 10px\ntop = 5\n", "", "", std::nullopt},
      {"a coordinate beyond any screen", "left = 99999999\ntop = 5\n", "", "", std::nullopt},
      {"unknown keys and garbage", "colour = red\n\xFF\xFE\n=\nfirst-page = 2\n", "2", "", std::nullopt},
      {"empty", "", "", "", std::nullopt},
  };
  // One scratch file is rewritten for each case, so no case sees an earlier case's text.
  testing::ScratchFolder scratch;
  const std::filesystem::path file = scratch.path() / "window-state";
  for (const StateCase& example : cases) {
    WriteFile(file, example.text);
    const WindowState state = ReadWindowState(file);
    EXPECT_EQ(state.firstPage.bytes(), example.firstPage) << example.what;
    EXPECT_EQ(state.lastPage.bytes(), example.lastPage) << example.what;
    EXPECT_EQ(state.place, example.place) << example.what;
  }
  // A missing file gives the same defaults as an empty one rather than an error.
  const WindowState missing = ReadWindowState(scratch.path() / "none");
  EXPECT_TRUE(missing.firstPage.empty());
  EXPECT_FALSE(missing.place.has_value());
}

TEST(WindowStateTest, WritesAWholeFileThatReadsBackAndCreatesItsFolder) {
  testing::ScratchFolder scratch;
  const std::filesystem::path file = scratch.path() / "state" / "zorvika" / "window-state";
  // Neither "state" nor "zorvika" exists yet, so a true result here also covers creating both
  // folders. A negative coordinate such as -2 is written and read back.
  ASSERT_TRUE(WriteWindowState(file, {Text("4"), Text("9"), WindowPlace{300, -2}}));
  const WindowState state = ReadWindowState(file);
  EXPECT_EQ(state.firstPage, Text("4"));
  EXPECT_EQ(state.lastPage, Text("9"));
  EXPECT_EQ(state.place, (WindowPlace{300, -2}));

  // A page box's text that is not a page is not kept; the other parts are.
  ASSERT_TRUE(WriteWindowState(file, {Text("1\nleft = 5"), Text("2"), std::nullopt}));
  // A newline in the page box's text would otherwise put a "left" line of its own into the file.
  // That page is dropped, while the last page is still written and read back.
  EXPECT_EQ(ReadFile(file).find("left"), std::string::npos) << ReadFile(file);
  EXPECT_EQ(ReadWindowState(file).lastPage, Text("2"));

  // Only the file itself is in its folder: the temporary file was renamed.
  int entries = 0;
  // A leftover temporary file next to the state file would make this count 2.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

class RememberedWindowTest : public testing::MainWindowFixture {
 protected:
  // The "state" folder does not exist at the start, so the window's own write has to create it.
  std::filesystem::path StateFile() const { return scratch_.path() / "state" / "window-state"; }
};

TEST_F(RememberedWindowTest, TheNextStartShowsTheLastRangeTypedAndTheWindowWhereItWas) {
  const testing::Place screen = testing::ScreenArea();
  // The offsets from the screen area's corner keep the place on screen and away from where a
  // default window would open.
  const int left = screen.left + 37;
  const int top = screen.top + 41;
  {
    MainWindow first(JobContext("demo.example:8080"), {}, StateFile());
    testing::TypeText(first.window(), kFirstPageBox, "12");
    testing::TypeText(first.window(), kLastPageBox, "15");
    testing::MoveWindowTo(first.window(), left, top);
    // Pending events are handled before the close, so the position that gets saved is the moved
    // one.
    testing::HandlePendingEvents();
    testing::CloseByCloseBox(first.window());
  }
  MainWindow second(JobContext("demo.example:8080"), {}, StateFile());
  EXPECT_EQ(testing::ShownText(second.window(), kFirstPageBox), "12");
  EXPECT_EQ(testing::ShownText(second.window(), kLastPageBox), "15");
  const testing::Place client = testing::ClientArea(second.window());
  // MoveWindowTo and ClientArea both work with the client area's top-left corner, so equal values
  // show the saved place came back as it was.
  EXPECT_EQ(client.left, left);
  EXPECT_EQ(client.top, top);
}

TEST_F(RememberedWindowTest, APlaceOffEveryScreenIsNotUsedAndNoStateFileGivesTheDefaults) {
  testing::Place centred;
  {
    MainWindow fresh(JobContext("demo.example:8080"), {}, StateFile());
    // With no state file, the page boxes show 1 and 3.
    EXPECT_EQ(testing::ShownText(fresh.window(), kFirstPageBox), "1");
    EXPECT_EQ(testing::ShownText(fresh.window(), kLastPageBox), "3");
    centred = testing::ClientArea(fresh.window());
  }
  // The fresh window is only destroyed at the end of its scope, never closed by its close box, and
  // no job ran, so no file may exist.
  EXPECT_FALSE(std::filesystem::exists(StateFile())) << "nothing is written before a job or a close";

  const testing::Place screen = testing::ScreenArea();
  // This place is 4000 pixels past the screen's right edge. The second window must ignore it and
  // open where the fresh one did, while still taking the pages from the same file.
  ASSERT_TRUE(WriteWindowState(StateFile(), {Text("2"), Text("6"), WindowPlace{screen.left + screen.width + 4000,
                                                                              screen.top + 10}}));
  MainWindow moved(JobContext("demo.example:8080"), {}, StateFile());
  EXPECT_EQ(testing::ClientArea(moved.window()), centred);
  EXPECT_EQ(testing::ShownText(moved.window(), kFirstPageBox), "2");
}

}  // namespace
}  // namespace zorvika
