// The settings window as the user meets it, opened by the main window's
// 设置... button on this build's toolkit backend: it shows the settings file's
// values, names each field by its label with the option's help as its
// tooltip, saves what the user set (and the next jobs run with it), refuses a
// bad value without touching the file, and shows a bad file's problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings/settings_form.h"
#include "app/window/main_window_fixture.h"
#include "app/toolkit/toolkit_probe.h"
#include "app/window/main_window.h"
#include "app/window/window_layouts.h"
#include "demo/demo_site.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

using testing::WaitUntil;

class SettingsWindowTest : public testing::MainWindowFixture {
 protected:
  std::filesystem::path SettingsFile() const { return scratch_.path() / "zorvika.conf"; }

  void WriteSettings(const std::string& text) const { std::ofstream(SettingsFile(), std::ios::binary) << text; }

  std::string FileBytes() const {
    std::ifstream in(SettingsFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Opens the settings window from `main`'s 设置... button and runs `use` on it
  // while it is open; returns once it has closed. The use must close it.
  void UseSettingsWindow(MainWindow& main, const std::function<void(ToolkitWindow& settings)>& use) {
    bool opened = false;
    testing::WhenModalOpens([&] {
      ToolkitWindow* settings = testing::ModalWindow();
      ASSERT_NE(settings, nullptr);
      opened = true;
      EXPECT_EQ(testing::TitleOf(*settings), "设置");
      use(*settings);
    });
    testing::Click(main.window(), kSettingsButton);
    ASSERT_TRUE(WaitUntil([&] { return opened && testing::ModalWindow() == nullptr; }));
  }
};

const Text kParallel = FieldControlName("parallel");
const Text kSkipExisting = FieldControlName("skip-existing");
const Text kProxy = FieldControlName("proxy");

// The label of the field with `key`, in UTF-8.
std::string LabelOf(const std::string& key) {
  for (const SettingField& field : WindowSettingFields()) {
    if (field.key == key) return GbkToUtf8(field.label);
  }
  return std::string();
}

TEST_F(SettingsWindowTest, ShowsTheFileNamesEachFieldByItsLabelWithItsHelpAndTabsThroughEveryField) {
  WriteSettings("# mine\nparallel = 3\nskip-existing = true\nproxy = http://127.0.0.1:9\n");
  MainWindow main(JobContext("127.0.0.1:9"), SettingsFile());
  UseSettingsWindow(main, [&](ToolkitWindow& settings) {
    EXPECT_EQ(testing::ShownText(settings, kParallel), "3");
    EXPECT_TRUE(testing::IsTicked(settings, kSkipExisting));
    EXPECT_FALSE(testing::IsTicked(settings, FieldControlName("break-on-existing")));
    EXPECT_EQ(testing::ShownText(settings, kProxy), "http://127.0.0.1:9");
    EXPECT_EQ(testing::ShownText(settings, kProblemLabel), "");

    std::vector<Text> expectedOrder;
    for (const SettingField& field : WindowSettingFields()) {
      const Text name = FieldControlName(field.key);
      expectedOrder.push_back(name);
      EXPECT_EQ(testing::AccessibleNameOf(settings, name), GbkToUtf8(field.label)) << field.key;
      EXPECT_EQ(testing::TooltipOf(settings, name), field.help) << field.key;
      EXPECT_FALSE(field.help.empty()) << field.key;
    }
    expectedOrder.push_back(kOkButton);
    expectedOrder.push_back(kCancelButton);

    // Tab from the first field visits every field once, in order, then the
    // buttons (a path box's 浏览... button counts with its box).
    testing::Focus(settings, expectedOrder.front());
    std::vector<Text> visited{testing::FocusedControl(settings)};
    for (int press = 0; press < 40 && visited.size() < expectedOrder.size(); ++press) {
      testing::PressKeyWhereTheFocusIs(settings, testing::Key::kTab);
      const Text focused = testing::FocusedControl(settings);
      if (!focused.empty() && focused != visited.back()) visited.push_back(focused);
    }
    EXPECT_EQ(visited, expectedOrder);
    testing::Click(settings, kCancelButton);
  });
}

// Four at once and skipping, set in the window: the file holds them, the next
// job fetches four videos at once, and the one after it fetches none. 设置...
// stays disabled while a job runs.
TEST_F(SettingsWindowTest, FourAtOnceAndSkipSetInTheWindowRunTheNextJobs) {
  std::vector<demo::SiteVideo> videos;
  for (int i = 0; i < 6; ++i) videos.push_back(demo::SiteVideo{"视频" + std::to_string(i), 200000, 0, 0, 200000});
  demo::DemoSite site({{1, videos}});
  std::filesystem::create_directories(scratch_.path() / "out");
  MainWindow main(JobContext(site.HostPort()), SettingsFile());
  ToolkitWindow& window = main.window();
  testing::TypeText(window, kLastPageBox, "1");

  UseSettingsWindow(main, [&](ToolkitWindow& settings) {
    EXPECT_EQ(testing::ShownText(settings, kParallel), "1");  // no file: the window job's defaults
    EXPECT_FALSE(testing::IsTicked(settings, kSkipExisting));
    testing::TypeText(settings, kParallel, "4");
    testing::SetTicked(settings, kSkipExisting, true);
    testing::Click(settings, kOkButton);
  });
  const SettingsFormLoad saved = LoadSettingsForm(SettingsFile());
  EXPECT_FALSE(saved.problem.has_value());
  EXPECT_EQ(saved.values.at("parallel"), "4");
  EXPECT_EQ(saved.values.at("skip-existing"), "true");

  const auto videosBeingSent = [&] {
    int sending = 0;
    for (const demo::RequestRecord& request : site.Requests()) {
      sending += request.path.starts_with("/v/") && !request.finished ? 1 : 0;
    }
    return sending;
  };
  testing::Click(window, kStartButton);
  int mostSent = 0;
  bool settingsEnabledWhileRunning = false;
  ASSERT_TRUE(WaitUntil([&] {
    mostSent = std::max(mostSent, videosBeingSent());
    if (main.JobRunning()) {
      settingsEnabledWhileRunning = settingsEnabledWhileRunning || testing::IsControlEnabled(window, kSettingsButton);
    }
    return !main.JobRunning();
  }));
  EXPECT_EQ(mostSent, 4);
  EXPECT_FALSE(settingsEnabledWhileRunning);
  EXPECT_TRUE(testing::IsControlEnabled(window, kSettingsButton));
  ASSERT_EQ(window.RowCount(kResultList), 6);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(testing::ShownCell(window, kResultList, row, 3), "下载完");

  const std::size_t before = site.Requests().size();
  testing::Click(window, kStartButton);
  ASSERT_TRUE(WaitUntil([&] { return !main.JobRunning() && testing::IsControlEnabled(window, kStartButton); }));
  for (int row = 0; row < 6; ++row) EXPECT_EQ(testing::ShownCell(window, kResultList, row, 3), "已存在");
  ASSERT_EQ(site.Requests().size(), before + 1);  // the listing page only
  EXPECT_EQ(site.Requests()[before].path, "/video/1");
}

// A value the declarations refuse: the window stays open, says which setting
// and what is wrong, puts the focus on the field, and the file keeps every byte.
TEST_F(SettingsWindowTest, RefusedValueKeepsTheWindowOpenAndTheFileAsItWas) {
  struct Case {
    std::string key;
    std::string typed;
  };
  const std::vector<Case> cases = {{"parallel", "20"}, {"parallel", "0"}, {"parallel", "two"}, {"limit-rate", "fast"}};
  const std::string file = "# my settings\r\nparallel = 2\n\n# keep\nskip-existing = false\n";
  WriteSettings(file);
  MainWindow main(JobContext("127.0.0.1:9"), SettingsFile());
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.key + " = " + bad.typed);
    UseSettingsWindow(main, [&](ToolkitWindow& settings) {
      const Text field = FieldControlName(bad.key);
      testing::TypeText(settings, field, bad.typed);
      testing::SetTicked(settings, kSkipExisting, true);  // a good change alongside: nothing of it is written
      testing::Click(settings, kOkButton);
      EXPECT_EQ(testing::ModalWindow(), &settings);
      const std::string message = testing::ShownText(settings, kProblemLabel);
      EXPECT_EQ(message.rfind(LabelOf(bad.key) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find("--" + bad.key), std::string::npos) << message;
      EXPECT_EQ(testing::FocusedControl(settings), field);
      EXPECT_EQ(testing::ShownText(settings, field), bad.typed);  // never clamped or corrected
      testing::Click(settings, kCancelButton);
    });
    EXPECT_EQ(FileBytes(), file);
  }
}

// The number box's arrow keys step a number within the declared range and
// bring a typed number outside it back inside; the file is written only by 确定.
TEST_F(SettingsWindowTest, ArrowKeysStepTheNumberWithinItsRange) {
  struct Step {
    std::string typed;
    testing::Key key;
    std::string shown;
  };
  const std::vector<Step> steps = {
      {"3", testing::Key::kUp, "4"},    {"3", testing::Key::kDown, "2"},  {"16", testing::Key::kUp, "16"},
      {"1", testing::Key::kDown, "1"},  {"20", testing::Key::kDown, "16"}, {"0", testing::Key::kUp, "1"},
      {"two", testing::Key::kUp, "1"},
  };
  MainWindow main(JobContext("127.0.0.1:9"), SettingsFile());
  UseSettingsWindow(main, [&](ToolkitWindow& settings) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.typed);
      testing::TypeText(settings, kParallel, step.typed);
      testing::PressKey(settings, kParallel, step.key);
      EXPECT_TRUE(WaitUntil([&] { return testing::ShownText(settings, kParallel) == step.shown; },
                            std::chrono::milliseconds(5000)))
          << testing::ShownText(settings, kParallel);
    }
    testing::Click(settings, kOkButton);
  });
  EXPECT_EQ(LoadSettingsForm(SettingsFile()).values.at("parallel"), "1");
}

