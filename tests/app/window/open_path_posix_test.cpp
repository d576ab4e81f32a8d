// Opening a saved video and its folder on Linux, with stand-in `xdg-open` and
// `dbus-send` programs first on PATH that record the arguments they got: a
// title full of shell metacharacters reaches the opener as one argument, the
// exact path of the saved file; the file manager is asked over D-Bus, and
// when that fails, the folder is opened; an opener that is missing is logged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/main_window.h"
#include "app/window/main_window_fixture.h"
#include "app/window/open_path.h"
#include "demo/demo_site.h"

namespace zorvika {
namespace {

using testing::WaitUntil;

// A title a shell would take apart, run or expand.
constexpr char kHostileTitle[] = "a; $(touch pwned) `touch pwned2` 'q' \"dq\" & 100% ~ 雨 b";

class OpenPathTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    standIns_ = scratch_.path() / "bin";
    std::filesystem::create_directories(standIns_);
    const char* path = getenv("PATH");
    oldPath_ = path == nullptr ? "" : path;
    setenv("PATH", (standIns_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // A program `name` on PATH that records its arguments and exits with `status`.
  void StandIn(const std::string& name, int status = 0) const {
    const std::filesystem::path script = standIns_ / name;
    const std::string record = (standIns_ / name).string() + ".args";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\0' \"$@\" > '" << record << ".tmp' && mv '" << record << ".tmp' '"
                          << record << "'\n"
                          << "exit " << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // The arguments the stand-in `name` got, once it ran (waits for it).
  std::vector<std::string> ArgumentsOf(const std::string& name) const {
    const std::filesystem::path record = standIns_ / (name + ".args");
    if (!WaitUntil([&] { return std::filesystem::exists(record); }, std::chrono::milliseconds(10000))) return {};
    std::ifstream in(record, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      arguments.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

  bool Ran(const std::string& name) const { return std::filesystem::exists(standIns_ / (name + ".args")); }

  // Runs the window's job of page 1, whose one video ends saved.
  void SaveTheVideo(MainWindow& main) {
    testing::TypeText(main.window(), kFirstPageBox, "1");
    testing::TypeText(main.window(), kLastPageBox, "1");
    testing::Click(main.window(), kStartButton);
    ASSERT_TRUE(WaitUntil([&] { return main.JobRunning(); }, std::chrono::milliseconds(2000)));
    ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning(); }));
    const WindowRow* row = main.rows().At(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->outcome, RowOutcome::kSaved) << testing::ShownText(main.window(), kLogBox);
    ASSERT_TRUE(std::filesystem::is_regular_file(row->savedFile));
  }

  std::filesystem::path standIns_;
  std::string oldPath_;
};

TEST_F(OpenPathTest, DoubleClickOpensTheSavedFileAsOneArgument) {
  StandIn("xdg-open");
  demo::DemoSite site({{1, {{kHostileTitle, 210000}}}});
  MainWindow main(JobContext(site.HostPort()));
  SaveTheVideo(main);
  const std::filesystem::path file = main.rows().At(0)->savedFile;
  // The file's name keeps the title's metacharacters.
  EXPECT_NE(file.filename().string().find("$(touch pwned)"), std::string::npos) << file;

  testing::DoubleClickRow(main.window(), kResultList, 0);
  EXPECT_EQ(ArgumentsOf("xdg-open"), std::vector<std::string>{file.string()});
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST_F(OpenPathTest, FolderIsShownByTheFileManagerOverDBus) {
  StandIn("dbus-send");
  StandIn("xdg-open");
  demo::DemoSite site({{1, {{kHostileTitle, 210000}}}});
  MainWindow main(JobContext(site.HostPort()));
  SaveTheVideo(main);
  const std::string file = main.rows().At(0)->savedFile.string();

  testing::RightClickRow(main.window(), kResultList, 0, "打开所在文件夹");
  const std::vector<std::string> arguments = ArgumentsOf("dbus-send");
  EXPECT_EQ(arguments, (std::vector<std::string>{"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                                                 "/org/freedesktop/FileManager1",
                                                 "org.freedesktop.FileManager1.ShowItems",
                                                 "array:string:" + FileUri(file), "string:"}));
  ASSERT_EQ(arguments.size(), 7u);
  // One item: nothing in the path splits the array or reaches a shell.
  EXPECT_EQ(arguments[5].find_first_of(" ;$`'\"&,"), std::string::npos) << arguments[5];
  // The file manager took it: the folder is not opened besides.
  EXPECT_FALSE(WaitUntil([&] { return Ran("xdg-open"); }, std::chrono::milliseconds(300)));
}

TEST_F(OpenPathTest, FolderIsOpenedWhenTheFileManagerCannotBeAsked) {
  StandIn("dbus-send", 1);
  StandIn("xdg-open");
  const std::filesystem::path folder = scratch_.path() / "下载视频" / "1";
  ShowInFolder(folder / "a b.mp4", [](const std::string&) {});
  EXPECT_EQ(ArgumentsOf("xdg-open"), std::vector<std::string>{folder.string()});
  EXPECT_TRUE(Ran("dbus-send"));
}

TEST_F(OpenPathTest, OpenerThatCannotBeStartedIsLogged) {
  demo::DemoSite site({{1, {{"视频", 210000}}}});
  MainWindow main(JobContext(site.HostPort()));
  SaveTheVideo(main);
  setenv("PATH", standIns_.c_str(), 1);  // no xdg-open anywhere on it

  testing::DoubleClickRow(main.window(), kResultList, 0);
  EXPECT_TRUE(WaitUntil([&] {
    return testing::ShownText(main.window(), kLogBox).find("无法打开 ") != std::string::npos;
  }, std::chrono::milliseconds(10000)));
}

}  // namespace
}  // namespace zorvika
