// The user's videos folder on Linux, from the environment and user-dirs.dirs as
// `xdg-user-dir VIDEOS` finds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "batch/files/xdg_user_dirs.h"
#include "test_platform.h"

namespace zorvika {
namespace {

// One row of the table below; an empty `videosDir` means the variable is unset.
struct XdgCase {
  const char* what;
  std::string videosDir;                   // $XDG_VIDEOS_DIR
  // When false, `configHome` is left empty and the default `home/.config` is searched.
  bool ownConfigHome = false;              // $XDG_CONFIG_HOME set to a folder of its own
  std::optional<std::string> userDirs;     // the file's text; none: no file
  std::string expected;                    // "~" stands for $HOME
};

TEST(XdgVideosFolderTest, FollowsTheEnvironmentThenUserDirsThenHome) {
  const std::string otherLines =
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
      "XDG_VIDEOS_DIRECTORY=\"/not/this\"\n";
  const XdgCase cases[] = {
      {"no file", "", false, std::nullopt, "~/Videos"},
      {"a Chinese desktop", "", false, otherLines + "XDG_VIDEOS_DIR=\"$HOME/视频\"\n", "~/视频"},
      {"${HOME}", "", false, "XDG_VIDEOS_DIR=\"${HOME}/Films\"", "~/Films"},
      {"an absolute folder", "", false, "  XDG_VIDEOS_DIR=\"/srv/videos\"  # shared\n", "/srv/videos"},
      {"a bare word", "", false, "XDG_VIDEOS_DIR=$HOME/Films\n", "~/Films"},
      {"backslashes", "", false, "XDG_VIDEOS_DIR=\"$HOME/My \\\"Films\\\" \\\\ \\x\"\n", "~/My \"Films\" \\ \\x"},
      {"the last line", "", false, "XDG_VIDEOS_DIR=\"$HOME/A\"\nXDG_VIDEOS_DIR=\"$HOME/B\"\n", "~/B"},
      {"the file's own config home", "", true, "XDG_VIDEOS_DIR=\"$HOME/Own\"\n", "~/Own"},
      {"the environment first", "/media/films", false, "XDG_VIDEOS_DIR=\"$HOME/视频\"\n", "/media/films"},
      {"a relative environment", "films", false, "XDG_VIDEOS_DIR=\"$HOME/视频\"\n", "~/视频"},
      {"a relative value", "", false, "XDG_VIDEOS_DIR=\"Videos2\"\n", "~/Videos"},
      {"another variable", "", false, "XDG_VIDEOS_DIR=\"$HOMEDIR/x\"\n", "~/Videos"},
      {"an open quote", "", false, "XDG_VIDEOS_DIR=\"$HOME/x\n", "~/Videos"},
      {"an empty value", "", false, "XDG_VIDEOS_DIR=\"\"\n", "~/Videos"},
  };
  for (const XdgCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sandbox for each case, so no user-dirs.dirs from one case is seen by the next.
    const std::filesystem::path sandbox = testing_platform::MakeTemporaryDirectory("zorvika-xdg-");
    const std::filesystem::path home = sandbox / "home";
    const std::filesystem::path configHome = c.ownConfigHome ? sandbox / "config" : home / ".config";
    std::filesystem::create_directories(configHome);
    // With no text in the case, no file is written at all, which tests the fall-back to home.
    if (c.userDirs) std::ofstream(configHome / "user-dirs.dirs") << *c.userDirs;
    // A file in the default place too, which an own config home must hide.
    if (c.ownConfigHome) std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"/wrong\"\n";

    XdgEnvironment environment;
    environment.videosDir = c.videosDir;
    // An empty string stands for $XDG_CONFIG_HOME being unset.
    environment.configHome = c.ownConfigHome ? configHome.string() : "";
    environment.home = home.string();
    std::string expected = c.expected;
    // Expands the leading "~" against this case's own home, e.g. "~/Films" becomes
    // "<sandbox>/home/Films".
    if (expected.starts_with("~")) expected = home.string() + expected.substr(1);
    EXPECT_EQ(XdgVideosFolder(environment), std::filesystem::path(expected));
    std::filesystem::remove_all(sandbox);
  }
}

// A relative $XDG_CONFIG_HOME ("config") is passed over, so the file under home/.config is read
// instead.
TEST(XdgVideosFolderTest, RelativeConfigHomeIsIgnored) {
  const std::filesystem::path home = testing_platform::MakeTemporaryDirectory("zorvika-xdg-");
  std::filesystem::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/视频\"\n";
  XdgEnvironment environment;
  environment.configHome = "config";
  environment.home = home.string();
  EXPECT_EQ(XdgVideosFolder(environment), home / "视频");
  std::filesystem::remove_all(home);
}

// With no home and nothing else set, the result is an empty path; an absolute videos setting still
// counts without a home.
TEST(XdgVideosFolderTest, WithoutAHomeOnlyAnAbsoluteSettingCounts) {
  XdgEnvironment environment;
  EXPECT_EQ(XdgVideosFolder(environment), std::filesystem::path());
  environment.videosDir = "/media/films";
  EXPECT_EQ(XdgVideosFolder(environment), std::filesystem::path("/media/films"));
}

}  // namespace
}  // namespace zorvika
