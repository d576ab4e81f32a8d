// Opening libcurl on first use: the library as Debian installs it yields every
// function the transport calls; a missing file, a file that is no library and
// a library without curl's functions each yield no functions and a message
// that names the file and says what the loader found; a libcurl older than
// the transport needs is refused by its version, naming both versions.
#include "web/curl_library_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zorvika {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CurlLibrary, TheInstalledLibraryYieldsEveryFunction) {
  const CurlLibrary library = OpenCurlLibrary(kCurlLibraryFile);
  ASSERT_TRUE(library.functions.has_value()) << library.failure;
  EXPECT_EQ(library.failure, "");
  const CurlFunctions& curl = *library.functions;
  for (const void* function :
       {reinterpret_cast<const void*>(curl.globalInit), reinterpret_cast<const void*>(curl.easyInit),
        reinterpret_cast<const void*>(curl.easyCleanup), reinterpret_cast<const void*>(curl.easyReset),
        reinterpret_cast<const void*>(curl.easyPerform), reinterpret_cast<const void*>(curl.easySetopt),
        reinterpret_cast<const void*>(curl.easyGetinfo), reinterpret_cast<const void*>(curl.shareInit),
        reinterpret_cast<const void*>(curl.shareSetopt), reinterpret_cast<const void*>(curl.slistAppend),
        reinterpret_cast<const void*>(curl.slistFreeAll), reinterpret_cast<const void*>(curl.url),
        reinterpret_cast<const void*>(curl.urlCleanup), reinterpret_cast<const void*>(curl.urlSet),
        reinterpret_cast<const void*>(curl.versionInfo)}) {
    EXPECT_NE(function, nullptr);
  }
  // The functions are libcurl's own: a list made by one is freed by another.
  curl_slist* lines = curl.slistAppend(nullptr, "Accept: */*");
  ASSERT_NE(lines, nullptr);
  EXPECT_STREQ(lines->data, "Accept: */*");
  curl.slistFreeAll(lines);
}

struct VersionCase {
  unsigned versionNumber;  // as curl_version_info's version_num
  std::string problem;     // empty: new enough
};

TEST(CurlLibrary, AVersionOlderThan7_85IsRefusedNamingWhatIsNeeded) {
  const VersionCase cases[] = {
      {0x075500, ""},  // 7.85.0
      {0x075501, ""},  // 7.85.1
      {0x075600, ""},  // 7.86.0
      {0x080B01, ""},  // 8.11.1
      {0x0A0000, ""},  // 10.0.0
      {0x0754FF, "libcurl.so.4 is libcurl 7.84.255: libcurl 7.85.0 or newer is needed"},
      {0x075400, "libcurl.so.4 is libcurl 7.84.0: libcurl 7.85.0 or newer is needed"},
      {0x074A00, "libcurl.so.4 is libcurl 7.74.0: libcurl 7.85.0 or newer is needed"},
      {0x070A00, "libcurl.so.4 is libcurl 7.10.0: libcurl 7.85.0 or newer is needed"},
      {0x060000, "libcurl.so.4 is libcurl 6.0.0: libcurl 7.85.0 or newer is needed"},
      {0, "libcurl.so.4 is libcurl 0.0.0: libcurl 7.85.0 or newer is needed"},  // no version told
  };
  for (const VersionCase& version : cases) {
    SCOPED_TRACE(version.versionNumber);
    EXPECT_EQ(CurlVersionProblem("libcurl.so.4", version.versionNumber), version.problem);
  }
}

struct UnusableCase {
  const char* what;
  std::string file;        // as given to OpenCurlLibrary
  const char* loaderSaid;  // part of the loader's message
  bool madeOfText = false;  // the test writes a line of text into `file` first
};

class UnusableCurlLibrary : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableCurlLibrary, YieldsNoFunctionsAndAMessageNamingTheFile) {
  const std::string& file = GetParam().file;
  if (GetParam().madeOfText) {
    std::ofstream(file) << "this is no shared object, only a line of text long enough to be looked at\n";
  }
  const CurlLibrary library = OpenCurlLibrary(file);
  if (GetParam().madeOfText) std::filesystem::remove(file);

  EXPECT_FALSE(library.functions.has_value());
  EXPECT_THAT(library.failure, StartsWith(file + " could not be loaded: "));
  EXPECT_THAT(library.failure, HasSubstr(GetParam().loaderSaid));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableCurlLibrary,
    ::testing::Values(
        UnusableCase{"Missing", "/nonexistent-zorvika/libcurl.so.4", "No such file or directory"},
        UnusableCase{"NotALibrary",
                     (std::filesystem::temp_directory_path() / "zorvika-not-a-library.so.4").string(),
                     "zorvika-not-a-library.so.4", true},
        // The C library is there but holds none of curl's functions: the
        // first one looked up is named.
        UnusableCase{"WithoutCurlFunctions", "libc.so.6", "curl_global_init"}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zorvika
