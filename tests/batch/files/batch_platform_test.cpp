// The platform backends of the video files: the program's folder, the user's
// videos folder and the paths of the videos on disk.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cwctype>
#include <utility>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "batch/files/program_directory.h"
#include "batch/files/user_videos_folder.h"
#include "batch/files/video_file_name.h"
#include "test_platform.h"

namespace zorvika {
namespace {

TEST(ProgramDirectoryTest, HoldsThisTestProgram) {
  // The folder of the running test executable: it must be absolute and hold the file named by
  // ZORVIKA_TEST_PROGRAM_FILE.
  const std::filesystem::path directory = ProgramDirectory();
  EXPECT_TRUE(directory.is_absolute()) << directory;
  EXPECT_TRUE(std::filesystem::is_regular_file(directory / ZORVIKA_TEST_PROGRAM_FILE)) << directory;
}

// The folders of programs installed for the whole system, and look-alikes.
TEST(IsSystemProgramFolderTest, NamesTheFoldersOfInstalledPrograms) {
#ifdef _WIN32
  // The root of the installed programs comes from the ProgramFiles variable; the test stops at
  // once when it is not set.
  const char* programFiles = std::getenv("ProgramFiles");
  ASSERT_NE(programFiles, nullptr);
  const std::filesystem::path root(programFiles);
  // An upper-case copy of the root shows that the comparison ignores case.
  std::wstring upper = root.wstring();
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  // A path that climbs out through ".." must not count, so the path is resolved before it is
  // compared. Root plus "Extra" shares the root's text as a prefix but is another folder, so the
  // match goes by whole path components.
  const std::pair<std::filesystem::path, bool> cases[] = {
      {root / "Zorvika", true},
      {root, true},
      {std::filesystem::path(upper) / "Zorvika", true},  // Windows names ignore case
      {root / "Zorvika" / ".." / ".." / "Users", false},
      {std::filesystem::path(root.wstring() + L"Extra") / "Zorvika", false},
      {"C:\\Users\\me\\Zorvika", false},
  };
#else
  // "/usrx/bin" shares a text prefix with /usr, "/home/me/usr/bin" has usr below the root, and
  // "/usr/../home/me" resolves to /home/me; none of these, nor "/" itself, counts.
  const std::pair<std::filesystem::path, bool> cases[] = {
      {"/usr/bin", true},        {"/usr", true},       {"/usr/local/bin", true},   {"/opt/zorvika/bin", true},
      {"/usr/../home/me", false}, {"/usrx/bin", false}, {"/home/me/usr/bin", false}, {"/", false},
      {"/home/me/zorvika", false},
  };
#endif
  for (const auto& [folder, system] : cases) {
    EXPECT_EQ(IsSystemProgramFolder(folder), system) << folder;
  }
  // Tests run from a build folder, which must never be taken for a system folder.
  EXPECT_FALSE(IsSystemProgramFolder(ProgramDirectory()));  // a build folder
}

#ifdef _WIN32
TEST(UserVideosFolderTest, IsTheKnownFolderForVideos) {
  // Only the form of the known folder is checked, since where it lies differs from one machine to
  // the next.
  const std::filesystem::path folder = UserVideosFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_FALSE(folder.filename().empty()) << folder;
}
#else
// The lookup itself is tried in xdg_user_dirs_test.cpp; this is what the backend
// hands it.
TEST(UserVideosFolderTest, ReadsThisProcesssEnvironmentAndElseThePasswordDatabase) {
  // Returns nullopt for an unset variable, so the restore at the end can tell unset apart from set
  // to an empty string.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  };
  const char* names[] = {"XDG_VIDEOS_DIR", "XDG_CONFIG_HOME", "HOME"};
  // The three variables the lookup reads are saved before any change and put back after the last
  // step.
  const std::optional<std::string> before[] = {saved(names[0]), saved(names[1]), saved(names[2])};
  const std::filesystem::path sandbox = testing_platform::MakeTemporaryDirectory("zorvika-home-");

  // First step: a set XDG_VIDEOS_DIR is taken as it stands.
  testing_platform::SetEnvironment("XDG_VIDEOS_DIR", "/media/films");
  EXPECT_EQ(UserVideosFolder(), std::filesystem::path("/media/films"));

  testing_platform::UnsetEnvironment("XDG_VIDEOS_DIR");
  // Second step: with XDG_VIDEOS_DIR gone, the line in XDG_CONFIG_HOME/user-dirs.dirs is read and
  // its $HOME is expanded from the HOME variable, which is set only after the file is written.
  testing_platform::SetEnvironment("XDG_CONFIG_HOME", (sandbox / "config").string());
  std::filesystem::create_directories(sandbox / "config");
  std::ofstream(sandbox / "config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/视频\"\n";
  testing_platform::SetEnvironment("HOME", (sandbox / "home").string());
  EXPECT_EQ(UserVideosFolder(), sandbox / "home" / "视频");

  // Third step: with no file and no HOME, the home folder comes from the password database entry
  // of the current user, with Videos below it.
  std::filesystem::remove(sandbox / "config" / "user-dirs.dirs");
  testing_platform::UnsetEnvironment("HOME");
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(UserVideosFolder(), std::filesystem::path(entry->pw_dir) / "Videos");

  for (int i = 0; i < 3; ++i) {
    if (before[i]) {
      testing_platform::SetEnvironment(names[i], *before[i]);
    } else {
      testing_platform::UnsetEnvironment(names[i]);
    }
  }
  std::filesystem::remove_all(sandbox);
}
#endif

// The page folder and the video file get their Chinese names on disk whatever
// the system's code page (on Windows the paths reach the wide functions as UTF-16).
TEST(VideoPathTest, FolderAndFileAreCreatedUnderTheirChineseNames) {
  // A fresh temporary directory is passed as the program directory, so only what this test creates
  // lies in it.
  const std::filesystem::path programDirectory = testing_platform::MakeTemporaryDirectory("zorvika-paths-");
  const std::filesystem::path folder = PageFolder(programDirectory, Text("2"));
  std::filesystem::create_directories(folder);
  // VideoFileName turns the code page 936 title into a UTF-8 name ending in .mp4, and PathFromUtf8
  // makes the path from it.
  const std::filesystem::path file = folder / PathFromUtf8(VideoFileName(Text("\xBA\xA3\xB1\xDF")));  // 海边
  std::ofstream(file, std::ios::binary) << "video";

  // The names are read back as UTF-16, so the comparison does not hang on the narrow code page.
  std::vector<std::u16string> namesOnDisk;
  for (const auto& entry : std::filesystem::directory_iterator(programDirectory)) {
    namesOnDisk.push_back(entry.path().filename().u16string());
  }
  // Exactly one entry: PageFolder puts one fixed folder between the program directory and the page
  // folder "2".
  EXPECT_EQ(namesOnDisk, std::vector<std::u16string>{u"\u4E0B\u8F7D\u89C6\u9891"});  // 下载视频
  namesOnDisk.clear();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    namesOnDisk.push_back(entry.path().filename().u16string());
  }
  EXPECT_EQ(namesOnDisk, std::vector<std::u16string>{u"\u6D77\u8FB9.mp4"});  // 海边.mp4
  // Five bytes, the length of "video".
  EXPECT_EQ(std::filesystem::file_size(file), 5u);
  std::filesystem::remove_all(programDirectory);
}

}  // namespace
}  // namespace zorvika