// A file that is bad as it stands: the window says what and where, shows the
// values that could be read, and 取消 or Esc leave the file as it is.
TEST_F(SettingsWindowTest, BadFileAtOpenIsShownAndLeftAsItIsOnCancel) {
  const std::string file = "parallel = 4\nspeed = fast\n";
  WriteSettings(file);
  MainWindow main(JobContext("127.0.0.1:9"), SettingsFile());
  for (const testing::Key closing : {testing::Key::kEscape, testing::Key::kEnter}) {
    UseSettingsWindow(main, [&](ToolkitWindow& settings) {
      const std::string problem = testing::ShownText(settings, kProblemLabel);
      const std::u8string path = SettingsFile().u8string();
      EXPECT_NE(problem.find(std::string(path.begin(), path.end())), std::string::npos) << problem;
      EXPECT_NE(problem.find("第2行"), std::string::npos) << problem;
      EXPECT_NE(problem.find("speed"), std::string::npos) << problem;
      EXPECT_EQ(testing::ShownText(settings, kParallel), "4");
      if (closing == testing::Key::kEscape) {
        testing::PressKeyInModal(testing::Key::kEscape);
      } else {
        testing::Click(settings, kCancelButton);
      }
    });
    EXPECT_EQ(FileBytes(), file);
  }
}

}  // namespace
}  // namespace zorvika
