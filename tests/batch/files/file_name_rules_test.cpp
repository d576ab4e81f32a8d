// The file name rules of both platforms, checked on every platform, and the
// paths made from code page 936 text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/files/video_file_name.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// Builds long titles for the length limits; zero or fewer times gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

// The same character takes two bytes in code page 936 and three in UTF-8, so byte and unit limits
// cut it at different counts.
const std::string kShiGbk = "\xCA\xD3";           // 视 in code page 936
const std::string kShiUtf8 = "\xE8\xA7\x86";      // 视 in UTF-8: three bytes, one UTF-16 unit

// name labels the case in failure messages.
struct NameCase {
  const char* name;
  std::string title;  // code page 936
  std::string fileName;  // UTF-8
};

TEST(WindowsFileNameTest, FollowsTheWindowsRules) {
  // Rules apply in order: "PRN?" loses its question mark first and only then is seen as a device
  // name and gets "_". The cut comes before trailing spaces go: 250 a's plus " bc" is cut to 251
  // units, ending in the space, which is then dropped. A long device name keeps the limit: "_CON."
  // is 5 units, leaving 246 a's for 251.
  const NameCase cases[] = {
      {"reserved characters", "a<b>c:d\"e|f*g", "a_b_c_d_e_f_g.mp4"},
      {"separators and controls as everywhere", "..\\x/y\tz", ".._x_y_z.mp4"},
      {"question mark dropped", "what?", "what.mp4"},
      {"trailing dot dropped", "a.", "a.mp4"},
      {"trailing dots and spaces dropped", "a. .  ", "a.mp4"},
      {"only dots", "..", ".mp4"},
      {"inner dots and spaces kept", " a . b", " a . b.mp4"},
      {"device name", "CON", "_CON.mp4"},
      {"device name in any case", "con", "_con.mp4"},
      {"device name with an extension", "Nul.txt", "_Nul.txt.mp4"},
      {"device name with spaces before the extension", "lpt9 .x", "_lpt9 .x.mp4"},
      {"device name after dropping the trailing dot", "aux.", "_aux.mp4"},
      {"numbered devices", "COM1", "_COM1.mp4"},
      {"console devices", "conout$", "_conout$.mp4"},
      {"device name once the reserved character is gone", "PRN?", "_PRN.mp4"},
      {"longer word is no device", "CONSOLE", "CONSOLE.mp4"},
      {"COM0 is no device", "COM0", "COM0.mp4"},
      {"COM10 is no device", "COM10", "COM10.mp4"},
      {"device name inside is no device", "xCON", "xCON.mp4"},
      {"cut at 251 units", Repeat("a", 300), Repeat("a", 251) + ".mp4"},
      {"UTF-16 units count, not bytes", Repeat(kShiGbk, 300), Repeat(kShiUtf8, 251) + ".mp4"},
      {"cut, then the trailing space dropped", Repeat("a", 250) + " bc", Repeat("a", 250) + ".mp4"},
      {"long device name keeps the limit", "CON." + Repeat("a", 300), "_CON." + Repeat("a", 246) + ".mp4"},
      {"empty", "", ".mp4"},
  };
  for (const NameCase& c : cases) {
    // Every result, not only the long ones, must fit kMaxFileNameUtf16Units once converted to
    // UTF-16.
    const std::string fileName = VideoFileNameFor(Text(c.title), FileNameRules::kWindows);
    EXPECT_EQ(fileName, c.fileName) << c.name;
    EXPECT_LE(Utf8ToUtf16(fileName).size(), kMaxFileNameUtf16Units) << c.name;
  }
}

// Linux keeps its own rules: only "/" and the NUL byte are refused there, and
// names count bytes.
TEST(PosixFileNameTest, KeepsWhatLinuxAllows) {
  // "a." keeps its dot here, so the extension follows it as "a..mp4".
  const NameCase cases[] = {
      {"Windows reserved characters stay", "a<b>c:d\"e|f*g", "a<b>c:d\"e|f*g.mp4"},
      {"separators and controls", "..\\x/y\tz", ".._x_y_z.mp4"},
      {"trailing dot stays", "a.", "a..mp4"},
      {"device names are plain names", "CON", "CON.mp4"},
      {"cut at 251 bytes on a character boundary", Repeat(kShiGbk, 100), Repeat(kShiUtf8, 83) + ".mp4"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(VideoFileNameFor(Text(c.title), FileNameRules::kPosix), c.fileName) << c.name;
  }
}

TEST(PlatformFileNameTest, FollowsThePlatformsRules) {
  // "CON" is named differently under the two rule sets, so the check shows which set VideoFileName
  // uses.
  EXPECT_EQ(VideoFileName(Text("CON")), VideoFileNameFor(Text("CON"), kPlatformFileNameRules));
#ifdef _WIN32
  EXPECT_EQ(kPlatformFileNameRules, FileNameRules::kWindows);
#else
  EXPECT_EQ(kPlatformFileNameRules, FileNameRules::kPosix);
#endif
}

TEST(PathFromGbkTest, HoldsTheUtf16OfTheText) {
  // PathFromGbk converts code page 936 text straight to the path's characters, not through the
  // system code page.
  const std::filesystem::path path = PathFromGbk(Text("\xBA\xA3\xB1\xDF"));  // 海边
  EXPECT_EQ(path.u16string(), u"\u6D77\u8FB9");
#ifdef _WIN32
  // The wide functions get these units as they are, whatever the system code page.
  EXPECT_EQ(path.native(), L"\u6D77\u8FB9");
#endif
}

TEST(PathFromUtf8Test, HoldsTheUtf16OfTheText) {
  // Three UTF-8 bytes become one UTF-16 unit, and the ASCII extension passes unchanged.
  EXPECT_EQ(PathFromUtf8("\xE6\xB5\xB7.mp4").u16string(), u"\u6D77.mp4");
}

TEST(PageFolderTest, LiesBelowTheProgramDirectory) {
  // A relative base is kept as given; PageFolder adds the fixed folder and then the page text "-3"
  // as it is.
  const std::filesystem::path base("z");
  const std::filesystem::path folder = PageFolder(base, Text("-3"));
  EXPECT_EQ(folder, base / std::filesystem::path(u"\u4E0B\u8F7D\u89C6\u9891") / "-3");  // 下载视频
  EXPECT_EQ(folder.parent_path().filename().u16string(), u"\u4E0B\u8F7D\u89C6\u9891");
}

}  // namespace
}  // namespace zorvika
