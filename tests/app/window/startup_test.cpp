// Start-up's fatal stop on the real toolkit of this build: a run-time error
// shows its message in a message box, and the program ends with exit code -1
// once the box is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/window/startup.h"
#include "core/run_time_error.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika {
namespace {

// The process's exit code -1 as the system reports it.
#ifdef _WIN32
constexpr int kExitCodeMinusOne = -1;
#else
constexpr int kExitCodeMinusOne = 255;
#endif

TEST(RunTimeErrorMessageBoxDeathTest, ShowsTheMessageThenEndsWithExitCodeMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testing::EnsureToolkit();
        InstallRunTimeErrorMessageBox();
        testing::WhenMessageBoxShown([](const std::string& text) {
          if (text.find("index above") == std::string::npos) return;  // exits 0: the test fails
          std::fprintf(stderr, "message box shown\n");
          std::fflush(stderr);
        });
        std::thread([] { RunTimeError(1, "reading element 5 of 3"); }).detach();
        testing::WaitUntil([] { return false; }, std::chrono::seconds(20));
        std::exit(0);
      },
      ::testing::ExitedWithCode(kExitCodeMinusOne), "run-time error 1.*\n.*message box shown");
}

}  // namespace
}  // namespace zorvika
